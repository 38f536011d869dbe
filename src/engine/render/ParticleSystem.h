// ParticleSystem: emits, moves and draws particles: one component that is both the
// simulation and its renderer. The main settings (duration, looping, start lifetime,
// speed, size, colour and rotation, gravity, the particle cap, local or world space,
// playing on enable), emission by rate and bursts, a cone, sphere or box to emit from,
// and colour and size over each particle's life. Particles move in the frame, by scaled
// time, drawing from the engine's random generator, so a seed gives the same particles.
// They are drawn as camera-facing quads, textured through the material's "_MainTex", and
// systems sharing material and texture are batched like sprites.
//
// Play, Stop, Pause, Clear and Simulate act on the child systems too unless told not to.
// A component: the scene owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/Curve.h"
#include "engine/render/Renderer.h"

namespace Pellor {

enum class ParticleSystemSimulationSpace { Local, World };
const EnumInfo& DescribeEnum(ParticleSystemSimulationSpace*);
enum class ParticleSystemShapeType { Cone, Sphere, Box };
const EnumInfo& DescribeEnum(ParticleSystemShapeType*);
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
const EnumInfo& DescribeEnum(ParticleSystemStopBehavior*);

// `count` particles at `time` seconds into each cycle of the system, repeated `cycles`
// times `repeatInterval` apart.
struct ParticleBurst {
    PELLOR_RECORD(ParticleBurst)
    float time = 0;
    int32_t count = 30;
    int32_t cycles = 1;
    float repeatInterval = 0.01f;
};

// A colour at a point (0 to 1) of a particle's life; between keys colours blend linearly.
struct GradientKey {
    PELLOR_RECORD(GradientKey)
    float time = 0;
    Color color = Color::white();
};

class ParticleSystem : public Renderer {
    PELLOR_CLASS(ParticleSystem)
public:
    // The cap on maxParticles, so that a script cannot make one system eat the memory.
    static constexpr int kMaxParticlesCap = 100000;

    struct Particle {
        Vector3 position;  // in the system's space (local or world)
        Vector3 velocity;
        float size;
        float rotation;  // degrees about the line of sight
        Color color;
        float lifetime;
        float remaining;
    };

    ParticleSystem();

    // ---- main ----
    float duration() const { return m_Duration; }
    void setDuration(float d) { m_Duration = d; }
    bool looping() const { return m_Looping; }
    void setLooping(bool l) { m_Looping = l; }
    float startLifetime() const { return m_StartLifetime; }
    void setStartLifetime(float v) { m_StartLifetime = v; }
    float startSpeed() const { return m_StartSpeed; }
    void setStartSpeed(float v) { m_StartSpeed = v; }
    float startSize() const { return m_StartSize; }
    void setStartSize(float v) { m_StartSize = v; }
    Color startColor() const { return m_StartColor; }
    void setStartColor(Color c) { m_StartColor = c; }
    // Degrees.
    float startRotation() const { return m_StartRotation; }
    void setStartRotation(float v) { m_StartRotation = v; }
    // A multiple of the world's gravity, 9.81 downwards.
    float gravityModifier() const { return m_GravityModifier; }
    void setGravityModifier(float v) { m_GravityModifier = v; }
    // Kept within 0..kMaxParticlesCap.
    int maxParticles() const { return m_MaxParticles; }
    void setMaxParticles(int n);
    ParticleSystemSimulationSpace simulationSpace() const { return m_SimulationSpace; }
    void setSimulationSpace(ParticleSystemSimulationSpace s) { m_SimulationSpace = s; }
    // Plays whenever it is enabled.
    bool playOnAwake() const { return m_PlayOnAwake; }
    void setPlayOnAwake(bool p) { m_PlayOnAwake = p; }

    // ---- emission ----
    float rateOverTime() const { return m_RateOverTime; }
    void setRateOverTime(float r) { m_RateOverTime = r; }
    const std::vector<ParticleBurst>& bursts() const { return m_Bursts; }
    void setBursts(std::vector<ParticleBurst> b) { m_Bursts = std::move(b); }

    // ---- shape: along the local z axis ----
    ParticleSystemShapeType shape() const { return m_Shape; }
    void setShape(ParticleSystemShapeType s) { m_Shape = s; }
    float radius() const { return m_Radius; }
    void setRadius(float r) { m_Radius = r; }
    // The cone's half-angle, degrees (0..90).
    float angle() const { return m_Angle; }
    void setAngle(float a) { m_Angle = a; }
    Vector3 boxSize() const { return m_BoxSize; }
    void setBoxSize(Vector3 s) { m_BoxSize = s; }

    // ---- over lifetime ----
    // Multiplies the start colour; no keys, no change.
    const std::vector<GradientKey>& colorOverLifetime() const { return m_ColorOverLifetime; }
    void setColorOverLifetime(std::vector<GradientKey> k);
    // Multiplies the start size while enabled, evaluated at 0..1 of the particle's life.
    bool sizeOverLifetimeEnabled() const { return m_SizeOverLifetimeEnabled; }
    void setSizeOverLifetimeEnabled(bool e) { m_SizeOverLifetimeEnabled = e; }
    const FloatCurve& sizeOverLifetime() const { return m_SizeOverLifetime; }
    void setSizeOverLifetime(FloatCurve c) { m_SizeOverLifetime = std::move(c); }

    // ---- control ----
    // Starts from the beginning, or resumes a paused system.
    void Play() { Play(true); }
    void Play(bool withChildren);
    // Ends emission; live particles finish their lives, or go at once with StopEmittingAndClear.
    void Stop() { Stop(true); }
    void Stop(bool withChildren) { Stop(withChildren, ParticleSystemStopBehavior::StopEmitting); }
    void Stop(bool withChildren, ParticleSystemStopBehavior behavior);
    // Freezes emission and particles; they are still drawn.
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    // Removes every particle, leaving the playing state alone.
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    // Runs `seconds` at once (from the start when `restart`), then stays paused there.
    void Simulate(float seconds) { Simulate(seconds, true, true); }
    void Simulate(float seconds, bool withChildren) { Simulate(seconds, withChildren, true); }
    void Simulate(float seconds, bool withChildren, bool restart);

    bool isPlaying() const { return m_Playing && !m_Paused; }
    bool isPaused() const { return m_Paused; }
    bool isStopped() const { return !m_Playing && !m_Paused; }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    // Seconds into the current cycle.
    float time() const { return m_SystemTime; }
    const std::vector<Particle>& particles() const { return m_Particles; }

    Bounds bounds() const override;
    int PieceCount() const override { return m_Particles.empty() ? 0 : 1; }
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

    void OnAuthored() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The material particle systems start with, shared by all of them.
    static std::shared_ptr<Material> DefaultMaterial();

private:
    // This system and, with children, every active one below it.
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Advance(float dt);
    // Ages the particles by dt without emitting (a skipped stretch of a long simulation).
    void Age(float dt);
    void EmitSpan(float from, float to);
    void Emit(int64_t count);
    Color ColorAt(float life) const;

    float m_Duration = 5.0f;
    bool m_Looping = true;
    float m_StartLifetime = 5.0f;
    float m_StartSpeed = 5.0f;
    float m_StartSize = 1.0f;
    Color m_StartColor = Color::white();
    float m_StartRotation = 0.0f;
    float m_GravityModifier = 0.0f;
    int m_MaxParticles = 1000;
    ParticleSystemSimulationSpace m_SimulationSpace = ParticleSystemSimulationSpace::Local;
    bool m_PlayOnAwake = true;
    float m_RateOverTime = 10.0f;
    std::vector<ParticleBurst> m_Bursts;
    ParticleSystemShapeType m_Shape = ParticleSystemShapeType::Cone;
    float m_Radius = 1.0f;
    float m_Angle = 25.0f;
    Vector3 m_BoxSize{1, 1, 1};
    std::vector<GradientKey> m_ColorOverLifetime;
    bool m_SizeOverLifetimeEnabled = false;
    FloatCurve m_SizeOverLifetime;

    std::vector<Particle> m_Particles;
    bool m_Playing = false;  // the emission clock runs
    bool m_Paused = false;   // nothing moves
    float m_SystemTime = 0;  // into the current cycle
    float m_EmitCarry = 0;   // the part of a particle the rate has earned so far
};

}  // namespace Pellor
