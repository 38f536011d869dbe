// MathX: the small geometric and numeric operations that character motion, projectiles,
// the scene camera, tweens, UI widgets and above all the scripts need: distances, angles and
// directions in the game's space (y up, x-z the ground, +z forward, degrees, a positive turn
// about y takes +z towards +x), smoothing, random points, component products, a text hash,
// bit flags and colours. Stateless; scripts see every operation without the VX_ prefix.
// Main thread: the smoothing reads the frame's delta time, and the random points draw from
// the engine's shared generator.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Varnix {

class MathX {
    PELLOR_INTERFACE(MathX)
public:
    using Vector2 = Pellor::Vector2;
    using Vector3 = Pellor::Vector3;
    using Vector4 = Pellor::Vector4;

    static float VX_Distance(Vector3 _from, Vector3 _to);
    static float VX_DistanceSquare(Vector3 _from, Vector3 _to);
    // In the ground plane: x and z only.
    static float VX_DistanceOfHorizontal(Vector3 _from, Vector3 _to);
    static float VX_DistanceOfVertical(Vector3 _from, Vector3 _to);
    // The point k from _to on the way to _from; _from itself when it is nearer than k.
    static Vector3 VX_InterPoint(Vector3 _from, Vector3 _to, float k);
    // target + unit(source - target) * distance (past source when the distance is longer).
    static Vector3 VX_DirectPoint(Vector3 source, Vector3 target, float distance);
    static Vector3 VX_Foward(Vector3 _from, Vector3 _to);

    // [0, 360).
    static float VX_NormalizeAngle(float value);
    // [0, 360), and 0 for angles within 0.000001 of 0.
    static float VX_NormalAngle(float angle);
    // |NormalAngle(a) - NormalAngle(b)|: not the shorter way round.
    static float VX_ClampNormalAngle(float angleA, float angleB);
    // The signed sum of the component differences, each component normalised first.
    static float VX_EulerGap(Vector3 _eularA, Vector3 _eularB);
    // The Euler angles of the rotation that turns +z to forward with +y kept up: x how far
    // it points below the horizontal, y its heading, z 0. Zero for a zero direction.
    static Vector3 VX_EulerAngle(Vector3 forward);
    static Vector3 VX_EulerAngle(Vector3 from, Vector3 to);
    // (0, -a, 0), a the unsigned angle between +z and the ground part of to - from.
    static Vector3 VX_HorizontalEular(Vector3 _from, Vector3 _to);
    // 0 to 180.
    static float VX_IncludedAngle(Vector3 _directionA, Vector3 _directionB);
    // Turned about the vertical axis by deg.
    static Vector3 VX_RotateForward(Vector3 forward, float deg);
    static Vector3 VX_DegForward(Vector3 forward, float deg);
    // unit(R * unit(forward)), R the rotation of the Euler angles (z, then x, then y).
    static Vector3 VX_RotateForward(Vector3 forward, Vector3 euler);

    // One critically damped smoothing step per component over the frame's scaled delta
    // time, without speed limit; vel is the caller's velocity, updated in place. A zero
    // time step leaves the value where it is.
    static Vector3 VX_SmoothDamp3(Vector3 current, Vector3 target, Vector3& vel, float smooth);
    // The same for angles, each going the shorter way round.
    static Vector3 VX_SmoothAngleDamp3(Vector3 current, Vector3 target, Vector3& vel, float smooth);
    // A random point in the sector of `rad` degrees about forward, between minRadius and
    // radius from position: the distance is drawn first, the angle second.
    static Vector3 VX_RandPointInRad(Vector3 position, Vector3 forward, float rad, float radius, float minRadius);

    // Strictly inside: a point on an edge is outside.
    static bool VX_CheckInRect(Vector2 _pos, Pellor::Rect _rect);
    // Always false.
    static bool VX_CheckInCube(Vector3 _pos, Vector3 minDiagonalA, Vector3 maxDiagonalB);
    static bool VX_VectorEquals(Vector2 a, Vector2 b);
    static bool VX_VectorEquals(Vector3 a, Vector3 b);
    // (x + y + z) / 3.
    static float VX_VectorScaleSize(Vector3 scale);
    static Vector2 VX_MulVector2(Vector2 a, Vector2 b);
    static Vector3 VX_MulVector3(Vector3 a, Vector3 b);
    static Vector4 VX_MulVector4(Vector4 a, Vector4 b);

    // A display width: 2 for each UTF-16 unit whose UTF-8 form takes three bytes or more,
    // 1 for the others; a character beyond the basic plane is two such units, so 4. An
    // invalid byte counts as the replacement character, 2.
    static int VX_GetStringByteLenUtf8(std::string_view param);
    // The first four bytes of the MD5 digest of the text, little-endian.
    static uint32_t VX_GetHashCode(std::string_view str);
    static int32_t VX_BitAdd(int32_t val, int32_t bit);
    // val XOR bit when val AND bit, as a signed number, is above 0; val otherwise.
    static int32_t VX_BitSub(int32_t val, int32_t bit);
    // A packed 0xRRGGBBAA value. Its low 32 bits count, so a script may write it either as
    // a signed 32-bit number or as the unsigned one (0xFF0000FF).
    static Pellor::Color VX_GetColor(int64_t v);
    // Hexadecimal "RRGGBBAA" text.
    static Pellor::Color VX_GetColor(std::string_view v);
};

}  // namespace Varnix
