// Shader: a GLSL ES 3.00 program with its fixed render state (blending, depth, culling,
// queue). The engine's own shaders are found by name, since a shader package is optional:
// "Default/Sprite", "Default/Unlit", "Default/Lit" (models; Lighting.h; also
// "Default/LitCutout" and "Default/LitTransparent", each with a "DoubleSided" form), "Default/UI", "Default/Particle",
// the effects' "Game/Transparent/RayTransparent" and "Game/Transparent/ScreenBlackMask", and under "Game/GUI/"
// UIColorZW, UIOpauqueMask, UIDefaultGrey, UIDefaultGreyText and UIPreview. A shader may name others that stand for it
// in a kind ("Grey", "Transparent"); the framework's shader lookup reads them as its type map. Material properties
// reach the program by uniform name ("_Color", "_MainTex"); names are made ids once, never looked up per draw. A shader
// compiles at its first draw; one that does not logs an error with its name, draws nothing and stays unsupported.
// Assets: held by shared pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

enum class BlendMode { Opaque, Alpha };
enum class CullMode { Off, Back };

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    int queue = 2000;  // lower queues draw first within a sorting order
};

class Shader : public Object {
    PELLOR_CLASS(Shader)
public:
    // The vertex stage reads `a_Position` (location 0), `a_UV` (1) and `a_Color` (2) and the
    // uniform `u_MatrixVP`; vertices come in world space.
    Shader(std::string name, std::string vertexSource, std::string fragmentSource, RenderState state);
    ~Shader() override;

    // One of the engine's shaders; null for any other name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static const std::vector<std::string>& BuiltinNames();

    // A shader from the text of a source file (a package's shader asset). Lines of the form
    // "#pragma WORD ..." set its state, and are left out of the stages:
    //     queue N | blend alpha|opaque | ztest on|off | zwrite on|off | cull back|off
    //     kind KIND SHADER   (SHADER stands for this one in KIND, e.g. "kind Grey Game/Role/HeroGrey")
    //     vertex | fragment  (the stage that the following lines belong to)
    // Lines before any stage marker belong to the fragment stage; without a vertex stage
    // the engine's common one is used. A stage without "#version" gets "#version 300 es".
    // Null, with the reason in `error`, for a directive it cannot read. Other pragmas pass
    // through to the compiler.
    static std::shared_ptr<Shader> FromSource(std::string name, std::string_view source, std::string& error);

    struct Kind {
        std::string kind, shader;
    };
    const std::vector<Kind>& kinds() const { return m_Kinds; }
    void AddKind(std::string kind, std::string shader) { m_Kinds.push_back({std::move(kind), std::move(shader)}); }
    // The id of a property name, the same for every shader and material.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const RenderState& state() const { return m_State; }
    int renderQueue() const { return m_State.queue; }
    // False once the program failed to compile or link.
    bool isSupported() const { return !m_Failed; }
    int maximumLOD() const { return m_MaxLod; }
    void setMaximumLOD(int lod) { m_MaxLod = lod; }

    // ---- for the renderer (main thread, with a context) ----
    enum class UniformKind : uint8_t { Float, Vector, Texture, Other };
    struct Uniform {
        int property;  // PropertyToID of its name
        int location;
        UniformKind kind;
        int unit;  // texture unit of a sampler
    };
    // Compiles on first use; false when the program is unusable.
    bool Use();
    int matrixLocation() const { return m_MatrixLocation; }
    const std::vector<Uniform>& uniforms() const { return m_Uniforms; }

private:
    bool Build();
    std::string m_VertexSource, m_FragmentSource;
    RenderState m_State;
    std::vector<Kind> m_Kinds;
    uint32_t m_Program = 0, m_Generation = 0;
    int m_MatrixLocation = -1;
    bool m_Failed = false;
    int m_MaxLod = 600;
    std::vector<Uniform> m_Uniforms;
};

}  // namespace Pellor
