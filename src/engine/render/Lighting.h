// Lighting: the one directional light that lit models see, and nothing else (no shadows).
// Models drawn with the "Default/Lit" shaders are shaded per vertex when their geometry is
// written: the batch carries colours, not normals, so lit and unlit pieces share the draw
// path. Process-wide settings, main thread.
#pragma once

#include "engine/math/Vector.h"

namespace Pellor {

class Material;

namespace Lighting {
// The direction the light travels, in world space (normalised when set; zero is refused).
Vector3 direction();
void setDirection(Vector3 d);
Color color();
void setColor(Color c);
// What faces turned away from the light still receive.
Color ambient();
void setAmbient(Color c);

// True for a material whose shader is one of the engine's lit shaders ("Default/Lit" and
// its cut-out, blended and double-sided forms).
bool IsLit(const Material* m);
// The light a surface of that world normal receives: ambient plus the light's colour by
// the cosine of the angle, alpha 1.
Color Shade(Vector3 worldNormal);
}  // namespace Lighting

}  // namespace Pellor
