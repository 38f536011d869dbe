/*
 * Turns lists of points into camera-facing triangle strips. Both renderers reduce their points to
 * position, width, colour and a 0 to 1 place along the strip, gathered in one scratch list, and
 * WriteStrip appends the result to the batch. A line measures that place by distance along its
 * points, a trail by the age of each point. LateUpdate feeds the trail: it drops old points, then
 * samples the transform, and the drawing methods only read what it left. Both draw a single piece,
 * and only with two points or more.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Pellor {

namespace {

struct StripPoint {
    Vector3 position;
    float width;
    Color color;
    float u;  // 0 at the start of the strip, 1 at its end
};

// The strip through the points, its width across the direction of travel and across the
// line of sight of the camera being drawn (the z axis without one). `closed`: the last
// point repeats the first and the join there is smooth. Each point gives a bottom and a
// top vertex; each segment two clockwise triangles, so the front faces the camera.
void WriteStrip(const std::vector<StripPoint>& pts, bool closed, Batch& out) {
    size_t n = pts.size();
    if (n < 2) return;
    const Camera* cam = Graphics::DrawingCamera();
    const Transform* camTransform = cam ? cam->transform() : nullptr;
    bool orthographic = !camTransform || cam->orthographic();
    Vector3 eye = camTransform ? camTransform->position() : Vector3{};
    Vector3 forward = camTransform ? camTransform->forward() : Vector3::forward();
    // Where the direction of travel runs along the line of sight, the last good side is kept.
    Vector3 side = camTransform ? camTransform->up() : Vector3::up();
    // Three entries are the least that can close, since the last one repeats the first.
    closed = closed && n >= 3;
    // The batch may already hold other pieces, so indices count from where this strip's vertices
    // begin.
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const StripPoint& p = pts[i];
        // A closed strip looks past its repeated point. A square has five entries: entries 0 and 4
        // both take 3 as previous and 1 as next, so they get the same direction and their edges
        // meet.
        size_t prev = i > 0 ? i - 1 : (closed ? n - 2 : 0);
        size_t next = i + 1 < n ? i + 1 : (closed ? 1 : n - 1);
        // Inner points use the line between both neighbours, which turns the strip evenly at a
        // corner; the ends of an open strip use their one segment.
        Vector3 travel = pts[next].position - pts[prev].position;
        Vector3 sight = orthographic ? forward : p.position - eye;
        // The order of the operands decides which side is the top: looking along +z and travelling
        // along +x gives +y. Swapping them would turn the triangles' front away from the camera.
        Vector3 across = Vector3::Cross(sight, travel);
        float length = across.magnitude();
        // Repeated points or travel along the line of sight give a cross product near zero, which
        // can't be normalised; the point then takes the side of the one before it.
        if (length > 1e-12f && std::isfinite(length)) side = across / length;
        Vector3 half = side * (p.width * 0.5f);
        Color32 c = Color32::FromColor(p.color);
        out.vertices.push_back({p.position - half, {p.u, 0}, c});
        out.vertices.push_back({p.position + half, {p.u, 1}, c});
    }
    // Vertices come in pairs, bottom then top, so point i starts at base + 2i. With base 10,
    // segment 1 joins 12, 13 to 14, 15 as triangles 12, 13, 15 and 15, 14, 12.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        for (uint32_t v : {b0, t0, t1, t1, b1, b0}) out.indices.push_back(v);
    }
}

// Scratch shared by every strip drawn on this thread (the draw stage runs on the main one).
std::vector<StripPoint>& Scratch() {
    // Clearing keeps the capacity, so strips no longer than earlier ones need no new memory. The
    // next call empties the list, so a caller must finish with it first.
    thread_local std::vector<StripPoint> pts;
    pts.clear();
    return pts;
}

// Only the first material slot is used. On false the two outputs are left untouched.
bool FirstPiece(const std::vector<std::shared_ptr<Material>>& materials, Material*& material, Texture*& texture) {
    if (materials.empty() || !materials[0]) return false;
    material = materials[0].get();
    texture = material->PeekTexture(Material::kMainTex());
    return true;
}

Bounds StripBounds(const std::vector<Vector3>& points, float halfWidth) {
    if (points.empty()) return {};
    // Seeded with the first point, so the origin is not pulled into the box.
    Bounds b(points[0], {});
    for (const Vector3& p : points) b.Encapsulate(p);
    // Padded on all three axes, because the side the width spreads to depends on the camera. A
    // non-finite width adds nothing.
    float h = std::isfinite(halfWidth) ? std::fabs(halfWidth) : 0.0f;
    b.extents += Vector3{h, h, h};
    return b;
}

}  // namespace

// ---- LineRenderer ---------------------------------------------------------------------------------

std::shared_ptr<Material> LineRenderer::DefaultMaterial() {
    // Made at the first call and then kept; a change to it shows on every renderer still using it.
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Default/Particle"));
        mat->setName("Default-Line");
        return mat;
    }();
    return m;
}

LineRenderer::LineRenderer() { m_Materials.push_back(DefaultMaterial()); }

void LineRenderer::setPositionCount(int count) {
    // Clamped before the cast: a negative count would otherwise become a huge size. -5 empties the
    // line.
    m_Positions.resize(static_cast<size_t>(std::clamp(count, 0, kMaxPositions)), Vector3{});
}

void LineRenderer::SetPosition(int index, Vector3 point) {
    if (index < 0 || index >= positionCount()) return;
    m_Positions[static_cast<size_t>(index)] = point;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return m_Positions[static_cast<size_t>(index)];
}

// A longer list loses its tail; the first kMaxPositions points stay.
void LineRenderer::SetPositions(std::vector<Vector3> points) {
    if (points.size() > static_cast<size_t>(kMaxPositions)) points.resize(static_cast<size_t>(kMaxPositions));
    m_Positions = std::move(points);
}

// The index is not checked here, so callers keep it below the point count. Without a transform
// local points are taken as they are.
Vector3 LineRenderer::WorldPoint(size_t i) const {
    const Transform* t = transform();
    if (m_UseWorldSpace || !t) return m_Positions[i];
    return t->TransformPoint(m_Positions[i]);
}

// Worked out afresh on each call, so local points follow the transform with nothing to invalidate.
Bounds LineRenderer::bounds() const {
    std::vector<Vector3> world(m_Positions.size());
    for (size_t i = 0; i < world.size(); ++i) world[i] = WorldPoint(i);
    return StripBounds(world, std::max(m_StartWidth, m_EndWidth) * 0.5f);
}

// A single point has no direction to build a strip from, so it counts as nothing to draw.
int LineRenderer::PieceCount() const { return m_Positions.size() >= 2 ? 1 : 0; }

bool LineRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    return index == 0 && m_Positions.size() >= 2 && FirstPiece(m_Materials, material, texture);
}

void LineRenderer::WriteGeometry(int, Batch& out) const {
    size_t n = m_Positions.size();
    if (n < 2) return;
    // Two points can't loop: the way back would lie on top of the way out.
    bool closed = m_Loop && n >= 3;
    std::vector<StripPoint>& pts = Scratch();
    float total = 0;
    // A loop runs one step further and i % n wraps to point 0, so the closing segment is measured
    // and drawn too.
    for (size_t i = 0; i < n + (closed ? 1 : 0); ++i) {
        Vector3 p = WorldPoint(i % n);
        // For now the last field holds the distance so far; the total is known only after this
        // pass, and the next loop turns it into a fraction.
        if (i > 0) total += Vector3::Distance(pts.back().position, p);
        pts.push_back({p, 0, {}, total});
    }
    // Widths and colours go by the distance along the line (by point where it has no length).
    bool byLength = total > 0 && std::isfinite(total);
    for (size_t i = 0; i < pts.size(); ++i) {
        // Points at x = 0, 1 and 4 give 0, 0.25 and 1, so widths from 1 to 3 make the middle one
        // 1.5. Three points on one spot give 0, 0.5 and 1. There are at least two entries, so the
        // divisor is not zero.
        float u = byLength ? pts[i].u / total : static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        pts[i].u = u;
        pts[i].width = Mathf::LerpUnclamped(m_StartWidth, m_EndWidth, u);
        pts[i].color = Color::Lerp(m_StartColor, m_EndColor, u);
    }
    WriteStrip(pts, closed, out);
}

// ---- TrailRenderer --------------------------------------------------------------------------------

TrailRenderer::TrailRenderer() { m_Materials.push_back(LineRenderer::DefaultMaterial()); }

void TrailRenderer::Clear() {
    m_Points.clear();
    // The head goes too, or the old place would still count as a point.
    m_HasHead = false;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A reused object starts a new trail where it appears, not a streak from where it was.
    Clear();
}

void TrailRenderer::Expire() {
    double now = Time::time;
    // Written as a negation so that a NaN time also empties the trail. Below, points are stored
    // oldest first, so the loop can stop at the first one young enough; one exactly m_Time old
    // stays.
    if (!(m_Time > 0)) {
        m_Points.clear();
        return;
    }
    while (!m_Points.empty() && now - m_Points.front().time > m_Time) m_Points.pop_front();
}

void TrailRenderer::LateUpdate() {
    // Runs before the emitting test, so a trail that has stopped emitting still fades away.
    Expire();
    const Transform* t = transform();
    if (!m_Emitting || !t || !(m_Time > 0)) {
        // Without a head the strip ends at the last kept point and no longer reaches to the
        // transform.
        m_HasHead = false;
        return;
    }
    Point here{t->position(), Time::time};
    // A negative or non-finite distance counts as 0, which keeps a point on every update, even
    // when standing still.
    float minDistance = std::isfinite(m_MinVertexDistance) ? std::max(m_MinVertexDistance, 0.0f) : 0.0f;
    // Measured from the last kept point, not from the last frame, so slow movement adds up: at
    // 0.04 a frame and the default 0.1, a point is kept every third frame.
    if (m_Points.empty() || Vector3::Distance(m_Points.back().position, here.position) >= minDistance) {
        m_Points.push_back(here);
        while (m_Points.size() > static_cast<size_t>(kMaxPoints)) m_Points.pop_front();
    }
    // Set whether or not a point was kept, so the strip reaches the transform between kept points.
    m_Head = here;
    m_HasHead = true;
}

int TrailRenderer::positionCount() const {
    size_t n = m_Points.size();
    // A head on the same spot as the newest point is not counted, as it would only add a segment
    // of no length.
    if (m_HasHead && (m_Points.empty() || !(m_Points.back().position == m_Head.position))) ++n;
    return static_cast<int>(n);
}

Bounds TrailRenderer::bounds() const {
    std::vector<Vector3> pts;
    for (const Point& p : m_Points) pts.push_back(p.position);
    // A head that repeats the newest point does no harm here: it can't enlarge the box.
    if (m_HasHead) pts.push_back(m_Head.position);
    return StripBounds(pts, std::max(m_StartWidth, m_EndWidth) * 0.5f);
}

int TrailRenderer::PieceCount() const { return positionCount() >= 2 ? 1 : 0; }

bool TrailRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    return index == 0 && positionCount() >= 2 && FirstPiece(m_Materials, material, texture);
}

void TrailRenderer::WriteGeometry(int, Batch& out) const {
    std::vector<StripPoint>& pts = Scratch();
    // Newest first: the start of the strip is at the transform.
    double now = Time::time;
    auto add = [&](const Point& p) {
        // Subtracted as doubles before narrowing, which keeps short ages exact when the clock is
        // large. With a time of 5, a point 2 seconds old lands at 0.4.
        float age = static_cast<float>(now - p.time) / m_Time;
        // The time may have been shortened since the last Expire, so an age can pass 1 and is held
        // there; a division that gives no finite number counts as the oldest end.
        float u = std::isfinite(age) ? std::clamp(age, 0.0f, 1.0f) : 1.0f;
        pts.push_back({p.position, Mathf::LerpUnclamped(m_StartWidth, m_EndWidth, u),
                       Color::Lerp(m_StartColor, m_EndColor, u), u});
    };
    // The same test as in positionCount; the two must agree, or Piece could promise a strip that
    // doesn't match what is written.
    if (m_HasHead && (m_Points.empty() || !(m_Points.back().position == m_Head.position))) add(m_Head);
    for (auto it = m_Points.rbegin(); it != m_Points.rend(); ++it) add(*it);
    WriteStrip(pts, false, out);
}

// ---- descriptions ---------------------------------------------------------------------------------

void LineRenderer::Describe(Class<LineRenderer>& c) {
    using L = LineRenderer;
    // The width property has no field of its own: it goes through the accessors that read the
    // start width and write both.
    c.Base<Renderer>()
        .Authored("positions", &L::m_Positions)
        .Authored("useWorldSpace", &L::m_UseWorldSpace)
        .Authored("startWidth", &L::m_StartWidth)
        .Authored("endWidth", &L::m_EndWidth)
        .Authored("startColor", &L::m_StartColor)
        .Authored("endColor", &L::m_EndColor)
        .Authored("loop", &L::m_Loop)
        .Property<&L::useWorldSpace, &L::setUseWorldSpace>("useWorldSpace")
        .Property<&L::positionCount, &L::setPositionCount>("positionCount")
        .Property<&L::startWidth, &L::setStartWidth>("startWidth")
        .Property<&L::endWidth, &L::setEndWidth>("endWidth")
        .Property<&L::width, &L::setWidth>("width")
        .Property<&L::startColor, &L::setStartColor>("startColor")
        .Property<&L::endColor, &L::setEndColor>("endColor")
        .Property<&L::loop, &L::setLoop>("loop")
        .Method<&L::SetPosition>("SetPosition")
        .Method<&L::GetPosition>("GetPosition")
        .Method<&L::SetPositions>("SetPositions")
        .Method<&L::GetPositions>("GetPositions");
}
PELLOR_DEFINE_CLASS(LineRenderer)

void TrailRenderer::Describe(Class<TrailRenderer>& c) {
    using T = TrailRenderer;
    // Here positionCount has no setter, since it is counted from the kept points and the head.
    c.Base<Renderer>()
        .Authored("time", &T::m_Time)
        .Authored("minVertexDistance", &T::m_MinVertexDistance)
        .Authored("emitting", &T::m_Emitting)
        .Authored("startWidth", &T::m_StartWidth)
        .Authored("endWidth", &T::m_EndWidth)
        .Authored("startColor", &T::m_StartColor)
        .Authored("endColor", &T::m_EndColor)
        .Property<&T::time, &T::setTime>("time")
        .Property<&T::minVertexDistance, &T::setMinVertexDistance>("minVertexDistance")
        .Property<&T::emitting, &T::setEmitting>("emitting")
        .Property<&T::startWidth, &T::setStartWidth>("startWidth")
        .Property<&T::endWidth, &T::setEndWidth>("endWidth")
        .Property<&T::width, &T::setWidth>("width")
        .Property<&T::startColor, &T::setStartColor>("startColor")
        .Property<&T::endColor, &T::setEndColor>("endColor")
        .Property<&T::positionCount>("positionCount")
        .Method<&T::Clear>("Clear");
}
PELLOR_DEFINE_CLASS(TrailRenderer)

}  // namespace Pellor
