/*
 * Turns GLSL text into GL programs with a fixed render state, taking the text from a table of
 * built-in sources or from an asset read by FromSource. Construction only stores strings and
 * state; the GL work waits for Use, which calls Build when there is no program yet or the context
 * generation has changed. Build also lists the material uniforms under ids from one process-wide
 * name table, so that a renderer can match material values to locations without comparing strings.
 * A failed build marks the shader, and Use then refuses it without trying again.
 */
#include "engine/render/Shader.h"

#include <GLES3/gl3.h>

#include <unordered_map>

#include <fmt/format.h>

#include "engine/object/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"

namespace Pellor {

namespace {

// Every built-in shader shares the vertex stage: world-space vertices, a texture
// coordinate and a vertex colour.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_MatrixVP;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_MatrixVP * vec4(a_Position, 1.0);
}
)";

// Texel, vertex colour and material tint multiply channel by channel, alpha included. Both blended
// and opaque table entries use this source, so a change here reaches sprites, UI, particles and
// unlit models alike.
constexpr const char* kTinted = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV) * v_Color * _Color;
}
)";

// Grey: the luminance of the tinted texel, its alpha kept; a font texture (white, with
// the glyph in alpha) greys by its tint.
constexpr const char* kGrey = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(l, l, l, c.a);
}
)";

// Grey text: the glyph's coverage from the texture, the colour from the tint alone.
constexpr const char* kGreyText = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 tint = v_Color * _Color;
    float l = dot(tint.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(l, l, l, tint.a * texture(_MainTex, v_UV).a);
}
)";

// The test is on the tinted alpha, not the texture's own: with texel and vertex alpha at 1, a tint
// alpha of 0.4 already drops the whole picture. What survives is written with alpha 1.
constexpr const char* kOpaqueMask = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    if (c.a < 0.5) discard;
    o_Color = vec4(c.rgb, 1.0);
}
)";

// A render texture's colours are already weighted by their alpha where models were drawn
// over the transparent clear; the tint's alpha fades the whole picture.
constexpr const char* kPreview = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    vec4 tint = v_Color * _Color;
    o_Color = vec4(c.rgb * tint.rgb, c.a * tint.a);
}
)";

// Lit models: the vertex colours come shaded (Lighting.h); the emission is added on top,
// unlit. An opaque piece writes alpha 1, so what is behind never shows through the
// picture; a cut-out piece drops what is under its cutoff.
constexpr const char* kLitOpaque = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _EmissionMap;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    o_Color = vec4(c.rgb + _EmissionColor.rgb * texture(_EmissionMap, v_UV).rgb, 1.0);
}
)";

// The cutoff is tested before the emission is added, so a glowing texel under it vanishes too. GL
// starts uniforms at 0, so a program whose _Cutoff was never set drops nothing.
constexpr const char* kLitCutout = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _EmissionMap;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Cutoff;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    if (c.a < _Cutoff) discard;
    o_Color = vec4(c.rgb + _EmissionColor.rgb * texture(_EmissionMap, v_UV).rgb, 1.0);
}
)";

// Emission changes the colour only; the alpha written stays that of the tinted texel, so a glow
// does not make a transparent piece more solid.
constexpr const char* kLitBlended = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _EmissionMap;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    o_Color = vec4(c.rgb + _EmissionColor.rgb * texture(_EmissionMap, v_UV).rgb, c.a);
}
)";

// The common vertex stage with the depth held inside the clip volume.
constexpr const char* kVertexClamped = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_MatrixVP;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    vec4 p = u_MatrixVP * vec4(a_Position, 1.0);
    // In front of the eye a point at or inside the near plane is pulled onto it; one
    // behind the eye is moved just in front, so the quad is never cut away.
    p.w = max(p.w, 1e-5);
    p.z = clamp(p.z, -p.w, p.w);
    gl_Position = p;
}
)";

// Takes one to four plain digits, no sign or blank. The length is checked first, so v stays at
// 9999 or less and cannot overflow. "2450" builds up as 2, 24, 245, 2450; "5001" fails the range
// and "02000" the length. `out` is written only on success.
bool ParseQueue(std::string_view text, int& out) {
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 5000) return false;
    out = v;
    return true;
}

// A two-way table: an id is the index of its name in `names`, and byName leads back to it. Entries
// are only added, and to both together, so an id once given stays valid.
struct Ids {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};
// A function-local static is made on the first call, so the table is ready even for code that asks
// for an id during static initialisation.
Ids& PropertyIds() {
    static Ids ids;
    return ids;
}

// Shaders and programs have separate query calls in GL, so `program` must match the kind of object
// passed. The length GL reports includes the closing null, which the trimming loop takes off again
// along with trailing newlines.
std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) {
        if (program)
            glGetProgramInfoLog(object, len, nullptr, log.data());
        else
            glGetShaderInfoLog(object, len, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

}  // namespace

// Makes no GL call, so the shader's own part of construction needs no context; errors in the
// sources show only when Build runs.
Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource, RenderState state)
    : m_VertexSource(std::move(vertexSource)), m_FragmentSource(std::move(fragmentSource)), m_State(state) {
    setName(std::move(name));
}

// The generation goes along with the program because a GL name has meaning only in the context
// that made it; in a later one the same number may belong to another object. A shader that was
// never built holds 0 and releases nothing.
Shader::~Shader() {
    if (m_Program) Graphics::ReleaseLater(Graphics::GpuObject::Program, m_Program, m_Generation);
}

namespace {

// One row of the table below. The raw pointers are to string literals, which live for the whole
// run, and the Shader copies them into its own strings.
struct Builtin {
    const char* name;
    const char* vertex;
    const char* fragment;
    RenderState state;
    std::vector<Shader::Kind> kinds;
};

// The built-in shaders, made once on first lookup.
const std::vector<std::shared_ptr<Shader>>& Builtins() {
    // C++ runs this initialiser once, even when first calls meet on several threads. The static
    // vector keeps a share in each shader, so lookups of one name give the same object and it is
    // compiled once per context.
    static const std::vector<std::shared_ptr<Shader>> all = [] {
        // The fields run blend, depth test, depth write, cull, queue. This state tests depth but
        // does not write it, so a see-through quad is hidden by nearer solids yet does not hide
        // what is drawn after it.
        const RenderState blended{BlendMode::Alpha, true, false, CullMode::Off, 3000};
        // With the depth test off, what is drawn later covers what is there already, whatever its
        // distance, so draw order alone decides.
        const RenderState overlay{BlendMode::Alpha, false, false, CullMode::Off, 3000};
        const std::vector<Shader::Kind> litKinds = {{"Grey", "Default/UnlitGrey"},
                                                    {"Transparent", "Game/Transparent/RayTransparent"}};
        // Kinds refer to other shaders by name only, so rows may stand in any order and one may
        // name a shader further down. A changed name must be changed in the kinds that mention it
        // as well.
        const std::vector<Builtin> list = {
            {"Default/Sprite",
             kVertex,
             kTinted,
             blended,
             {{"Grey", "Default/SpriteGrey"}, {"Transparent", "Game/Transparent/RayTransparent"}}},
            {"Default/SpriteGrey", kVertex, kGrey, blended, {}},
            {"Default/Unlit",
             kVertex,
             kTinted,
             RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000},
             {{"Grey", "Default/UnlitGrey"}, {"Transparent", "Game/Transparent/RayTransparent"}}},
            {"Default/UnlitGrey", kVertex, kGrey, RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000}, {}},
            // Lit models (the renderer shades their vertex colours, Lighting.h): opaque, cut out
            // at "_Cutoff" (queue 2450, after the opaque ones) or blended, each also double-sided.
            {"Default/Lit", kVertex, kLitOpaque, RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000},
             litKinds},
            {"Default/LitDoubleSided", kVertex, kLitOpaque,
             RenderState{BlendMode::Opaque, true, true, CullMode::Off, 2000}, litKinds},
            {"Default/LitCutout", kVertex, kLitCutout, RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2450},
             litKinds},
            {"Default/LitCutoutDoubleSided", kVertex, kLitCutout,
             RenderState{BlendMode::Opaque, true, true, CullMode::Off, 2450}, litKinds},
            {"Default/LitTransparent", kVertex, kLitBlended,
             RenderState{BlendMode::Alpha, true, false, CullMode::Back, 3000}, litKinds},
            {"Default/LitTransparentDoubleSided", kVertex, kLitBlended,
             RenderState{BlendMode::Alpha, true, false, CullMode::Off, 3000}, litKinds},
            {"Default/UI", kVertex, kTinted, overlay, {{"Grey", "Game/GUI/UIDefaultGrey"}}},
            // Particles, lines and trails: blended over the scene, hidden behind what is nearer, both faces.
            {"Default/Particle", kVertex, kTinted, blended, {}},
            // After-images and ray effects: see-through, over what is behind them.
            {"Game/Transparent/RayTransparent", kVertex, kTinted, blended, {}},
            // The screen mask: over everything, and its depth is clamped so that a quad at the
            // near plane is never cut.
            {"Game/Transparent/ScreenBlackMask",
             kVertexClamped,
             kTinted,
             RenderState{BlendMode::Alpha, false, false, CullMode::Off, 5000},
             {}},
            // UI pieces that must hide the 3D models behind them.
            {"Game/GUI/UIColorZW",
             kVertex,
             kTinted,
             RenderState{BlendMode::Alpha, true, true, CullMode::Off, 3000},
             {}},
            // 3D models inside the UI: opaque where their texture is, nothing elsewhere.
            {"Game/GUI/UIOpauqueMask",
             kVertex,
             kOpaqueMask,
             RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000},
             {}},
            {"Game/GUI/UIDefaultGrey", kVertex, kGrey, overlay, {}},
            {"Game/GUI/UIDefaultGreyText", kVertex, kGreyText, overlay, {}},
            // A preview camera's picture: its target is cleared to transparent around the models.
            {"Game/GUI/UIPreview", kVertex, kPreview, overlay, {{"Grey", "Game/GUI/UIDefaultGrey"}}},
        };
        std::vector<std::shared_ptr<Shader>> made;
        for (const Builtin& b : list) {
            auto s = std::make_shared<Shader>(b.name, b.vertex, b.fragment, b.state);
            for (const Shader::Kind& k : b.kinds) s->AddKind(k.kind, k.shader);
            made.push_back(std::move(s));
        }
        return made;
    }();
    return all;
}

}  // namespace

// Compares whole names, case included, against the built-in table. A shader made by FromSource is
// not entered there, so whoever made it must keep it.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    for (const std::shared_ptr<Shader>& s : Builtins())
        if (s->name() == name) return s;
    return nullptr;
}

// The names are copied once, in table order, and the returned reference stays valid for the rest
// of the run.
const std::vector<std::string>& Shader::BuiltinNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const std::shared_ptr<Shader>& s : Builtins()) out.push_back(s->name());
        return out;
    }();
    return names;
}

namespace {

// The comma operator assigns `out` first and then yields true as the result. For another word
// `out` keeps its value.
bool OnOff(std::string_view word, bool& out) {
    if (word == "on") return out = true, true;
    if (word == "off") return out = false, true;
    return false;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Trailing blanks leave i and j both at the end; without this test they would add an empty
        // word and upset the word counts that FromSource checks.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Without the directive GLSL ES takes a source as version 1.00, which has no in and out variables
// of the kind the common vertex stage declares, and both stages must be of one version to link.
std::string WithVersion(const std::string& stage) {
    if (stage.find("#version") != std::string::npos) return stage;
    return "#version 300 es\n" + stage;
}

}  // namespace

// Reads the text in one pass: `stage` points at the string that plain lines are added to, and
// directives switch it or change the state. What no directive sets keeps the RenderState defaults,
// such as opaque and queue 2000. When a directive repeats, the last one holds, except that kinds
// add up. `error` is written only on failure, and GLSL mistakes are not found here but at the
// first Use.
std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string_view source, std::string& error) {
    RenderState state;
    std::vector<Kind> kinds;
    std::string vertex, fragment;
    bool hasVertex = false;
    std::string* stage = &fragment;
    int lineNo = 0;
    size_t pos = 0;
    // The "<=" lets the text after the last newline be read as a line too, even when empty. For
    // "a\nb", of size 3, pos goes 0, 2, 4 and the loop ends after two lines.
    while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::vector<std::string_view> w = Words(line);
        bool ours = w.size() >= 2 && w[0] == "#pragma";
        if (ours) {
            std::string_view word = w[1];
            // Returns a null pointer, so that a directive can set the message and leave FromSource
            // in one statement.
            auto bad = [&](std::string_view what) {
                error = fmt::format("line {0}: {1}", lineNo, what);
                return nullptr;
            };
            // A stage marker must stand alone. With further words after it the line falls through
            // to the last branch and is left to the compiler.
            if (word == "vertex" && w.size() == 2) {
                stage = &vertex;
                hasVertex = true;
            } else if (word == "fragment" && w.size() == 2) {
                stage = &fragment;
            } else if (word == "queue") {
                int q = 0;
                if (w.size() != 3 || !ParseQueue(w[2], q)) return bad("\"queue\" needs a whole number from 0 to 5000");
                state.queue = q;
            } else if (word == "blend") {
                if (w.size() == 3 && w[2] == "alpha")
                    state.blend = BlendMode::Alpha;
                else if (w.size() == 3 && w[2] == "opaque")
                    state.blend = BlendMode::Opaque;
                else
                    return bad("\"blend\" is alpha or opaque");
            } else if (word == "ztest") {
                // The count is tested first, so w[2] is read only when it exists.
                if (w.size() != 3 || !OnOff(w[2], state.depthTest)) return bad("\"ztest\" is on or off");
            } else if (word == "zwrite") {
                if (w.size() != 3 || !OnOff(w[2], state.depthWrite)) return bad("\"zwrite\" is on or off");
            } else if (word == "cull") {
                if (w.size() == 3 && w[2] == "back")
                    state.cull = CullMode::Back;
                else if (w.size() == 3 && w[2] == "off")
                    state.cull = CullMode::Off;
                else
                    return bad("\"cull\" is back or off");
            } else if (word == "kind") {
                // Words are split at blanks, so neither the kind nor the shader name can contain
                // one.
                if (w.size() != 4) return bad("\"kind\" needs a kind and a shader name");
                kinds.push_back({std::string(w[2]), std::string(w[3])});
            } else {
                ours = false;  // the compiler's own pragmas
            }
        }
        if (ours) {
            stage->push_back('\n');  // keeps the compiler's line numbers those of the file
            continue;
        }
        stage->append(line);
        stage->push_back('\n');
    }
    // A plain text search, enough to stop a file that has nothing for the fragment stage; real
    // checking is the compiler's.
    if (fragment.find("main") == std::string::npos) {
        error = "there is no fragment stage";
        return nullptr;
    }
    // The marker decides, not the text after it: once "vertex" was seen, the file's own stage is
    // used. The common stage carries its version line already.
    auto s = std::make_shared<Shader>(std::move(name), hasVertex ? WithVersion(vertex) : std::string(kVertex),
                                      WithVersion(fragment), state);
    s->m_Kinds = std::move(kinds);
    return s;
}

// Ids count up from 0 in the order names are first asked for: if "_MainTex" comes first it gets 0,
// the next new name 1, and "_MainTex" again 0. The order may differ between runs, so an id must
// not be saved.
int Shader::PropertyToID(std::string_view name) {
    Ids& ids = PropertyIds();
    auto it = ids.byName.find(std::string(name));
    if (it != ids.byName.end()) return it->second;
    int id = static_cast<int>(ids.names.size());
    ids.names.emplace_back(name);
    ids.byName.emplace(std::string(name), id);
    return id;
}

// An id that was never given out yields an empty string. The reference points into a vector that
// may move its strings when a new name is added, so copy the name to keep it beyond that.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const Ids& ids = PropertyIds();
    return id >= 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[static_cast<size_t>(id)] : none;
}

// A missing context only returns false and leaves m_Failed alone, so the shader can still build
// later. A failed build is final for this object, which keeps the error from being logged at each
// draw.
bool Shader::Use() {
    if (m_Failed || !Window::HasContext()) return false;
    // A new generation means that the context was made anew and the old program went with it, so
    // it is built again from the stored sources.
    if (!m_Program || m_Generation != Window::ContextGeneration()) {
        if (!Build()) return false;
    }
    glUseProgram(m_Program);
    return true;
}

bool Shader::Build() {
    // Forgotten, not deleted: Use comes here with a program set only when it belongs to an earlier
    // context. The uniforms go too, since their locations hold for that program alone.
    m_Program = 0;
    m_Uniforms.clear();
    // Both stages are created before either compiles, so the failure path can delete the pair
    // whichever one failed.
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const std::string* sources[2] = {&m_VertexSource, &m_FragmentSource};
    const char* stageNames[2] = {"vertex", "fragment"};
    for (int i = 0; i < 2; ++i) {
        const char* src = sources[i]->c_str();
        glShaderSource(stages[i], 1, &src, nullptr);
        glCompileShader(stages[i]);
        GLint ok = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &ok);
        // The log has to be read before the shader objects are deleted, since it belongs to them.
        if (!ok) {
            Log::Error(fmt::format("Shader \"{0}\": the {1} stage does not compile: {2}", name(), stageNames[i],
                                   InfoLog(stages[i], false)));
            glDeleteShader(stages[0]);
            glDeleteShader(stages[1]);
            m_Failed = true;
            return false;
        }
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it with the program, so this is
    // right before the link result is known and covers both outcomes.
    glDeleteShader(stages[0]);
    glDeleteShader(stages[1]);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log::Error(fmt::format("Shader \"{0}\" does not link: {1}", name(), InfoLog(program, true)));
        glDeleteProgram(program);
        m_Failed = true;
        return false;
    }
    // Set only after a good link, so a failed build leaves 0 here and the destructor has nothing
    // to release.
    m_Program = program;
    m_Generation = Window::ContextGeneration();
    // glUniform1i below writes to the program in use, so this must come before the loop.
    glUseProgram(program);
    // The location is -1 if the linker found the matrix unused; GL ignores writes to that
    // location.
    m_MatrixLocation = glGetUniformLocation(program, "u_MatrixVP");
    // Every other active uniform is a material property of the same name.
    GLint count = 0;
    // Only uniforms that the linker kept are counted, so a declared but unused property has no
    // entry and costs nothing per draw.
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string uname(buf, static_cast<size_t>(len));
        // The "u_" prefix is kept for values the engine sets itself, so a material property whose
        // uniform starts with it is not listed.
        if (uname.starts_with("u_") || uname.starts_with("gl_")) continue;
        Uniform u{PropertyToID(uname), glGetUniformLocation(program, buf), UniformKind::Other, -1};
        if (type == GL_FLOAT)
            u.kind = UniformKind::Float;
        else if (type == GL_FLOAT_VEC4)
            u.kind = UniformKind::Vector;
        else if (type == GL_SAMPLER_2D) {
            u.kind = UniformKind::Texture;
            // Units follow the order in which GL lists the samplers, which need not be that of the
            // source. With _MainTex and _EmissionMap they are 0 and 1, either way round, so take
            // the unit from the entry.
            u.unit = unit++;
            // A sampler's unit is stored in the program, so setting it once here lasts until the
            // next build.
            glUniform1i(u.location, u.unit);
        }
        // Types other than float, vec4 and sampler2D, such as a vec3 or a matrix, are left out,
        // and the renderer does not see them in uniforms().
        if (u.kind != UniformKind::Other) m_Uniforms.push_back(u);
    }
    return true;
}

// isSupported reads true until a build has failed, so for a shader not yet drawn it says nothing
// about whether the source compiles.
void Shader::Describe(Class<Shader>& c) {
    c.Property<&Shader::name>("name")
        .Property<&Shader::isSupported>("isSupported")
        .Property<&Shader::renderQueue>("renderQueue")
        .Property<&Shader::maximumLOD, &Shader::setMaximumLOD>("maximumLOD")
        .Method<&Shader::Find>("Find")
        .Method<&Shader::PropertyToID>("PropertyToID");
}
PELLOR_DEFINE_CLASS(Shader)

}  // namespace Pellor
