// Material: a shader and the values of its properties, by name: colours, floats, vectors
// and textures ("_Color", "_MainTex"). A name the shader does not use is kept and
// harmless; reading a name never set gives the neutral value (white for "_Color", else
// zero or null). Renderers share materials, or own instances copied from them. Assets:
// held by shared pointers. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

class Shader;
class Texture;

class Material : public Object {
    PELLOR_CLASS(Material)
public:
    Material();  // of the engine's unlit shader
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy of another material: its shader, its values and its name.
    static std::shared_ptr<Material> Copy(const Material& source);

    const std::shared_ptr<Shader>& shader() const { return m_Shader; }
    void setShader(std::shared_ptr<Shader> s) { m_Shader = std::move(s); }
    // The shader's queue unless set (-1).
    int renderQueue() const;
    void setRenderQueue(int q) { m_RenderQueue = q; }

    Color color() const { return GetColor(kColor()); }
    void setColor(Color c) { SetColor(kColor(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTex()); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex(), std::move(t)); }

    bool HasProperty(std::string_view name) const;
    void SetColor(std::string_view name, Color c) { SetColor(IdOf(name), c); }
    Color GetColor(std::string_view name) const { return GetColor(IdOf(name)); }
    void SetFloat(std::string_view name, float v) { SetFloat(IdOf(name), v); }
    float GetFloat(std::string_view name) const { return GetFloat(IdOf(name)); }
    void SetVector(std::string_view name, Vector4 v) { SetVector(IdOf(name), v); }
    Vector4 GetVector(std::string_view name) const { return GetVector(IdOf(name)); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(IdOf(name), std::move(t)); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(IdOf(name)); }

    // The same by property id (Shader::PropertyToID), for the renderer and hot paths.
    void SetColor(int id, Color c);
    Color GetColor(int id) const;
    void SetFloat(int id, float v);
    float GetFloat(int id) const;
    void SetVector(int id, Vector4 v);
    Vector4 GetVector(int id) const;
    void SetTexture(int id, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(int id) const;
    // The texture without a reference count change: valid while the material holds it.
    Texture* PeekTexture(int id) const;
    bool TryGetVector(int id, Vector4& out) const;

    static int kColor();
    static int kMainTex();

private:
    static int IdOf(std::string_view name);
    struct Property {
        int id;
        Vector4 value;  // a colour as (r, g, b, a), a float in x
        std::shared_ptr<Texture> texture;
        bool isTexture;
    };
    Property* Find(int id);
    const Property* Find(int id) const;
    Property& Slot(int id);

    std::shared_ptr<Shader> m_Shader;
    int m_RenderQueue = -1;
    std::vector<Property> m_Properties;
};

}  // namespace Pellor
