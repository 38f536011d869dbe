/*
 * Emits particles, moves them and draws them as quads facing the camera. Update calls Advance,
 * which ages and moves the living particles, then walks the cycle's clock and hands each stretch
 * of time to EmitSpan; that works out how many are due and Emit creates them. Simulate drives the
 * same Advance in small steps and leaves the system paused. Positions are kept in local or world
 * space according to m_SimulationSpace, so code that moves, measures or draws particles has to
 * convert to match. Many settings may hold non-finite or odd values and are guarded where they are
 * used.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Pellor {

namespace {

constexpr float kGravity = 9.81f;
// Simulate runs in steps no longer than this, so that a long jump moves particles as
// frames would; and in no more than kMaxSimulateSteps of them.
constexpr float kSimulateStep = 1.0f / 30.0f;
// At 1/30 second each, 3000 steps cover 100 seconds; a longer span is split into 3000 longer
// steps.
constexpr int kMaxSimulateSteps = 3000;
// One frame wraps round a looping system's cycle at most this often.
constexpr int kMaxCyclesPerStep = 1000;
// A shorter or non-finite duration is run as this length, so the cycle loop in Advance has a
// stretch of time to use up on each turn. At this length, 1000 cycles cover 50 seconds.
constexpr float kMinDuration = 0.05f;

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

void SortKeys(std::vector<GradientKey>& keys) {
    // NaN compares false with everything, which breaks the ordering std::stable_sort requires, so
    // these keys must go first. The stable sort keeps keys of equal time in the order given, which
    // allows a sudden colour change at one moment.
    std::erase_if(keys, [](const GradientKey& k) { return std::isnan(k.time); });
    std::stable_sort(keys.begin(), keys.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

}  // namespace

// One material shared by every system that keeps the default: changing its values changes them
// all.
std::shared_ptr<Material> ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Default/Particle"));
        mat->setName("Default-Particle");
        return mat;
    }();
    return m;
}

ParticleSystem::ParticleSystem() { m_Materials.push_back(DefaultMaterial()); }

// Lowering the limit removes no living particles; Emit just adds none until enough have died.
void ParticleSystem::setMaxParticles(int n) { m_MaxParticles = std::clamp(n, 0, kMaxParticlesCap); }

void ParticleSystem::setColorOverLifetime(std::vector<GradientKey> k) {
    SortKeys(k);
    m_ColorOverLifetime = std::move(k);
}

// Authored values are bound straight to the fields, past the setters, so their sorting and
// clamping are done here.
void ParticleSystem::OnAuthored() {
    SortKeys(m_ColorOverLifetime);
    setMaxParticles(m_MaxParticles);
}

// ---- control --------------------------------------------------------------------------------------

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    // This system comes first, and the search starts at each child so that it is not found a
    // second time.
    std::vector<ParticleSystem*> out{this};
    const Transform* t = transform();
    if (withChildren && t)
        for (Transform* child : t->children())
            child->sceneObject()->GetComponentsInChildren<ParticleSystem>(false, out);
    return out;
}

// A system paused while playing goes on from where it was. One that was paused after stopping
// starts a new cycle, and one already playing is left alone. Living particles are kept in every
// case.
void ParticleSystem::PlaySelf() {
    if (m_Paused) {
        m_Paused = false;
        if (m_Playing) return;  // resumed where it was
    }
    if (m_Playing) return;
    m_Playing = true;
    m_SystemTime = 0;
    // Drops the fraction of a particle left over from an earlier run, so each run starts its count
    // from zero.
    m_EmitCarry = 0;
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    m_Playing = false;
    // Also lifts a pause; otherwise particles left by StopEmitting would hang still, since Advance
    // does nothing while paused.
    m_Paused = false;
    m_SystemTime = 0;
    m_EmitCarry = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) m_Particles.clear();
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Targets(withChildren)) p->StopSelf(behavior);
}

void ParticleSystem::Pause(bool withChildren) {
    // Set on stopped systems too, which freezes any particles they still have.
    for (ParticleSystem* p : Targets(withChildren)) p->m_Paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) p->m_Particles.clear();
}

// Without restart the time is added to the current state. Zero, negative or non-finite seconds
// advance nothing, but the system is still started and then paused.
void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* p : Targets(withChildren)) {
        if (restart) p->StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
        // Also lifts the pause an earlier Simulate left behind, without which each Advance below
        // would return at once.
        p->PlaySelf();
        if (seconds > 0 && std::isfinite(seconds)) {
            float span = seconds;
            // A looping system keeps nothing of what it emitted longer ago than its particles
            // live: of a longer span, the whole cycles before the last lifetime and cycle are
            // skipped, the particles there are only aged, and a script's 2^31 seconds cost no
            // more than a cycle's worth of steps.
            float duration =
                p->m_Duration >= kMinDuration && std::isfinite(p->m_Duration) ? p->m_Duration : kMinDuration;
            double keep = std::fabs(double{Finite(p->m_StartLifetime)}) + duration;
            if (p->m_Looping && span > keep) {
                // Skips only whole cycles, so the clock ends at the same point of the cycle as a
                // full run. With lifetime 5, duration 2 and a span of 100, keep is 7 and rest is 7
                // + fmod(93, 2) = 8: the particles are aged by 92 seconds, or 46 cycles, and 8
                // seconds are stepped.
                double rest = keep + std::fmod(double{span} - keep, double{duration});
                p->Age(static_cast<float>(double{span} - rest));
                span = static_cast<float>(rest);
            }
            // Rounds up so that a step stays within the limit: 0.05 seconds is 1.5 steps, so it
            // runs as 2 of 0.025.
            int steps = std::clamp(Mathf::CeilToInt(span / kSimulateStep), 1, kMaxSimulateSteps);
            float dt = span / static_cast<float>(steps);
            for (int i = 0; i < steps; ++i) p->Advance(dt);
        }
        // Holds the simulated state; Update would otherwise carry on from it in the next frame.
        // Play resumes from here.
        p->m_Paused = true;
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Starts this system alone, not its children.
    if (m_PlayOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // A pooled effect comes back without the particles it had when it was put away.
    StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() { Advance(Time::deltaTime); }

// ---- simulation -----------------------------------------------------------------------------------

void ParticleSystem::Age(float dt) {
    // Written as a negation so that NaN is turned away too. Age neither emits nor moves the
    // cycle's clock; it only brings the living particles forward.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const Transform* t = transform();
    Vector3 gravity = Vector3::down() * (kGravity * Finite(m_GravityModifier));
    // Local particles store position and velocity in the transform's space, so the world's down
    // has to be turned into that space as well.
    if (m_SimulationSpace == ParticleSystemSimulationSpace::Local && t) gravity = t->InverseTransformDirection(gravity);
    std::erase_if(m_Particles, [dt](Particle& p) {
        p.remaining -= dt;
        return !(p.remaining > 0);
    });
    for (Particle& p : m_Particles) {
        // The exact path under constant gravity, so one long step is as good as many: 2 seconds
        // from rest fall 0.5 * 9.81 * 4 = 19.62 units. The position must be moved before the
        // velocity changes, as the formula uses the starting velocity.
        p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
        p.velocity += gravity * dt;
    }
}

void ParticleSystem::Advance(float dt) {
    // A pause stops ageing and movement as well as emission.
    if (m_Paused || !(dt > 0) || !std::isfinite(dt)) return;
    const Transform* t = transform();
    bool local = m_SimulationSpace == ParticleSystemSimulationSpace::Local && t;
    Vector3 gravity = Vector3::down() * (kGravity * Finite(m_GravityModifier));
    if (local) gravity = t->InverseTransformDirection(gravity);
    // Comes before emission: the dead make room under the particle limit, and new particles begin
    // with their full lifetime, unmoved until the next step.
    std::erase_if(m_Particles, [dt](Particle& p) {
        p.remaining -= dt;
        return !(p.remaining > 0);
    });
    for (Particle& p : m_Particles) {
        // Velocity first, then position with the new velocity. Unlike in Age, the result depends
        // on the step: 0.1 seconds from rest falls 0.0981 units in one step, against 0.04905 by
        // the exact formula.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Comes after the movement, so the particles of a stopped system still fly on and die.
    if (!m_Playing) return;
    float duration = m_Duration >= kMinDuration && std::isfinite(m_Duration) ? m_Duration : kMinDuration;
    float left = dt;
    // Splits the step where the cycle ends. With duration 1, the clock at 0.9 and a step of 0.3,
    // it emits for 0.9 to 1, wraps to 0, then emits for 0 to 0.2.
    for (int cycle = 0; left > 0 && m_Playing && cycle < kMaxCyclesPerStep; ++cycle) {
        float end = std::min(m_SystemTime + left, duration);
        // Nothing would be taken from the time left, and the loop would repeat the same empty
        // stretch up to its cycle limit.
        if (end <= m_SystemTime && end < duration) break;  // a step too small to move the clock
        EmitSpan(m_SystemTime, end);
        left -= end - m_SystemTime;
        m_SystemTime = end;
        if (m_SystemTime >= duration) {
            if (m_Looping) {
                m_SystemTime = 0;
            } else {
                m_Playing = false;  // its particles live on
            }
        }
    }
}

// Emission for the stretch [from, to) of the cycle: what the rate has earned, and the
// bursts (and their repeats) that fall in it.
void ParticleSystem::EmitSpan(float from, float to) {
    int64_t count = 0;
    float rate = Finite(m_RateOverTime);
    if (rate > 0) {
        // The fraction is carried over so that slow rates and short frames still add up. At rate
        // 10, a stretch of 0.25 earns 2.5: 2 are emitted and 0.5 is kept, and the next 0.25 brings
        // it to 3.
        m_EmitCarry += rate * (to - from);
        float whole = std::floor(m_EmitCarry);
        m_EmitCarry -= whole;
        count += Mathf::ToInt64(whole);
    }
    for (const ParticleBurst& b : m_Bursts) {
        if (!std::isfinite(b.time) || b.count <= 0) continue;
        // The floor of a thousandth of a second keeps the divisions below away from zero.
        double interval = std::isfinite(b.repeatInterval) ? std::max<double>(b.repeatInterval, 1e-3) : 1e-3;
        int64_t cycles = std::max<int32_t>(b.cycles, 1);
        // Numbers of the first and last repeat inside the stretch, counted from 0. For a burst at
        // 0.5 with interval 0.25 and 3 cycles, the stretch 0.6 to 0.9 gives first = ceil(0.4) = 1
        // and last = min(2, ceil(1.6) - 1) = 1: the one at 0.75. The start is included and the end
        // is not, so a burst on the border of two stretches fires once.
        double first = std::max(0.0, std::ceil((double{from} - b.time) / interval));
        double last = std::min(double(cycles - 1), std::ceil((double{to} - b.time) / interval) - 1);
        if (last >= first) count += Mathf::ToInt64(last - first + 1) * b.count;
        // Applied after each burst, so the sum does not build up from one burst to the next.
        if (count > kMaxParticlesCap) count = kMaxParticlesCap;
    }
    Emit(count);
}

void ParticleSystem::Emit(int64_t count) {
    // Negative when the limit was lowered below the number alive; the test below then emits
    // nothing.
    int64_t room = static_cast<int64_t>(std::clamp(m_MaxParticles, 0, kMaxParticlesCap)) - particleCount();
    count = std::min(count, room);
    float lifetime = Finite(m_StartLifetime);
    if (count <= 0 || !(lifetime > 0)) return;
    const Transform* t = transform();
    // World particles are placed by the transform once, at birth, and do not follow it afterwards.
    // Local ones are stored untransformed and converted when measured or drawn, so they move with
    // it.
    bool world = m_SimulationSpace == ParticleSystemSimulationSpace::World && t;
    float r = std::fabs(Finite(m_Radius));
    float speed = Finite(m_StartSpeed);
    for (int64_t i = 0; i < count; ++i) {
        Vector3 pos, dir;
        switch (m_Shape) {
            case ParticleSystemShapeType::Cone: {
                // Across a disc of the radius; the further out, the more the direction leans out,
                // up to the cone's angle at the rim.
                float a = std::clamp(Finite(m_Angle), 0.0f, 90.0f) * Mathf::Deg2Rad;
                float theta = Random::Range(0.0f, 2 * Mathf::PI);
                // The square root spreads particles evenly over the disc's area. A quarter of the
                // random values fall below 0.25, giving d below 0.5, and the inner half of the
                // radius holds just that quarter of the area; without the root they would crowd
                // the centre.
                float d = std::sqrt(Random::value());
                float cx = std::cos(theta) * d, cy = std::sin(theta) * d;
                pos = {cx * r, cy * r, 0};
                // At the centre the sideways parts are zero and the particle goes straight ahead.
                // At the rim, d = 1, the sideways part is sin(a) against cos(a) forward, which is
                // the full angle.
                dir = Vector3{cx * std::sin(a), cy * std::sin(a), std::cos(a)}.normalized();
                break;
            }
            case ParticleSystemShapeType::Sphere: {
                // An even choice of height, with an even angle round the axis, gives directions
                // spread evenly over the sphere; choosing two even angles would crowd the poles.
                float z = Random::Range(-1.0f, 1.0f);
                float phi = Random::Range(0.0f, 2 * Mathf::PI);
                // The max keeps a rounding error from putting a negative number under the root.
                float s = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = {s * std::cos(phi), s * std::sin(phi), z};
                // The cube root does for volume what the square root does for the disc: a value of
                // 0.125 lands at half the radius, which encloses an eighth of the volume.
                pos = dir * (r * std::cbrt(Random::value()));
                break;
            }
            case ParticleSystemShapeType::Box: {
                Vector3 size = m_BoxSize;
                // Even through a box centred on the emitter, half the size to each side; all
                // particles head the same way.
                pos = {Random::Range(-0.5f, 0.5f) * Finite(size.x), Random::Range(-0.5f, 0.5f) * Finite(size.y),
                       Random::Range(-0.5f, 0.5f) * Finite(size.z)};
                dir = Vector3::forward();
                break;
            }
        }
        if (world) {
            pos = t->TransformPoint(pos);
            dir = t->TransformDirection(dir);
        }
        // The time remaining starts equal to the whole lifetime; WriteGeometry compares the two to
        // find the particle's age.
        m_Particles.push_back({pos, dir * speed, m_StartSize, m_StartRotation, m_StartColor, lifetime, lifetime});
    }
}

// Relies on the keys being sorted by time. Before the first key and after the last, the end colour
// holds; between two it blends: with keys at 0 and 0.5, a life of 0.25 is halfway.
Color ParticleSystem::ColorAt(float life) const {
    const auto& keys = m_ColorOverLifetime;
    if (keys.empty()) return Color::white();
    if (life <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (life < keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (life - keys[i - 1].time) / span : 1.0f;
            return Color::Lerp(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys.back().color;
}

// ---- drawing --------------------------------------------------------------------------------------

Bounds ParticleSystem::bounds() const {
    if (m_Particles.empty()) return {};
    const Transform* t = transform();
    bool local = m_SimulationSpace == ParticleSystemSimulationSpace::Local && t;
    auto at = [&](const Particle& p) { return local ? t->TransformPoint(p.position) : p.position; };
    // Starts at a particle rather than at an empty box, which would pull in the origin.
    Bounds b(at(m_Particles[0]), {});
    float half = 0;
    for (const Particle& p : m_Particles) {
        b.Encapsulate(at(p));
        half = std::max(half, std::fabs(Finite(p.size)) * 0.5f);
    }
    // The box so far holds only the centres; half the largest particle size is added on each axis
    // for the quads around them.
    b.extents += Vector3{half, half, half};
    return b;
}

bool ParticleSystem::Piece(int index, Material*& material, Texture*& texture) const {
    // The whole system is a single piece with the first material, so any index but 0 is refused.
    if (index != 0 || m_Particles.empty() || m_Materials.empty() || !m_Materials[0]) return false;
    material = m_Materials[0].get();
    texture = material->PeekTexture(Material::kMainTex());
    return true;
}

void ParticleSystem::WriteGeometry(int, Batch& out) const {
    // The quads are turned to the camera being drawn, so the geometry is good for that camera
    // only. Without one, the world's right and up are used.
    const Camera* cam = Graphics::DrawingCamera();
    const Transform* camTransform = cam ? cam->transform() : nullptr;
    Vector3 right = camTransform ? camTransform->right() : Vector3::right();
    Vector3 up = camTransform ? camTransform->up() : Vector3::up();
    const Transform* t = transform();
    // Null means the positions are already in world space and are used as they stand.
    const Matrix4x4* world =
        m_SimulationSpace == ParticleSystemSimulationSpace::Local && t ? &t->localToWorldMatrix() : nullptr;
    out.vertices.reserve(out.vertices.size() + 4 * m_Particles.size());
    out.indices.reserve(out.indices.size() + 6 * m_Particles.size());
    for (const Particle& p : m_Particles) {
        // Runs from 0 at birth to 1 at death: with 1.5 of 2 seconds remaining it is 0.25. The size
        // curve and the colour keys are read at this value.
        float life = p.lifetime > 0 ? std::clamp(1 - p.remaining / p.lifetime, 0.0f, 1.0f) : 1.0f;
        Vector3 c = world ? world->MultiplyPoint3x4(p.position) : p.position;
        float size = p.size * (m_SizeOverLifetimeEnabled ? m_SizeOverLifetime.Evaluate(life) : 1.0f);
        float half = size * 0.5f;
        float rad = p.rotation * Mathf::Deg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Turns the camera's axes by the particle's rotation and scales them to half the size, so
        // each corner is the centre plus or minus both. At 90 degrees r points along up and u
        // along minus right.
        Vector3 r = (right * cs + up * sn) * half, u = (up * cs - right * sn) * half;
        // The gradient tints the particle's own colour; without keys ColorAt gives white and
        // changes nothing.
        Color32 col = Color32::FromColor(p.color * ColorAt(life));
        auto base = static_cast<uint32_t>(out.vertices.size());
        // Bottom left, top left, top right, bottom right: clockwise as the camera sees it.
        out.vertices.push_back({c - r - u, {0, 0}, col});
        out.vertices.push_back({c - r + u, {0, 1}, col});
        out.vertices.push_back({c + r + u, {1, 1}, col});
        out.vertices.push_back({c + r - u, {1, 0}, col});
        // Two triangles that share the diagonal from bottom left to top right, offset by the
        // vertices already in the batch.
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) out.indices.push_back(base + i);
    }
}

// ---- descriptions ---------------------------------------------------------------------------------

const EnumInfo& DescribeEnum(ParticleSystemSimulationSpace*) {
    // Built on the first call and kept, so the returned reference stays good.
    static const EnumInfo e("ParticleSystemSimulationSpace", {{"Local", 0}, {"World", 1}});
    return e;
}
const EnumInfo& DescribeEnum(ParticleSystemShapeType*) {
    static const EnumInfo e("ParticleSystemShapeType", {{"Cone", 0}, {"Sphere", 1}, {"Box", 2}});
    return e;
}
const EnumInfo& DescribeEnum(ParticleSystemStopBehavior*) {
    static const EnumInfo e("ParticleSystemStopBehavior", {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
    return e;
}

void ParticleBurst::Describe(Record<ParticleBurst>& r) {
    r.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("repeatInterval", &ParticleBurst::repeatInterval);
}
PELLOR_DEFINE_RECORD(ParticleBurst)

void GradientKey::Describe(Record<GradientKey>& r) {
    r.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
}
PELLOR_DEFINE_RECORD(GradientKey)

void ParticleSystem::Describe(Class<ParticleSystem>& c) {
    using P = ParticleSystem;
    using B = ParticleSystemStopBehavior;
    // Each setting appears twice: Authored binds the field itself, while Property goes through the
    // getter and setter. The overloads of Play, Stop, Pause, Clear and Simulate are listed one by
    // one because a member pointer names a single signature.
    c.Base<Renderer>()
        .Authored("duration", &P::m_Duration)
        .Authored("looping", &P::m_Looping)
        .Authored("startLifetime", &P::m_StartLifetime)
        .Authored("startSpeed", &P::m_StartSpeed)
        .Authored("startSize", &P::m_StartSize)
        .Authored("startColor", &P::m_StartColor)
        .Authored("startRotation", &P::m_StartRotation)
        .Authored("gravityModifier", &P::m_GravityModifier)
        .Authored("maxParticles", &P::m_MaxParticles)
        .Authored("simulationSpace", &P::m_SimulationSpace)
        .Authored("playOnAwake", &P::m_PlayOnAwake)
        .Authored("rateOverTime", &P::m_RateOverTime)
        .Authored("bursts", &P::m_Bursts)
        .Authored("shape", &P::m_Shape)
        .Authored("radius", &P::m_Radius)
        .Authored("angle", &P::m_Angle)
        .Authored("boxSize", &P::m_BoxSize)
        .Authored("colorOverLifetime", &P::m_ColorOverLifetime)
        .Authored("sizeOverLifetimeEnabled", &P::m_SizeOverLifetimeEnabled)
        .Authored("sizeOverLifetime", &P::m_SizeOverLifetime)
        .Property<&P::duration, &P::setDuration>("duration")
        .Property<&P::looping, &P::setLooping>("looping")
        .Property<&P::startLifetime, &P::setStartLifetime>("startLifetime")
        .Property<&P::startSpeed, &P::setStartSpeed>("startSpeed")
        .Property<&P::startSize, &P::setStartSize>("startSize")
        .Property<&P::startColor, &P::setStartColor>("startColor")
        .Property<&P::startRotation, &P::setStartRotation>("startRotation")
        .Property<&P::gravityModifier, &P::setGravityModifier>("gravityModifier")
        .Property<&P::maxParticles, &P::setMaxParticles>("maxParticles")
        .Property<&P::simulationSpace, &P::setSimulationSpace>("simulationSpace")
        .Property<&P::playOnAwake, &P::setPlayOnAwake>("playOnAwake")
        .Property<&P::rateOverTime, &P::setRateOverTime>("rateOverTime")
        .Property<&P::bursts, &P::setBursts>("bursts")
        .Property<&P::shape, &P::setShape>("shape")
        .Property<&P::radius, &P::setRadius>("radius")
        .Property<&P::angle, &P::setAngle>("angle")
        .Property<&P::boxSize, &P::setBoxSize>("boxSize")
        .Property<&P::colorOverLifetime, &P::setColorOverLifetime>("colorOverLifetime")
        .Property<&P::sizeOverLifetimeEnabled, &P::setSizeOverLifetimeEnabled>("sizeOverLifetimeEnabled")
        .Property<&P::sizeOverLifetime, &P::setSizeOverLifetime>("sizeOverLifetime")
        .Property<&P::isPlaying>("isPlaying")
        .Property<&P::isPaused>("isPaused")
        .Property<&P::isStopped>("isStopped")
        .Property<&P::particleCount>("particleCount")
        .Property<&P::time>("time")
        .Method<static_cast<void (P::*)()>(&P::Play)>("Play")
        .Method<static_cast<void (P::*)(bool)>(&P::Play)>("Play")
        .Method<static_cast<void (P::*)()>(&P::Stop)>("Stop")
        .Method<static_cast<void (P::*)(bool)>(&P::Stop)>("Stop")
        .Method<static_cast<void (P::*)(bool, B)>(&P::Stop)>("Stop")
        .Method<static_cast<void (P::*)()>(&P::Pause)>("Pause")
        .Method<static_cast<void (P::*)(bool)>(&P::Pause)>("Pause")
        .Method<static_cast<void (P::*)()>(&P::Clear)>("Clear")
        .Method<static_cast<void (P::*)(bool)>(&P::Clear)>("Clear")
        .Method<static_cast<void (P::*)(float)>(&P::Simulate)>("Simulate")
        .Method<static_cast<void (P::*)(float, bool)>(&P::Simulate)>("Simulate")
        .Method<static_cast<void (P::*)(float, bool, bool)>(&P::Simulate)>("Simulate");
}
PELLOR_DEFINE_CLASS(ParticleSystem)

}  // namespace Pellor
