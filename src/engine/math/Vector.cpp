/*
 * Does the longer arithmetic behind the engine's vectors, rotations, colours, matrices and scalar
 * helpers. The functions keep no state of their own; SmoothDamp carries its speed from step to
 * step in the caller's variable. Several degenerate inputs get a fixed answer (zero vector,
 * identity, zero matrix), and the quaternion builders rely on that by comparing a normalised
 * vector with exact zero. Euler, eulerAngles and TRS share one rotation convention, so a change of
 * order or sign in one must be made in the others.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <limits>

namespace Pellor {

Vector2 Vector2::normalized() const {
    // The comparison is written so that a NaN length also fails it and gives zero.
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    // One root of the product of squared lengths gives the product of the lengths, so neither
    // input has to be normalised. For (1, 0, 0) and (0, 2, 0) it is sqrt(1 * 4) = 2, the dot
    // product is 0, and the angle is 90.
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    // Rounding can push the quotient just past 1 for parallel vectors, where acos would return
    // NaN.
    float c = std::clamp(Dot(from, to) / d, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    // Dividing by the squared length lets n have any length: v = (1, 2, 0) with n = (0, 2, 0)
    // gives 4 / 4 = 1 and leaves (1, 0, 0). A zero normal defines no plane, so v comes back
    // unchanged.
    float sq = n.sqrMagnitude();
    if (sq < Mathf::Epsilon) return v;
    return v - n * (Dot(v, n) / sq);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning target itself makes the last step land exactly, with no rounding left over. The m
    // == 0 test matters for a negative maxDelta, which would otherwise reach the division by zero.
    if (m <= maxDelta || m == 0) return target;
    return current + d / m * maxDelta;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The product applies b first and then a, so (a * b) * v equals a * (b * v) for unit quaternions.
// Swapping the operands gives a different rotation in general.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit q and does not normalise it; another length would distort the vector as well as
// turn it. A quarter turn about y, (0, 0.707, 0, 0.707), takes (0, 0, 1) to (1, 0, 0).
Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 u{q.x, q.y, q.z};
    // The doubled cross product is shared by both terms of the formula, so it is worked out once.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

static Quaternion AxisRotation(float radians, int axis) {
    float s = std::sin(radians * 0.5f), c = std::cos(radians * 0.5f);
    Quaternion q{0, 0, 0, c};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

Quaternion Quaternion::Euler(Vector3 d) {
    // Applied about z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = AxisRotation(d.x * Mathf::Deg2Rad, 0);
    Quaternion qy = AxisRotation(d.y * Mathf::Deg2Rad, 1);
    Quaternion qz = AxisRotation(d.z * Mathf::Deg2Rad, 2);
    // The rightmost factor acts first, so this order of multiplication is what sets the order of
    // the turns.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // An axis too short to have a direction normalises to exact zero, and the result is then no
    // rotation at all.
    if (n == Vector3::zero()) return identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length holds no usable rotation, and dividing by it would blow up
    // its rounding errors.
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Turns three perpendicular unit axes into a quaternion. Each branch takes the root for one
// component that is large enough, with s being four times that component, and divides the others
// by s; a fixed choice would divide by nearly zero for some rotations. Identity has trace 3, so s
// = 4 and w = 1. A half turn about y has trace -1 and m11 = 1, so the third branch gives s = 4 and
// y = 1.
static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns are the rotated x, y and z axes.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    // The order up x forward gives +x for up = +y and forward = +z; the reverse order would mirror
    // the basis.
    Vector3 r = Vector3::Cross(up, f).normalized();
    // A zero `up` ends here too. The helper axis is x unless f lies close to x, then z, so the
    // cross product cannot vanish.
    if (r == Vector3::zero()) {
        // Looking straight along `up`: any right axis perpendicular to f will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f).normalized();
        // A second cross product turns the axis a quarter turn about f, and it stays
        // perpendicular. For f = (0, 1, 0) the first gives (0, 0, 1), this one (-1, 0, 0), and the
        // final up axis is (0, 0, 1).
        r = Vector3::Cross(r, f).normalized();
        if (r == Vector3::zero()) r = Vector3::right();
    }
    // f and r are perpendicular unit vectors, so their product is already of unit length.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::Dot(a, b);
    // Directions within about 0.08 degrees of each other count as equal and give no turn.
    if (d > 0.999999f) return identity();
    // Opposite directions leave both the cross product and 1 + d near zero, so they name no axis.
    // Any axis perpendicular to a serves for the half turn; x is crossed first, and y when a
    // itself lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // sin and 1 + cos of an angle stand in the same ratio as sin and cos of its half, so
    // normalising gives the half-angle quaternion without trigonometry. From +z to +x: c = (0, 1,
    // 0) and w = 1, which becomes (0, 0.707, 0, 0.707), 90 degrees about y.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way round. The straight blend falls inside the unit sphere, hence the
    // normalising after it.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs sin(th) approaches 0 and the weights below would divide by it; over
    // so small an arc the straight blend is practically the same.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    // The weights keep the turning speed even over t. With th = 60 degrees and t = 0.5 both are
    // sin 30 / sin 60 = 0.577.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation, and the cap at 1 keeps acos
    // from returning NaN.
    float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // The dot product is the cosine of half the angle between the rotations, hence the doubling.
    // Angles below roughly 0.16 degrees read as exactly 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

// fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become 270.
static float Wrap360(float deg) {
    float v = std::fmod(deg, 360.0f);
    if (v < 0) v += 360.0f;
    if (v >= 360.0f) v = 0;  // rounding of a tiny negative angle
    return v;
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix elements below hold only for a unit quaternion.
    Quaternion q = normalized();
    // Rotation matrix elements of R = Ry * Rx * Rz.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // In this order of turns m12 is -sin(x). asin answers only within -90..90, so the angles read
    // back may differ from those given to Euler while meaning the same rotation: (100, 0, 0) comes
    // back as about (80, 180, 180).
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The four elements read here all carry a factor cos(x), which fades to nothing as the pitch
    // nears 90 degrees; the ratios would then be mostly rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the heading.
        y = std::atan2(-m20, m00);
        // At the pole heading and roll turn about the same line, so only their combination can be
        // recovered and it goes into y.
        z = 0;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color32 Color32::FromColor(Color c) {
    // Clamping first keeps the value within a byte, so the cast cannot wrap. A NaN channel passes
    // the clamp but becomes 0 in RoundToInt.
    auto ch = [](float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Scales first, then rotates, then translates. Each of the first three columns is a rotated axis
// times its own scale factor, and the fourth is the position.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Quaternion q = r.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Starts as identity, which supplies the bottom row (0, 0, 0, 1) that is not written below.
    Matrix4x4 M;
    M.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    M.at(1, 0) = (2 * (xy + wz)) * s.x;
    M.at(2, 0) = (2 * (xz - wy)) * s.x;
    M.at(0, 1) = (2 * (xy - wz)) * s.y;
    M.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    M.at(2, 1) = (2 * (yz + wx)) * s.y;
    M.at(0, 2) = (2 * (xz + wy)) * s.z;
    M.at(1, 2) = (2 * (yz - wx)) * s.z;
    M.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    M.at(0, 3) = t.x;
    M.at(1, 3) = t.y;
    M.at(2, 3) = t.z;
    return M;
}

// Matrices act on column vectors, so a * b applies b first.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Leaves the bottom row out, which is exact for matrices such as those from TRS but drops any
// perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 r = MultiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A point with w = 0 has no finite image; its undivided coordinates are returned.
    return w != 0 ? r / w : r;
}

// The translation column is left out, so directions turn and scale but do not shift; the length is
// not restored.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double, so nearly singular matrices keep their precision.
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Reuses the cofactors already found to expand the determinant along the first column.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A new matrix is the identity, so it has to be cleared for a singular input to give all
    // zeros. Only an exact zero counts as singular.
    if (det == 0) {
        for (float& v : r.m) v = 0;
        return r;
    }
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

namespace Mathf {
// Both comparisons fail for NaN, which therefore passes through unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works with a above b: (10, 0, 2.5) gives -7.5 / -10 = 0.75. Equal ends would divide by
// zero, so they give 0.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// floor, unlike truncation, brings negative values into range too: -30 over 360 gives floor -1 and
// so 330. The clamp catches rounding past either end.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
    // One period is up and down again: length 3 and t = 4 give 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
    // From 10 to 350 the difference 340 exceeds 180 and becomes -20; from 350 to 10, -340 repeats
    // to 20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t^2 - 2t^3 has no slope at either end; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0)) return current;  // a paused frame: nothing moves, the velocity is kept
    // The floor on smoothTime keeps this division finite when it is 0 or negative.
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float x = omega * deltaTime;
    // A close approximation of exp(-x), good over the steps a frame makes.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    // Uses the incoming velocity through temp, so temp must be computed first. From 0 to 10 at
    // rest with smoothTime 1 and deltaTime 0.1: omega = 2, decay = 0.819, temp = -2, the velocity
    // becomes 3.28 and the value 0.17.
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // The two tests agree when the step began on one side of the target and ended on the other.
    // The speed is cleared there so that the next step does not carry on past it.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: 1000000 and 1000000.5 match, 0 and 1e-7 do not.
    // The Epsilon term lets two zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
template <typename I>
static I Saturate(double v) {
    // Casting NaN or an out-of-range value to an integer is undefined in C++, so these cases are
    // settled before the cast, which then drops the fraction toward zero.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    // The largest int64_t rounds up to 2^63 as a double, so >= is needed to stop that very value
    // from reaching the cast.
    if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}
int32_t ToInt(double v) { return Saturate<int32_t>(v); }
int64_t ToInt64(double v) { return Saturate<int64_t>(v); }
uint32_t ToUInt(double v) { return Saturate<uint32_t>(v); }
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt(float v) { return ToInt(std::nearbyint(v)); }
// Flooring before the conversion matters below zero: -0.5 gives -1, where ToInt alone would give
// 0.
int32_t FloorToInt(float v) { return ToInt(std::floor(v)); }
int32_t CeilToInt(float v) { return ToInt(std::ceil(v)); }
}  // namespace Mathf

}  // namespace Pellor
