/*
 * Writes chain end points into a set of line renderers, either directly or from two followed
 * objects. The object overload of SetChain only stores handles; VX_OnRun reads them at each step
 * and passes the resulting positions to the two-point overload, which also moves the markers.
 */
#include "scene/effect/EChainLine.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/LineRenderer.h"

namespace Varnix {

void EChainLine::SetChain(Pellor::Vector3 from, Pellor::Vector3 to) {
    m_Source = from;
    m_Target = to;
    for (const auto& r : m_Chains)
        if (Pellor::LineRenderer* line = r.Get()) {
            // The count is set first so that both indices exist and points left by a longer list
            // are dropped.
            line->setPositionCount(2);
            line->SetPosition(0, from);
            line->SetPosition(1, to);
        }
    if (Pellor::Transform* h = headPoint.Get()) h->setPosition(from);
    if (Pellor::Transform* t = tailPoint.Get()) t->setPosition(to);
}

// Nothing moves until the next VX_OnRun. Passing null for either object ends the following and
// leaves the lines where they were.
void EChainLine::SetChain(Pellor::SceneObject* head, Pellor::SceneObject* tail) {
    m_THead = head;
    m_TTail = tail;
}

// The markers stay put, and while two followed objects exist the next running step replaces this
// list with their two points.
void EChainLine::SetChain(const std::vector<Pellor::Vector3>& points) {
    for (const auto& r : m_Chains)
        if (Pellor::LineRenderer* line = r.Get()) line->SetPositions(points);
}

void EChainLine::VX_OnRun(float) {
    Pellor::SceneObject* head = m_THead.Get();
    Pellor::SceneObject* tail = m_TTail.Get();
    if (!head || !tail) return;
    SetChain(head->transform()->position() + m_TOffsetHead, tail->transform()->position() + m_TOffsetTail);
}

// Offsets are kept across a reset; only the followed objects are forgotten.
void EChainLine::VX_VX_OnReset() {
    m_THead = nullptr;
    m_TTail = nullptr;
}

void EChainLine::Describe(Pellor::Class<EChainLine>& c) {
    using V = Pellor::Vector3;
    c.Base<EffectBase>()
        .Module("Varnix")
        .Authored("m_Chains", &EChainLine::m_Chains)
        .Field("headPoint", &EChainLine::headPoint)
        .Field("tailPoint", &EChainLine::tailPoint)
        .Property<&EChainLine::chains>("chains")
        .Method<static_cast<void (EChainLine::*)(V, V)>(&EChainLine::SetChain)>("SetChain")
        .Method<static_cast<void (EChainLine::*)(Pellor::SceneObject*, Pellor::SceneObject*)>(&EChainLine::SetChain)>(
            "SetChain")
        .Method<static_cast<void (EChainLine::*)(const std::vector<V>&)>(&EChainLine::SetChain)>("SetChain")
        .Method<&EChainLine::SetTOffsetHead>("SetTOffsetHead")
        .Method<&EChainLine::SetTOffsetTail>("SetTOffsetTail");
}
PELLOR_DEFINE_CLASS(EChainLine)

}  // namespace Varnix
