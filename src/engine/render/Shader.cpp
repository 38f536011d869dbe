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

struct Ids {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};
Ids& PropertyIds() {
    static Ids ids;
    return ids;
}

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

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource, RenderState state)
    : m_VertexSource(std::move(vertexSource)), m_FragmentSource(std::move(fragmentSource)), m_State(state) {
    setName(std::move(name));
}

Shader::~Shader() {
    if (m_Program) Graphics::ReleaseLater(Graphics::GpuObject::Program, m_Program, m_Generation);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static const std::shared_ptr<Shader> sprite = std::make_shared<Shader>(
        "Default/Sprite", kVertex, kTinted, RenderState{BlendMode::Alpha, true, false, CullMode::Off, 3000});
    static const std::shared_ptr<Shader> unlit = std::make_shared<Shader>(
        "Default/Unlit", kVertex, kTinted, RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000});
    // Lit models: opaque like the unlit shader; the renderer shades the vertex colours
    // (Lighting.h), so the program is the same.
    static const std::shared_ptr<Shader> lit = std::make_shared<Shader>(
        "Default/Lit", kVertex, kTinted, RenderState{BlendMode::Opaque, true, true, CullMode::Back, 2000});
    static const std::shared_ptr<Shader> ui = std::make_shared<Shader>(
        "Default/UI", kVertex, kTinted, RenderState{BlendMode::Alpha, false, false, CullMode::Off, 3000});
    // Particles, lines and trails: blended over the scene, hidden behind what is nearer, both faces.
    static const std::shared_ptr<Shader> particle = std::make_shared<Shader>(
        "Default/Particle", kVertex, kTinted, RenderState{BlendMode::Alpha, true, false, CullMode::Off, 3000});
    if (name == sprite->name()) return sprite;
    if (name == particle->name()) return particle;
    if (name == unlit->name()) return unlit;
    if (name == ui->name()) return ui;
    if (name == lit->name()) return lit;
    return nullptr;
}

int Shader::PropertyToID(std::string_view name) {
    Ids& ids = PropertyIds();
    auto it = ids.byName.find(std::string(name));
    if (it != ids.byName.end()) return it->second;
    int id = static_cast<int>(ids.names.size());
    ids.names.emplace_back(name);
    ids.byName.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const Ids& ids = PropertyIds();
    return id >= 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[static_cast<size_t>(id)] : none;
}

bool Shader::Use() {
    if (m_Failed || !Window::HasContext()) return false;
    if (!m_Program || m_Generation != Window::ContextGeneration()) {
        if (!Build()) return false;
    }
    glUseProgram(m_Program);
    return true;
}

bool Shader::Build() {
    m_Program = 0;
    m_Uniforms.clear();
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const std::string* sources[2] = {&m_VertexSource, &m_FragmentSource};
    const char* stageNames[2] = {"vertex", "fragment"};
    for (int i = 0; i < 2; ++i) {
        const char* src = sources[i]->c_str();
        glShaderSource(stages[i], 1, &src, nullptr);
        glCompileShader(stages[i]);
        GLint ok = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &ok);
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
    m_Program = program;
    m_Generation = Window::ContextGeneration();
    glUseProgram(program);
    m_MatrixLocation = glGetUniformLocation(program, "u_MatrixVP");
    // Every other active uniform is a material property of the same name.
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string uname(buf, static_cast<size_t>(len));
        if (uname.starts_with("u_") || uname.starts_with("gl_")) continue;
        Uniform u{PropertyToID(uname), glGetUniformLocation(program, buf), UniformKind::Other, -1};
        if (type == GL_FLOAT)
            u.kind = UniformKind::Float;
        else if (type == GL_FLOAT_VEC4)
            u.kind = UniformKind::Vector;
        else if (type == GL_SAMPLER_2D) {
            u.kind = UniformKind::Texture;
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        if (u.kind != UniformKind::Other) m_Uniforms.push_back(u);
    }
    return true;
}

void Shader::Describe(Class<Shader>& c) {
    c.Property<&Shader::isSupported>("isSupported")
        .Property<&Shader::renderQueue>("renderQueue")
        .Property<&Shader::maximumLOD, &Shader::setMaximumLOD>("maximumLOD")
        .Method<&Shader::Find>("Find")
        .Method<&Shader::PropertyToID>("PropertyToID");
}
PELLOR_DEFINE_CLASS(Shader)

}  // namespace Pellor
