// RenderPreviewManager: manager #18. Places render-preview rigs side by side under the
// scene object "Preview Root", 12 units apart on the x axis, and keeps up to three idle
// rigs for reuse; beyond that a rig given back is released for good. It owns the idle
// rigs; a rig it hands out belongs to the element that took it until given back. It lives
// for the process: a reboot does not reset it, while each element gives its rig back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/frame/Lifecycle.h"
#include "ui/preview/RenderPreview.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

class RenderPreviewManager : public HandleSingleton<RenderPreviewManager>, public IOnAwake {
    PELLOR_CLASS(RenderPreviewManager)
public:
    static inline int32_t s_Index = 0;
    static constexpr float s_Space = -12;
    static constexpr size_t s_MaxPreview = 3;

    void VX_OnAwake() override;
    std::unique_ptr<RenderPreview> VX_AcquirePreview();
    void VX_ReleasePreview(std::unique_ptr<RenderPreview> v);

    size_t pooledCount() const { return m_PoolPreview.size(); }
    Pellor::SceneObject* root();
    std::string ToString() const;

private:
    friend class HandleSingleton<RenderPreviewManager>;
    RenderPreviewManager() = default;

    std::vector<std::unique_ptr<RenderPreview>> m_PoolPreview;
    Pellor::Ref<Pellor::SceneObject> m_Root;
};

}  // namespace Varnix
