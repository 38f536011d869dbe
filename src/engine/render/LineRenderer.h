// Line and trail renderers: flat strips that face the camera drawing them, rebuilt for
// every camera each frame from their points. LineRenderer draws the points it is given
// (world points, or local ones that follow its transform); TrailRenderer draws the places
// its transform passed during the last `time` seconds of the engine clock. Widths and
// colours go from the start of the strip to its end. Components: the scene owns them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace Pellor {

class LineRenderer : public Renderer {
    PELLOR_CLASS(LineRenderer)
public:
    // Points beyond this many are not kept: a script cannot make a line eat the memory.
    static constexpr int kMaxPositions = 65536;

    LineRenderer();

    bool useWorldSpace() const { return m_UseWorldSpace; }
    void setUseWorldSpace(bool w) { m_UseWorldSpace = w; }
    int positionCount() const { return static_cast<int>(m_Positions.size()); }
    // Keeps the first points, or pads with points at the origin.
    void setPositionCount(int count);
    // Indexes outside the points are ignored (GetPosition gives the origin).
    void SetPosition(int index, Vector3 point);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points);
    const std::vector<Vector3>& GetPositions() const { return m_Positions; }

    float startWidth() const { return m_StartWidth; }
    void setStartWidth(float w) { m_StartWidth = w; }
    float endWidth() const { return m_EndWidth; }
    void setEndWidth(float w) { m_EndWidth = w; }
    // One width for the whole line: reads the start width, writes both.
    float width() const { return m_StartWidth; }
    void setWidth(float w) { m_StartWidth = m_EndWidth = w; }
    Color startColor() const { return m_StartColor; }
    void setStartColor(Color c) { m_StartColor = c; }
    Color endColor() const { return m_EndColor; }
    void setEndColor(Color c) { m_EndColor = c; }
    // The last point joins the first.
    bool loop() const { return m_Loop; }
    void setLoop(bool l) { m_Loop = l; }

    Bounds bounds() const override;
    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

    // The material lines and trails start with, shared by all of them.
    static std::shared_ptr<Material> DefaultMaterial();

private:
    Vector3 WorldPoint(size_t i) const;
    std::vector<Vector3> m_Positions;
    bool m_UseWorldSpace = true;
    float m_StartWidth = 1.0f, m_EndWidth = 1.0f;
    Color m_StartColor = Color::white(), m_EndColor = Color::white();
    bool m_Loop = false;
};

class TrailRenderer : public Renderer {
    PELLOR_CLASS(TrailRenderer)
public:
    // The oldest points go first when a trail would hold more.
    static constexpr int kMaxPoints = 65536;

    TrailRenderer();

    // How long a point stays, in seconds of scaled time.
    float time() const { return m_Time; }
    void setTime(float t) { m_Time = t; }
    // A new point is kept once the transform is this far from the last one kept.
    float minVertexDistance() const { return m_MinVertexDistance; }
    void setMinVertexDistance(float d) { m_MinVertexDistance = d; }
    // Off: no new points; the ones there are still age and go.
    bool emitting() const { return m_Emitting; }
    void setEmitting(bool e) { m_Emitting = e; }
    // Start is the newest end, at the transform; end is the oldest.
    float startWidth() const { return m_StartWidth; }
    void setStartWidth(float w) { m_StartWidth = w; }
    float endWidth() const { return m_EndWidth; }
    void setEndWidth(float w) { m_EndWidth = w; }
    float width() const { return m_StartWidth; }
    void setWidth(float w) { m_StartWidth = m_EndWidth = w; }
    Color startColor() const { return m_StartColor; }
    void setStartColor(Color c) { m_StartColor = c; }
    Color endColor() const { return m_EndColor; }
    void setEndColor(Color c) { m_EndColor = c; }

    // Points the strip goes through now, the transform's own place included.
    int positionCount() const;
    // Forgets every point: the trail starts again from where the transform is.
    void Clear();

    Bounds bounds() const override;
    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

    void OnEnable() override;
    // After the frame's movement, so that the newest point is where the object now is.
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    void Expire();
    std::deque<Point> m_Points;  // oldest first
    Point m_Head{};              // where the transform was at the last sample
    bool m_HasHead = false;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    bool m_Emitting = true;
    float m_StartWidth = 1.0f, m_EndWidth = 1.0f;
    Color m_StartColor = Color::white(), m_EndColor = Color::white();
};

}  // namespace Pellor
