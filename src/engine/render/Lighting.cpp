/*
 * Keeps one process-wide directional light and turns a surface normal into the colour it receives.
 * The setters write one shared settings object and Shade reads it on each call, so a change
 * reaches geometry shaded afterwards, not colours already worked out.
 */
#include "engine/render/Lighting.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Pellor::Lighting {

namespace {
struct Settings {
    // From above, a little from the left and from the viewer's side of the default camera.
    Vector3 direction = Vector3{0.3f, -0.8f, 0.5f}.normalized();
    Color color{0.75f, 0.75f, 0.75f, 1};
    Color ambient{0.35f, 0.35f, 0.35f, 1};
};
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace

Vector3 direction() { return S().direction; }
void setDirection(Vector3 d) {
    // A zero or non-finite direction leaves the previous one in force, so Shade can take the dot
    // product as a cosine.
    Vector3 n = d.normalized();
    if (n == Vector3::zero() || !std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return;
    S().direction = n;
}
Color color() { return S().color; }
void setColor(Color c) { S().color = c; }
Color ambient() { return S().ambient; }
void setAmbient(Color c) { S().ambient = c; }

bool IsLit(const Material* m) {
    // Looked up once, at the first call; after that a material is matched by shader pointer, not
    // by name.
    static const std::array<const Shader*, 6> lit = {Shader::Find("Default/Lit").get(),
                                                     Shader::Find("Default/LitDoubleSided").get(),
                                                     Shader::Find("Default/LitCutout").get(),
                                                     Shader::Find("Default/LitCutoutDoubleSided").get(),
                                                     Shader::Find("Default/LitTransparent").get(),
                                                     Shader::Find("Default/LitTransparentDoubleSided").get()};
    return m && std::find(lit.begin(), lit.end(), m->shader().get()) != lit.end();
}

Color Shade(Vector3 worldNormal) {
    const Settings& s = S();
    Vector3 n = worldNormal.normalized();
    // The direction points away from the light, hence the minus. With the default colours a face
    // square to the light sums to 0.35 + 0.75 = 1.1, cut to 1; one turned away gets 0.35.
    float d = std::max(0.0f, -Vector3::Dot(n, s.direction));
    Color c = s.ambient + s.color * d;
    return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1.0f};
}

}  // namespace Pellor::Lighting
