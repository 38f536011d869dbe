/*
 * Computes distances, directions, angles, smoothing steps, random points, component products, text
 * measures and flags from values passed in. VX_NormalizeAngle and VX_NormalAngle both end in
 * Wrap360, and VX_ClampNormalAngle, VX_EulerGap and VX_EulerAngle build on them, so a change to
 * the wrapping reaches all of these. The smoothing functions keep no memory of their own: the
 * caller must hand in the same velocity variable on every step. Describe registers the functions
 * for scripts, with a cast wherever a name has two overloads.
 */
#include "core/math/MathX.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>

#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "core/util/Utf8.h"
#include "engine/math/Random.h"

namespace Varnix {

using Pellor::Quaternion;
using Pellor::Vector2;
using Pellor::Vector3;
using Pellor::Vector4;
using Pellor::Mathf::Rad2Deg;

namespace {

// fmod keeps the sign of the value; a tiny negative remainder plus 360 rounds to 360 in
// float, which is folded back to 0 so that no angle comes out as 360.
float Wrap360(float r) {
    // An fmod by 360 leaves a value strictly between -360 and 360, so one addition is enough: -90
    // becomes 270.
    if (r < 0) r += 360.0f;
    // Floats just below 360 lie about 0.00003 apart, so -0.000001 + 360 rounds to exactly 360 and
    // needs this fold.
    if (r >= 360.0f || r == 0) r = 0;  // also turns -0 into 0
    return r;
}

// One critically damped step (see VX_SmoothDamp3).
float DampStep(float c, float t, float& v, float smooth, float dt) {
    return Pellor::Mathf::SmoothDamp(c, t, v, smooth, dt);
}

}  // namespace

float MathX::VX_Distance(Vector3 _from, Vector3 _to) { return Vector3::Distance(_from, _to); }

// Without the square root, the result must be compared with a squared range: 25 for a range of 5.
float MathX::VX_DistanceSquare(Vector3 _from, Vector3 _to) { return (_from - _to).sqrMagnitude(); }

// Height plays no part: (0, 0, 0) and (3, 10, 4) are 5 apart.
float MathX::VX_DistanceOfHorizontal(Vector3 _from, Vector3 _to) {
    float dx = _from.x - _to.x, dz = _from.z - _to.z;
    return std::sqrt(dx * dx + dz * dz);
}

float MathX::VX_DistanceOfVertical(Vector3 _from, Vector3 _to) { return std::fabs(_from.y - _to.y); }

Vector3 MathX::VX_InterPoint(Vector3 _from, Vector3 _to, float k) {
    // With _from at (10, 0, 0), _to at the origin and k = 3, the result is (3, 0, 0). With k = 12
    // this test returns _from, so the point never lands beyond it.
    if (Vector3::Distance(_from, _to) < k) return _from;
    return _to + (_from - _to).normalized() * k;
}

// Unlike VX_InterPoint there is no distance test: source (2, 0, 0), target at the origin and
// distance 5 give (5, 0, 0), not the source.
Vector3 MathX::VX_DirectPoint(Vector3 source, Vector3 target, float distance) {
    return target + (source - target).normalized() * distance;
}

Vector3 MathX::VX_Foward(Vector3 _from, Vector3 _to) { return (_to - _from).normalized(); }

// 725 leaves a remainder of 5, and -90 is wrapped to 270.
float MathX::VX_NormalizeAngle(float value) { return Wrap360(std::fmod(value, 360.0f)); }

float MathX::VX_NormalAngle(float angle) {
    // The cutoff matters for tiny positive angles, which Wrap360 would return unchanged.
    if (std::fabs(angle) < 0.000001f) return 0;
    float r = std::fmod(std::fabs(angle), 360.0f);
    // The remainder is taken from the magnitude and the sign put back afterwards: -450 gives 90,
    // then -90, then 270.
    return Wrap360(angle < 0 ? -r : r);
}

float MathX::VX_ClampNormalAngle(float angleA, float angleB) {
    // Both angles are wrapped first and then simply subtracted, so 350 and 10 give 340, not 20.
    return std::fabs(VX_NormalAngle(angleA) - VX_NormalAngle(angleB));
}

float MathX::VX_EulerGap(Vector3 _eularA, Vector3 _eularB) {
    // The differences keep their signs and can cancel: +10 on x and -10 on y add up to 0. A sum of
    // 0 therefore does not prove the two rotations equal.
    return (VX_NormalizeAngle(_eularA.x) - VX_NormalizeAngle(_eularB.x)) +
           (VX_NormalizeAngle(_eularA.y) - VX_NormalizeAngle(_eularB.y)) +
           (VX_NormalizeAngle(_eularA.z) - VX_NormalizeAngle(_eularB.z));
}

Vector3 MathX::VX_EulerAngle(Vector3 forward) {
    // The limit is on the squared length, so vectors shorter than about 0.00001 count as having no
    // direction.
    if (forward.sqrMagnitude() < 1e-10f) return Vector3::zero();
    // Arc tangents need no clamping, unlike an arc cosine of a rounded dot product.
    float ground = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // y is negated because looking down is a positive pitch: (0, -1, 1) gives 45, while (0, 1, 1)
    // gives -45, returned as 315.
    float pitch = std::atan2(-forward.y, ground) * Rad2Deg;
    // x comes first so that the angle is measured from +z towards +x: (1, 0, 0) gives 90 and (-1,
    // 0, 0) gives -90, returned as 270.
    float heading = std::atan2(forward.x, forward.z) * Rad2Deg;
    return {VX_NormalizeAngle(pitch), VX_NormalizeAngle(heading), 0};
}

// Two equal points make a zero difference, which the length test in the other overload turns into
// a zero result.
Vector3 MathX::VX_EulerAngle(Vector3 from, Vector3 to) { return VX_EulerAngle(to - from); }

Vector3 MathX::VX_HorizontalEular(Vector3 _from, Vector3 _to) {
    Vector3 d = _to - _from;
    float a = Vector3::Angle(Vector3::forward(), Vector3{d.x, 0, d.z});
    // When a is 0, the subtraction gives +0, where a plain minus sign would give -0.
    return {0, 0.0f - a, 0};
}

float MathX::VX_IncludedAngle(Vector3 _directionA, Vector3 _directionB) {
    return Vector3::Angle(_directionA, _directionB);  // the cosine is clamped to [-1, 1]
}

Vector3 MathX::VX_RotateForward(Vector3 forward, float deg) {
    // The turn about the up axis keeps height and length: (0, 0, 2) turned by 90 becomes (2, 0,
    // 0), apart from rounding.
    return Quaternion::AngleAxis(deg, Vector3::up()) * forward;
}

Vector3 MathX::VX_DegForward(Vector3 forward, float deg) { return VX_RotateForward(forward, deg); }

Vector3 MathX::VX_RotateForward(Vector3 forward, Vector3 euler) {
    // The first normalisation takes the length of forward out of the result, and the second
    // removes the rounding error the rotation adds.
    return (Quaternion::Euler(euler) * forward.normalized()).normalized();
}

Vector3 MathX::VX_SmoothDamp3(Vector3 current, Vector3 target, Vector3& vel, float smooth) {
    // Read once, so that all three components advance by the same time step.
    float dt = GTime::DeltaTime();
    return {DampStep(current.x, target.x, vel.x, smooth, dt), DampStep(current.y, target.y, vel.y, smooth, dt),
            DampStep(current.z, target.z, vel.z, smooth, dt)};
}

Vector3 MathX::VX_SmoothAngleDamp3(Vector3 current, Vector3 target, Vector3& vel, float smooth) {
    using Pellor::Mathf::DeltaAngle;
    // The target is moved to the equivalent angle nearest to current: from 350 towards 10 the
    // difference is +20, so the step aims at 370 and passes through 360. The result is not wrapped
    // back and can leave the 0 to 360 range.
    Vector3 nearest{current.x + DeltaAngle(current.x, target.x), current.y + DeltaAngle(current.y, target.y),
                    current.z + DeltaAngle(current.z, target.z)};
    return VX_SmoothDamp3(current, nearest, vel, smooth);
}

Vector3 MathX::VX_RandPointInRad(Vector3 position, Vector3 forward, float rad, float radius, float minRadius) {
    // The two draws stand in separate statements to fix their order. Inside one expression C++
    // could evaluate them either way round, and the same generator state could then give a
    // different point.
    float d = Pellor::Random::Range(minRadius, radius);
    // The sector is centred on forward: a rad of 90 allows turns from -45 to 45 degrees.
    float angle = Pellor::Random::Range(-rad / 2, rad / 2);
    // The direction is brought to unit length, so d alone sets the distance from position,
    // whatever the length of forward.
    return position + VX_RotateForward(forward, angle).normalized() * d;
}

bool MathX::VX_CheckInRect(Vector2 _pos, Pellor::Rect _rect) {
    // Both bounds are strict, so a rect whose width or height is zero or negative contains no
    // point.
    return _pos.x > _rect.x && _pos.x < _rect.x + _rect.width && _pos.y > _rect.y && _pos.y < _rect.y + _rect.height;
}

bool MathX::VX_CheckInCube(Vector3, Vector3, Vector3) { return false; }

// An exact comparison without tolerance: values that differ in the last bit are unequal, and a NaN
// component makes a vector unequal even to itself.
bool MathX::VX_VectorEquals(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

bool MathX::VX_VectorEquals(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

float MathX::VX_VectorScaleSize(Vector3 scale) { return (scale.x + scale.y + scale.z) / 3.0f; }

Vector2 MathX::VX_MulVector2(Vector2 a, Vector2 b) { return Vector2::Scale(a, b); }

Vector3 MathX::VX_MulVector3(Vector3 a, Vector3 b) { return Vector3::Scale(a, b); }

Vector4 MathX::VX_MulVector4(Vector4 a, Vector4 b) { return Vector4::Scale(a, b); }

int MathX::VX_GetStringByteLenUtf8(std::string_view param) {
    int width = 0;
    // The index moves by whole characters, so the loop ends only if Utf8::CharLength returns at
    // least 1. A text of one ASCII letter, one two-byte character and one three-byte character
    // measures 1 + 1 + 2 = 4.
    for (size_t i = 0; i < param.size();) {
        size_t n = Utf8::CharLength(param, i);
        if (!Utf8::IsValidChar(param, i, n))
            width += 2;  // read as U+FFFD, three bytes
        else
            width += n <= 2 ? 1 : (n == 3 ? 2 : 4);
        i += n;
    }
    return width;
}

uint32_t MathX::VX_GetHashCode(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // EVP_Digest returns 1 on success; a failed digest gives the hash 0.
    if (EVP_Digest(str.data(), str.size(), digest, &len, EVP_md5(), nullptr) != 1 || len < 4) return 0;
    // Each byte is widened before the shift, because a byte promoted to int could overflow when
    // shifted by 24. Building the number from shifts gives the same hash on every byte order: 01
    // 02 03 04 becomes 0x04030201.
    return static_cast<uint32_t>(digest[0]) | (static_cast<uint32_t>(digest[1]) << 8) |
           (static_cast<uint32_t>(digest[2]) << 16) | (static_cast<uint32_t>(digest[3]) << 24);
}

// Flags already set stay set: 5 with 1 gives 5, not 6.
int32_t MathX::VX_BitAdd(int32_t val, int32_t bit) { return val | bit; }

// For a single flag below the sign bit, the XOR clears it when present: 7 without 2 gives 5. When
// the flag is absent, as with 5 and 2, the value is returned unchanged.
int32_t MathX::VX_BitSub(int32_t val, int32_t bit) { return (val & bit) > 0 ? val ^ bit : val; }

Pellor::Color MathX::VX_GetColor(int64_t v) {
    // Narrowing through uint32_t keeps the low 32 bits, so 4278190335 and -16776961 both arrive as
    // 0xFF0000FF.
    return GHelper::VX_IntToColor(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

Pellor::Color MathX::VX_GetColor(std::string_view v) { return GHelper::VX_ParseStringToColor(v); }

// ---- description -------------------------------------------------------------------------

void MathX::Describe(Pellor::Class<MathX>& c) {
    using V2 = Vector2;
    using V3 = Vector3;
    // The quoted names are the ones scripts call, spelling included, so changing one breaks the
    // scripts that use it. The casts pick one overload each, since the address of an overloaded
    // function is ambiguous by itself.
    c.Module("Varnix")
        .Method<&MathX::VX_Distance>("Distance")
        .Method<&MathX::VX_DistanceSquare>("DistanceSquare")
        .Method<&MathX::VX_DistanceOfHorizontal>("DistanceOfHorizontal")
        .Method<&MathX::VX_DistanceOfVertical>("DistanceOfVertical")
        .Method<&MathX::VX_InterPoint>("InterPoint")
        .Method<&MathX::VX_DirectPoint>("DirectPoint")
        .Method<&MathX::VX_Foward>("Foward")
        .Method<&MathX::VX_NormalizeAngle>("NormalizeAngle")
        .Method<&MathX::VX_NormalAngle>("NormalAngle")
        .Method<&MathX::VX_ClampNormalAngle>("ClampNormalAngle")
        .Method<&MathX::VX_EulerGap>("EulerGap")
        .Method<static_cast<V3 (*)(V3)>(&MathX::VX_EulerAngle)>("EulerAngle")
        .Method<static_cast<V3 (*)(V3, V3)>(&MathX::VX_EulerAngle)>("EulerAngle")
        .Method<&MathX::VX_HorizontalEular>("HorizontalEular")
        .Method<&MathX::VX_IncludedAngle>("IncludedAngle")
        .Method<static_cast<V3 (*)(V3, float)>(&MathX::VX_RotateForward)>("RotateForward")
        .Method<static_cast<V3 (*)(V3, V3)>(&MathX::VX_RotateForward)>("RotateForward")
        .Method<&MathX::VX_DegForward>("DegForward")
        .Method<&MathX::VX_SmoothDamp3>("SmoothDamp3")
        .Method<&MathX::VX_SmoothAngleDamp3>("SmoothAngleDamp3")
        .Method<&MathX::VX_RandPointInRad>("RandPointInRad")
        .Method<&MathX::VX_CheckInRect>("CheckInRect")
        .Method<&MathX::VX_CheckInCube>("CheckInCube")
        .Method<static_cast<bool (*)(V2, V2)>(&MathX::VX_VectorEquals)>("VectorEquals")
        .Method<static_cast<bool (*)(V3, V3)>(&MathX::VX_VectorEquals)>("VectorEquals")
        .Method<&MathX::VX_VectorScaleSize>("VectorScaleSize")
        .Method<&MathX::VX_MulVector2>("MulVector2")
        .Method<&MathX::VX_MulVector3>("MulVector3")
        .Method<&MathX::VX_MulVector4>("MulVector4")
        .Method<&MathX::VX_GetStringByteLenUtf8>("GetStringByteLenUtf8")
        .Method<&MathX::VX_GetHashCode>("GetHashCode")
        .Method<&MathX::VX_BitAdd>("BitAdd")
        .Method<&MathX::VX_BitSub>("BitSub")
        .Method<static_cast<Pellor::Color (*)(int64_t)>(&MathX::VX_GetColor)>("GetColor")
        .Method<static_cast<Pellor::Color (*)(std::string_view)>(&MathX::VX_GetColor)>("GetColor");
}
PELLOR_DEFINE_CLASS(MathX)

}  // namespace Varnix
