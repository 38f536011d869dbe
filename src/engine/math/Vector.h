// Value types of the engine's space: left-handed, y up, +z forward, angles in degrees.
// Plain structs of 32-bit floats; game arithmetic is done in float, as written.
#pragma once

#include <cmath>
#include <cstdint>

namespace Pellor {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Index 0 is x and any other index gives y, so no index reaches outside the struct.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    // Does not check s: a zero divisor gives infinities or NaN, which is why normalized tests the
    // length first.
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Exact comparison with no tolerance; a vector holding NaN is not even equal to itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared as
    // well.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // t is clamped to 0..1, so the result stays between the two ends.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    // z may be left out, so a pair of numbers also makes a point in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit: a Vector2 can be passed wherever a Vector3 is expected, with z = 0. The way
    // back loses z and so has to be asked for with a cast.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    explicit constexpr operator Vector2() const { return {x, y}; }
    // 0 is x, 1 is y, and every other index gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Exact on each component. The quaternion builders compare with zero() this way, which works
    // because normalized returns exact zeros for a vector that is too short.
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector of length 1e-5 or less normalises to zero.
    Vector3 normalized() const;
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. right x up gives forward, (0,
    // 0, 1); swapping the operands flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // t outside 0..1 carries on along the line: from 0 to 10, t = 1.5 gives 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Angle(Vector3 from, Vector3 to);  // 0..180 degrees
    // n must have unit length, since its length enters the result squared. d = (1, -1, 0) on n =
    // (0, 1, 0) has dot product -1 and gives (1, 1, 0).
    static Vector3 Reflect(Vector3 d, Vector3 n) { return d - n * (2.0f * Dot(n, d)); }
    // Removes the part of v along n; n may have any length.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 n);
    // Steps at most maxDelta in a straight line and stops on the target; a negative maxDelta moves
    // away from it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    // Min and Max work on each component separately, so the result can be a corner that is neither
    // input. Bounds::Encapsulate builds its new corners with them.
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // 0, 1 and 2 are x, y and z; every other index gives w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
};

// A rotation, with the vector part in x, y, z and the scalar part in w. The default w = 1 makes a
// new value the identity. Rotating a vector and Inverse expect unit length, which plain component
// construction does not ensure.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Euler angles in degrees, applied about z, then x, then y.
    static Quaternion Euler(Vector3 degrees);
    // The arguments are listed x, y, z although the turn about z is applied first.
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // The axis may have any length; one too short to normalise gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The rotation that turns +z to forward, keeping up as close to `up` as it can.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The shortest turn that takes one direction to the other; the lengths are ignored, and a zero
    // vector on either side gives the identity.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Only negates the vector part, which is the true inverse for a unit quaternion alone.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Blends at an even turning speed, where Lerp is cheaper but turns faster midway. Both take
    // the shorter way round and clamp t.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // For unit quaternions this is the cosine of half the angle between them, up to sign; a
    // negative value means that they lie on opposite sides of the sphere.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    Quaternion normalized() const;
    // Euler angles read back, each in [0, 360).
    Vector3 eulerAngles() const;
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Compares components, so q and -q differ here although they are the same rotation; Angle
    // treats them as equal.
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

// Channels are plain floats and are not clamped, so sums and products may leave 0..1 until
// Color32::FromColor clamps them. The default is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr Color operator*(Color c, Color d) { return {c.r * d.r, c.g * d.g, c.b * d.b, c.a * d.a}; }
    // Scales alpha together with the colour: white times 0.5 is also half transparent.
    friend constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator+(Color c, Color d) { return {c.r + d.r, c.g + d.g, c.b + d.b, c.a + d.a}; }
    // Alpha is subtracted as well, so the difference of two opaque colours has alpha 0.
    friend constexpr Color operator-(Color c, Color d) { return {c.r - d.r, c.g - d.g, c.b - d.b, c.a - d.a}; }
    friend constexpr bool operator==(Color c, Color d) { return c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a; }
    static Color Lerp(Color a, Color b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not the pure (1, 1, 0): in bytes this is 255, 235, 4.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// The same colour with one byte per channel, opaque black by default.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(Color32 c, Color32 d) {
        return c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a;
    }
    // FromColor rounds to the nearest byte, so converting there and back gives the same Color32.
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 FromColor(Color c);
};

// A corner and a size. Nothing stops the size from being negative, and xMax then lies left of x.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The low edges are inside and the high edges outside, so rectangles that share an edge do not
    // both claim a point on it. (0, 0, 10, 10) holds (0, 0) but not (10, 5), and a zero width or
    // height holds nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend constexpr bool operator==(Rect a, Rect b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Column-major 4x4 matrix: m[column * 4 + row].
struct Matrix4x4 {
    // The identity by default. With columns stored one after another, the translation sits in
    // m[12], m[13] and m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 identity() { return {}; }
    // Builds the matrix that takes p to t + r * (s * p), with s multiplied per component; r is
    // normalised first.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Takes the row first, although storage runs by column: at(0, 3) is m[12]. The indices are not
    // checked.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Vector3 MultiplyPoint(Vector3 p) const;  // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // For directions and offsets: the translation is ignored.
    Vector3 MultiplyVector(Vector3 v) const;
    // A matrix whose determinant is exactly 0 gives all zeros, not the identity.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

// Float helpers with the engine's conventions.
namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the rounding step near 1: adding it to 1 changes nothing. It
// serves as a guard against zero, not as a general tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// The inverse of Lerp: how far v lies from a to b, clamped to 0..1.
float InverseLerp(float a, float b, float v);
// Wraps t into 0..length for a positive length; rounding can make the result exactly length, so do
// not use it unchecked as an index below length.
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference, (-180, 180]
// Lands exactly on the target once it is within maxDelta; from 0 to 10 with maxDelta 3 the steps
// are 3, 6, 9, 10.
float MoveTowards(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
// One step of a critically damped spring from `current` toward `target` that takes about
// `smoothTime` seconds; `velocity` carries over between steps. It never passes the target
// (reaching it stops there), and a step of no time moves nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
// The tolerance is relative, so it is very tight near zero; compare with an absolute limit there
// if small noise is expected.
bool Approximately(float a, float b);
// Float-to-integer conversions saturate, and NaN gives 0.
int32_t ToInt(double v);
int64_t ToInt64(double v);
// Negative values give 0 instead of wrapping round.
uint32_t ToUInt(double v);
int32_t RoundToInt(float v);
int32_t FloorToInt(float v);
int32_t CeilToInt(float v);
}  // namespace Mathf

}  // namespace Pellor
