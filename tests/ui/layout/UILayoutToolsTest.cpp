// The layout builder's queue, which scripts cannot reach, and the size fitter's sums with
// stretched anchors and attached targets, which only templates set up.
#include <gtest/gtest.h>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/layout/UILayoutTools.h"
#include "ui/layout/UISizeFitter.h"

namespace Varnix {
namespace {

using Pellor::LayoutRegistry::PerformLayout;

// Counts its rebuilds; optionally queues another layout from inside one.
struct CountingLayout : IUILayout {
    int rebuilds = 0;
    IUILayout* queueOnRebuild = nullptr;
    Pellor::RectTransform* rectTransform() override { return nullptr; }
    void VX_RebuildLoyout() override {
        ++rebuilds;
        if (queueOnRebuild) UILayoutTools::VX_MarkLayoutForRebuild(std::exchange(queueOnRebuild, nullptr));
    }
    bool IsDestroyed() const override { return false; }
};

// A toolkit element queued after the builder that marks a layout in the last stage.
struct LateMarker final : Pellor::ILayoutRebuild {
    IUILayout* layout = nullptr;
    void Rebuild(Pellor::LayoutStage stage) override {
        if (stage == Pellor::LayoutStage::Final && layout) UILayoutTools::VX_MarkLayoutForRebuild(layout);
    }
};

class LayoutBuilderTest : public ::testing::Test {
protected:
    void TearDown() override {
        PerformLayout();
        Pellor::Scene::Get().Clear();
    }
};

TEST_F(LayoutBuilderTest, ALayoutIsQueuedOncePerPassAndEveryStageRebuildsItAlongWithThoseQueuedMeanwhile) {
    CountingLayout a, b;
    a.queueOnRebuild = &b;
    UILayoutTools::VX_MarkLayoutForRebuild(&a);
    UILayoutTools::VX_MarkLayoutForRebuild(&a);
    UILayoutTools::VX_MarkLayoutForRebuild(nullptr);
    EXPECT_EQ(UILayoutTools::s_LayoutBuilder().queuedCount(), 1u);
    PerformLayout();
    EXPECT_EQ(a.rebuilds, 3) << "once for each of the three stages";
    EXPECT_EQ(b.rebuilds, 3) << "queued during the first walk, rebuilt in it";
    EXPECT_EQ(UILayoutTools::s_LayoutBuilder().queuedCount(), 0u);
    PerformLayout();
    EXPECT_EQ(a.rebuilds, 3) << "nothing is left queued";
}

TEST_F(LayoutBuilderTest, ALayoutQueuedAfterTheLastWalkOfAPassWaitsForTheNext) {
    CountingLayout first, late;
    LateMarker marker;
    UILayoutTools::VX_MarkLayoutForRebuild(&first);
    marker.layout = &late;
    Pellor::LayoutRegistry::Register(&marker);
    PerformLayout();
    EXPECT_EQ(late.rebuilds, 0);
    marker.layout = nullptr;
    PerformLayout();
    EXPECT_EQ(late.rebuilds, 3) << "not dropped with the finished pass";
}

TEST_F(LayoutBuilderTest, ADestroyedLayoutIsSkipped) {
    using Pellor::RectTransform;
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("fit", RectTransform::StaticClass(), nullptr);
    auto* fitter = o->AddComponent<UISizeFitter>();
    fitter->m_FitterType = SizeFitterType::Aspect;
    fitter->m_MinSize = {40, 40};
    UILayoutTools::VX_MarkLayoutForRebuild(fitter);
    Pellor::Scene::Get().Destroy(o);
    EXPECT_NO_THROW(PerformLayout());
    Pellor::Engine::Get().Frame(1.0f / 60);
}

TEST_F(LayoutBuilderTest, TheSizeFitterAllowsForStretchedAnchorsAndSizesItsTargets) {
    using Pellor::RectTransform;
    Pellor::Scene& scene = Pellor::Scene::Get();
    Pellor::SceneObject* parent = scene.CreateObject("panel", RectTransform::StaticClass(), nullptr);
    auto* panel = static_cast<RectTransform*>(parent->transform());
    panel->setSizeDelta({200, 100});
    Pellor::SceneObject* o = scene.CreateObject("fit", RectTransform::StaticClass(), panel);
    auto* rect = static_cast<RectTransform*>(o->transform());
    rect->setAnchorMin({0, 0.5f});
    rect->setAnchorMax({1, 0.5f});
    rect->setSizeDelta({0, 0});  // with nothing that states a size, the size delta is the preferred size
    Pellor::SceneObject* bg = scene.CreateObject("bubble", RectTransform::StaticClass(), panel);
    auto* bubble = static_cast<RectTransform*>(bg->transform());
    bubble->setSizeDelta({1, 1});
    auto* fitter = o->AddComponent<UISizeFitter>();
    fitter->m_MinSize = {120, 40};
    fitter->m_attachedTargets.push_back({Pellor::Ref<RectTransform>(bubble), SizeFitterType::Aspect, {10, 6}});
    fitter->m_attachedTargets.push_back({});  // no target: passed over
    fitter->m_FitterType = SizeFitterType::Aspect;
    fitter->Refresh();
    PerformLayout();
    // Stretched across the 200 of the parent: the width asked of the offsets is 120 - 200.
    EXPECT_EQ(rect->sizeDelta(), (Pellor::Vector2{-80, 40}));
    EXPECT_FLOAT_EQ(rect->rect().width, 120);
    // The target takes the smaller of the fitted size and the size delta, plus its margin.
    EXPECT_EQ(bubble->sizeDelta(), (Pellor::Vector2{-70, 46}));
    fitter->m_FitterType = SizeFitterType::Vertical;
    fitter->m_MinSize = {300, 70};
    fitter->Refresh();
    PerformLayout();
    EXPECT_EQ(rect->sizeDelta(), (Pellor::Vector2{-80, 70})) << "the width is kept";
}

}  // namespace
}  // namespace Varnix
