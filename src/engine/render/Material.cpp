/*
 * Keeps a material's values in a flat list of slots keyed by integer id and falls back on the
 * shader, or on fixed defaults, for what is not set. The by-name overloads turn the name into an
 * id and call the by-id ones, where the work is done. Setters go through Slot, which adds a
 * missing entry; getters go through Find, which does not. A slot counts as either a vector or a
 * texture, told apart by isTexture, and a getter of the other kind treats it as unset.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Pellor {

// The name is looked up on the first call only; the static then holds the id for later calls.
int Material::kColor() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::kMainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::IdOf(std::string_view name) { return Shader::PropertyToID(name); }

Material::Material() : Material(Shader::Find("Default/Unlit")) {}

// A null shader is accepted and leaves the name alone. The test reads m_Shader because the
// parameter has already been moved from.
Material::Material(std::shared_ptr<Shader> shader) : m_Shader(std::move(shader)) {
    if (m_Shader) setName(m_Shader->name());
}

std::shared_ptr<Material> Material::Copy(const Material& source) {
    auto m = std::make_shared<Material>(source.m_Shader);
    // Replaces the shader's name, which the constructor has just given. The slots below are
    // copied, so later Set calls on one material leave the other alone, but the textures in them
    // are shared.
    m->setName(source.name());
    m->m_RenderQueue = source.m_RenderQueue;
    m->m_Properties = source.m_Properties;
    return m;
}

int Material::renderQueue() const {
    // Any negative value counts as unset, not just -1.
    if (m_RenderQueue >= 0) return m_RenderQueue;
    return m_Shader ? m_Shader->renderQueue() : 2000;
}

Material::Property* Material::Find(int id) {
    for (Property& p : m_Properties)
        if (p.id == id) return &p;
    return nullptr;
}
const Material::Property* Material::Find(int id) const {
    for (const Property& p : m_Properties)
        if (p.id == id) return &p;
    return nullptr;
}
// The reference holds only until the next Slot call that adds an entry, since the vector may then
// move its storage. Finish writing to one slot before asking for another.
Material::Property& Material::Slot(int id) {
    if (Property* p = Find(id)) return *p;
    m_Properties.push_back({id, {}, nullptr, false});
    return m_Properties.back();
}

bool Material::HasProperty(std::string_view name) const { return Find(IdOf(name)) != nullptr; }

void Material::SetColor(int id, Color c) {
    Property& p = Slot(id);
    p.value = {c.r, c.g, c.b, c.a};
    p.isTexture = false;
    // Lets go of a texture the slot held before, so the material does not keep it alive unused.
    p.texture.reset();
}

Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    if (!p || p->isTexture) return id == kColor() ? Color::white() : Color(0, 0, 0, 0);
    return {p->value.x, p->value.y, p->value.z, p->value.w};
}

// The float takes x and clears the rest: after SetFloat(id, 0.5), GetVector gives (0.5, 0, 0, 0).
void Material::SetFloat(int id, float v) { SetVector(id, {v, 0, 0, 0}); }

float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p && !p->isTexture ? p->value.x : 0.0f;
}

void Material::SetVector(int id, Vector4 v) {
    Property& p = Slot(id);
    p.value = v;
    p.isTexture = false;
    p.texture.reset();
}

Vector4 Material::GetVector(int id) const {
    Vector4 v;
    if (TryGetVector(id, v)) return v;
    return id == kColor() ? Vector4(1, 1, 1, 1) : Vector4();
}

bool Material::TryGetVector(int id, Vector4& out) const {
    const Property* p = Find(id);
    if (!p || p->isTexture) return false;
    out = p->value;
    return true;
}

void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    Property& p = Slot(id);
    p.texture = std::move(t);
    // Set even for a null texture, so HasProperty then answers true while GetTexture gives null.
    // The old vector stays in the slot, but the flag hides it from the vector getters.
    p.isTexture = true;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p && p->isTexture ? p->texture : nullptr;
}

Texture* Material::PeekTexture(int id) const {
    const Property* p = Find(id);
    return p && p->isTexture ? p->texture.get() : nullptr;
}

void Material::Describe(Class<Material>& c) {
    using M = Material;
    // The casts choose the by-name overloads; their by-id twins have the same names and would make
    // the pointers ambiguous.
    c.Property<&M::shader, &M::setShader>("shader")
        .Property<&M::renderQueue, &M::setRenderQueue>("renderQueue")
        .Property<&M::color, &M::setColor>("color")
        .Property<&M::mainTexture, &M::setMainTexture>("mainTexture")
        .Method<static_cast<bool (M::*)(std::string_view) const>(&M::HasProperty)>("HasProperty")
        .Method<static_cast<void (M::*)(std::string_view, Color)>(&M::SetColor)>("SetColor")
        .Method<static_cast<Color (M::*)(std::string_view) const>(&M::GetColor)>("GetColor")
        .Method<static_cast<void (M::*)(std::string_view, float)>(&M::SetFloat)>("SetFloat")
        .Method<static_cast<float (M::*)(std::string_view) const>(&M::GetFloat)>("GetFloat")
        .Method<static_cast<void (M::*)(std::string_view, Vector4)>(&M::SetVector)>("SetVector")
        .Method<static_cast<Vector4 (M::*)(std::string_view) const>(&M::GetVector)>("GetVector")
        .Method<static_cast<void (M::*)(std::string_view, std::shared_ptr<Texture>)>(&M::SetTexture)>("SetTexture")
        .Method<static_cast<std::shared_ptr<Texture> (M::*)(std::string_view) const>(&M::GetTexture)>("GetTexture");
}
PELLOR_DEFINE_CLASS(Material)

}  // namespace Pellor
