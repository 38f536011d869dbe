/*
 * Keeps idle rigs as a stack: a request pops from the back and a returned rig is pushed there. A
 * new rig is made when no living idle one is left. The root object is looked up through root() at
 * each hand-out, so rigs end up under the current root even after a scene clear.
 */
#include "ui/preview/RenderPreviewManager.h"

#include <fmt/format.h>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

namespace Varnix {

void RenderPreviewManager::VX_OnAwake() {
    m_Root = Pellor::Ref<Pellor::SceneObject>(Pellor::Scene::Get().CreateObject("Preview Root"));
    m_PoolPreview.clear();
}

// Made again when a cleared scene took it away.
Pellor::SceneObject* RenderPreviewManager::root() {
    Pellor::SceneObject* r = m_Root.Get();
    if (!r || r->IsDestroying()) {
        r = Pellor::Scene::Get().CreateObject("Preview Root");
        m_Root = Pellor::Ref<Pellor::SceneObject>(r);
    }
    return r;
}

std::unique_ptr<RenderPreview> RenderPreviewManager::VX_AcquirePreview() {
    while (!m_PoolPreview.empty()) {
        // Once popped, the rig belongs to v, so `continue` destroys a dead one and the search goes
        // on.
        std::unique_ptr<RenderPreview> v = std::move(m_PoolPreview.back());
        m_PoolPreview.pop_back();
        if (!v->isAlive()) continue;  // its objects went with a cleared scene
        v->root()->transform()->SetParent(root()->transform(), true);
        v->VX_SetAvtive(true);
        return v;
    }
    // Counts up from 0 before use, so the first rig is named "1" and sits at x = 1 * -12 = -12,
    // the second at -24.
    ++s_Index;
    auto v = std::make_unique<RenderPreview>(fmt::format("{0}", s_Index),
                                             Pellor::Vector3{static_cast<float>(s_Index) * s_Space, 0, 0});
    v->root()->transform()->SetParent(root()->transform(), true);
    v->VX_SetAvtive(true);
    return v;
}

void RenderPreviewManager::VX_ReleasePreview(std::unique_ptr<RenderPreview> v) {
    if (!v) return;
    v->VX_SetAvtive(false);
    // With three rigs idle, 3 >= 3 holds and a fourth is released.
    if (m_PoolPreview.size() >= s_MaxPreview || !v->isAlive()) {
        v->VX_Release();
        return;
    }
    // Cleared before pooling, so the next taker does not get the last one's objects.
    v->VX_Clear();
    m_PoolPreview.push_back(std::move(v));
}

std::string RenderPreviewManager::ToString() const {
    return fmt::format("RenderPreviewManager: made {0}, idle {1}", s_Index, m_PoolPreview.size());
}

PELLOR_DEFINE_CLASS(RenderPreviewManager)
void RenderPreviewManager::Describe(Pellor::Class<RenderPreviewManager>& c) {
    c.Module("Varnix").Hidden().Implements<IOnAwake>();
}

}  // namespace Varnix
