/*
 * Keeps the list of points and passes it to a line renderer. The editing methods check the
 * renderer and the index or count first, change m_listLinePoint, then call Resend, so a refused
 * call changes neither the list nor the line.
 */
#include "ui/widget/UILineRender.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace Varnix {

void UILineRender::Start() {
    // A renderer that is already set is kept; otherwise one is looked for on the same scene
    // object.
    if (!lineRender)
        lineRender = Pellor::Ref<Pellor::LineRenderer>(sceneObject()->GetComponent<Pellor::LineRenderer>());
}

void UILineRender::Resend() {
    Pellor::LineRenderer* line = lineRender.Get();
    if (!line) return;
    // The count goes before the positions, so a shortened list also drops the line's old tail.
    line->setPositionCount(pointCount());
    line->SetPositions(m_listLinePoint);
}

void UILineRender::VX_AddPoint(Pellor::Vector3 point) {
    if (!lineRender || pointCount() >= kMaxPoints) return;
    m_listLinePoint.push_back(point);
    Resend();
}

void UILineRender::VX_SetPoint(int index, Pellor::Vector3 point) {
    if (!lineRender || index < 0 || index >= pointCount()) return;
    m_listLinePoint[static_cast<size_t>(index)] = point;
    Resend();
}

void UILineRender::VX_RemovePoint(Pellor::Vector3 point) {
    if (!lineRender) return;
    // Removes the first equal point; later duplicates stay.
    auto it = std::find(m_listLinePoint.begin(), m_listLinePoint.end(), point);
    if (it == m_listLinePoint.end()) return;
    m_listLinePoint.erase(it);
    Resend();
}

void UILineRender::VX_RemovePoint(int index) {
    if (!lineRender || index < 0 || index >= pointCount()) return;
    m_listLinePoint.erase(m_listLinePoint.begin() + index);
    Resend();
}

void UILineRender::ScriptRemovePoint(const Pellor::Value& which) {
    if (which.isNumber()) {
        int64_t i = which.AsInt();
        // Checked before narrowing to int, so that a huge number cannot wrap into a valid index.
        // The -1 is then refused by VX_RemovePoint.
        VX_RemovePoint(i < 0 || i > kMaxPoints ? -1 : static_cast<int>(i));
    } else if (which.isNil()) {
        return;
    } else {
        VX_RemovePoint(which.AsVector3());
    }
}

void UILineRender::VX_ClearPoint() {
    Pellor::LineRenderer* line = lineRender.Get();
    if (!line) return;
    // Unlike the other edits this skips Resend, since a count of zero is all an empty list needs.
    m_listLinePoint.clear();
    line->setPositionCount(0);
}

void UILineRender::VX_SetLineUVTiling(Pellor::Vector2 tiling) {
    Pellor::LineRenderer* line = lineRender.Get();
    if (!line) return;
    std::shared_ptr<Pellor::Material> m = line->material();
    if (!m) return;
    // The main texture's scale, with its offset kept, as shaders read it.
    Pellor::Vector4 st = m->HasProperty("_MainTex_ST") ? m->GetVector("_MainTex_ST") : Pellor::Vector4(1, 1, 0, 0);
    m->SetVector("_MainTex_ST", {tiling.x, tiling.y, st.z, st.w});
}

void UILineRender::Describe(Pellor::Class<UILineRender>& c) {
    using L = UILineRender;
    c.Base<UIObject>()
        .Module("Varnix")
        .Field("lineRender", &L::lineRender)
        .Property<&L::pointCount>("pointCount")
        .Method<&L::VX_AddPoint>("AddPoint")
        .Method<&L::VX_SetPoint>("SetPoint")
        .Method<&L::ScriptRemovePoint>("RemovePoint")
        .Method<&L::VX_ClearPoint>("ClearPoint")
        .Method<&L::VX_SetLineUVTiling>("SetLineUVTiling");
}
PELLOR_DEFINE_CLASS(UILineRender)

}  // namespace Varnix
