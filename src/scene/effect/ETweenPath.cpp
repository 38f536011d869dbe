/*
 * Turns a tween's progress into a position on a list of points. ETweenPathPoint first builds a
 * table of passing times from the segment lengths, then finds the segment for the current time and
 * shapes the movement within it by its curve. ETweenBezierPoint needs no table and folds the
 * points at each step. The table must match the point list in size, so VX_OnRun rebuilds it when
 * the two differ.
 */
#include "scene/effect/ETweenPath.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"

namespace Varnix {

namespace {
// Scripts cannot make a path eat the memory.
constexpr size_t kMaxPoints = 65536;
}  // namespace

// A full list drops the new point silently.
void ETweenPathPoint::VX_AddPoint(Pellor::Vector3 val) {
    if (m_PathPoints.size() < kMaxPoints) m_PathPoints.push_back(val);
}

// Gives each point a share of the duration by its distance along the path. Points at 0, 3 and 10
// on a line with duration 5 get the times 0, 1.5 and 5. With fewer than two points the table stays
// empty.
void ETweenPathPoint::ComputePointTimes() {
    m_pointDuration.clear();
    size_t n = m_PathPoints.size();
    if (n < 2) return;
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += Pellor::Vector3::Distance(m_PathPoints[i - 1], m_PathPoints[i]);
    m_pointDuration.push_back(0);
    float along = 0;
    for (size_t i = 1; i < n; ++i) {
        along += Pellor::Vector3::Distance(m_PathPoints[i - 1], m_PathPoints[i]);
        // All points on one spot: spread the times evenly, the position is the same anyway.
        float share = total > 0 ? along / total : static_cast<float>(i) / static_cast<float>(n - 1);
        m_pointDuration.push_back(duration * share);
    }
}

void ETweenPathPoint::VX_OnPlay() {
    m_pointDuration.clear();
    // There is no segment to travel, so the pass is marked over at once.
    if (m_PathPoints.size() < 2) {
        m_IsOver = true;
        return;
    }
    ComputePointTimes();
}

void ETweenPathPoint::VX_OnRun(float progress) {
    const size_t n = m_PathPoints.size();
    if (n < 2) {
        // A path cleared in mid-pass ends it; a SetTo on it changes nothing.
        m_IsOver = true;
        return;
    }
    // Before the first play, or after points were added or removed, the times are stale.
    if (m_pointDuration.size() != n) ComputePointTimes();
    const std::vector<float>& T = m_pointDuration;
    const int last = static_cast<int>(n) - 1;
    float t = duration * progress;
    int cur = 0, next = 0;
    if (!(t > 0)) {  // 0, below, or not a number
        cur = next = 0;
    } else if (t >= duration) {
        cur = next = last;
    } else if (!isReverse()) {
        cur = 0;
        // Searching from the end takes the last of several points that share a time, so the
        // segment found has a length. With times 0, 1.5 and 5, t = 2.5 gives points 1 and 2 and a
        // fraction of 1 / 3.5, about 0.29.
        for (int i = last; i >= 0; --i)
            if (T[static_cast<size_t>(i)] <= t) {
                cur = i;
                break;
            }
        next = std::min(cur + 1, last);
    } else {
        // In reverse the time runs down, so the segment starts at the first point later than t and
        // leads to the one before. For t = 2.5 in the same table that is point 2 to point 1.
        cur = next = 0;
        for (int i = 0; i <= last; ++i)
            if (T[static_cast<size_t>(i)] > t) {
                cur = i;
                next = std::max(cur - 1, 0);
                break;
            }
    }
    float span = T[static_cast<size_t>(next)] - T[static_cast<size_t>(cur)];
    // Time and span are both negative in reverse, so the fraction still grows from 0 to 1 along
    // the travel: -2.5 / -3.5 is about 0.71. The curve therefore shapes each segment in the
    // direction of movement. At either end of the path cur equals next, and the division by zero
    // is avoided.
    float f = (cur == next || span == 0) ? 1.0f : (t - T[static_cast<size_t>(cur)]) / span;
    float a = m_Curve.Evaluate(f);
    Pellor::Vector3 from = m_PathPoints[static_cast<size_t>(cur)], to = m_PathPoints[static_cast<size_t>(next)];
    VX_SetPosition(from * (1 - a) + to * a);
}

// An empty table makes a later VX_OnRun compute the times again, with the duration and points of
// that moment.
void ETweenPathPoint::VX_OnStop() { m_pointDuration.clear(); }

void ETweenPathPoint::VX_SetPosition(Pellor::Vector3 val) {
    if (spaceWorld)
        transform()->setPosition(val);
    else
        transform()->setLocalPosition(val);
}

void ETweenBezierPoint::VX_AddPoint(Pellor::Vector3 val) {
    if (m_PathPoints.size() < kMaxPoints) m_PathPoints.push_back(val);
}

void ETweenBezierPoint::VX_OnPlay() {
    // The list itself is reversed, so pathPoints shows the new order. Recording the side keeps a
    // second play in the same direction from turning it back.
    if (m_RiseSide != m_SourceRSide) {
        std::reverse(m_PathPoints.begin(), m_PathPoints.end());
        m_SourceRSide = m_RiseSide;
    }
    // Places the object on the first point at play, without waiting for a running step.
    if (!m_PathPoints.empty()) transform()->setLocalPosition(m_PathPoints.front());
}

void ETweenBezierPoint::VX_OnRun(float progress) {
    if (m_PathPoints.empty()) return;
    if (m_PathPoints.size() == 1) {  // a curve of one point is that point
        transform()->setLocalPosition(m_PathPoints.front());
        return;
    }
    // de Casteljau: fold the list by linear steps until two points remain.
    std::vector<Pellor::Vector3> points = m_PathPoints;
    const float p = progress;
    // Each round leaves one point fewer: 0, 10, 0 at p = 0.5 becomes 5, 5, and the final blend
    // gives 5. Two points skip the loop and give a straight line. The folding works on a copy, so
    // m_PathPoints keeps its control points for the next step.
    while (points.size() > 2) {
        std::vector<Pellor::Vector3> folded;
        folded.reserve(points.size() - 1);
        for (size_t i = 1; i < points.size(); ++i) folded.push_back(points[i - 1] * (1 - p) + points[i] * p);
        points = std::move(folded);
    }
    transform()->setLocalPosition(points[0] * (1 - p) + points[1] * p);
}

void ETweenPathPoint::Describe(Pellor::Class<ETweenPathPoint>& c) {
    // AddPoint is registered twice under one name; the casts pick which C++ overload each entry
    // refers to.
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Field("spaceWorld", &ETweenPathPoint::spaceWorld)
        .Authored("m_PathPoints", &ETweenPathPoint::m_PathPoints)
        .Authored("m_Curve", &ETweenPathPoint::m_Curve)
        .Property<&ETweenPathPoint::pathPoints>("pathPoints")
        .Property<&ETweenPathPoint::curve>("curve")
        .Method<&ETweenPathPoint::VX_ClearPoint>("ClearPoint")
        .Method<static_cast<void (ETweenPathPoint::*)(float, float, float)>(&ETweenPathPoint::VX_AddPoint)>("AddPoint")
        .Method<static_cast<void (ETweenPathPoint::*)(Pellor::Vector3)>(&ETweenPathPoint::VX_AddPoint)>("AddPoint");
}
PELLOR_DEFINE_CLASS(ETweenPathPoint)

void ETweenBezierPoint::Describe(Pellor::Class<ETweenBezierPoint>& c) {
    // AddPoint takes only a vector here, as this class has no overload for three numbers.
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Authored("m_PathPoints", &ETweenBezierPoint::m_PathPoints)
        .Property<&ETweenBezierPoint::pathPoints>("pathPoints")
        .Method<&ETweenBezierPoint::VX_ClearPoint>("ClearPoint")
        .Method<&ETweenBezierPoint::VX_AddPoint>("AddPoint");
}
PELLOR_DEFINE_CLASS(ETweenBezierPoint)

}  // namespace Varnix
