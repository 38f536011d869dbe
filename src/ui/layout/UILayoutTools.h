// UILayoutTools: the row arrangement and the size fits that the framework's layout
// components share, and the one LayoutBuilder that defers their rebuilds to the toolkit's
// layout pass. A change queues a layout once per pass; the pass rebuilds every queued layout,
// and each rebuild also rebuilds the other layouts on its object and the nearest one above,
// so that a change ripples up through nested layouts within the same pass. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "ui/layout/IUILayout.h"

namespace Varnix {

class UILayoutTools {
public:
    // The queue the toolkit's layout pass drains: each layout once, in arrival order.
    class LayoutBuilder final : public Pellor::ILayoutRebuild {
    public:
        bool AddToRebuild(IUILayout* layout);
        // Every stage rebuilds every queued layout; layouts queued meanwhile join the walk.
        void Rebuild(Pellor::LayoutStage executing) override;
        void LayoutComplete() override;
        void GraphicUpdateComplete() override {}
        Pellor::Transform* rebuildTransform() const override { return nullptr; }
        bool IsDestroyed() const override { return false; }
        size_t queuedCount() const { return m_ListLayouts.size(); }

    private:
        struct Queued {
            IUILayout* layout = nullptr;
            Pellor::Ref<Pellor::Object> owner;  // set for scene components: they may go while queued
            bool owned = false;
            IUILayout* Get() const;
        };
        std::vector<Queued> m_ListLayouts;
        std::unordered_set<int64_t> m_MapLayouts;
        size_t m_Walked = 0;  // entries the last stage reached
    };

    static LayoutBuilder& s_LayoutBuilder();

    static void VX_MarkLayoutForRebuild(IUILayout* layout);
    // Places the children in rows from the corner and returns the content size.
    static Pellor::Vector2 VX_BuildLayoutGrid(Pellor::RectTransform* rectTransform, LayoutCorner alignement,
                                              Pellor::Vector2 padding, Pellor::Vector2 space, int32_t constraint);
    static void VX_ContentSizeFitter(Pellor::RectTransform* rectTransform, SizeFitterType fitterType,
                                     Pellor::Vector2 size) {
        VX_ContentSizeFitter(rectTransform, fitterType, size, {0, 0});
    }
    static void VX_ContentSizeFitter(Pellor::RectTransform* rectTransform, SizeFitterType fitterType,
                                     Pellor::Vector2 size, Pellor::Vector2 padding);
    // The bounding size of the active children, each bound starting at 0.
    static Pellor::Vector2 VX_GetContentSize(Pellor::RectTransform* rectTransform);
    static void VX_RebuildSiblingLayout(IUILayout* layout);
    static void VX_RebuildParentLayout(IUILayout* layout);

private:
    static Pellor::Vector2 VX_GetAnchor(LayoutCorner alignement);
    static Pellor::Vector2 VX_GetAnchorSide(LayoutCorner alignement);
};

}  // namespace Varnix
