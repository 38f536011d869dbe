// The layout pass: queued elements rebuilt stage by stage once a pass, forced rebuilds of a
// rectangle and what is under it, and the sizes images and texts ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/Text.h"

using namespace Pellor;

namespace {

// Checks in which order and how often the layout pass calls its elements, and the sizes that
// result. The test elements append short entries to this shared list: a name with the stage
// number, a name with "!" when the pass completes, or "measure" and "arrange" with an object's
// name. Tests queue elements, or change sprites and texts, then run an engine frame or a forced
// rebuild and compare the list, the rebuild counts and the rectangles. The list outlives each
// test, so the fixture empties it before the next.
std::vector<std::string> g_Calls;

// Records its stages; may queue another element from a stage or from the end of the pass.
struct Recorder : ILayoutRebuild {
    std::string name;
    // Neither pointer is owned, and null queues nothing. What they point to must live until the
    // pass that rebuilds it is over.
    ILayoutRebuild* queueInSizes = nullptr;
    ILayoutRebuild* queueOnComplete = nullptr;
    explicit Recorder(std::string n) : name(std::move(n)) {}
    void Rebuild(LayoutStage s) override {
        g_Calls.push_back(name + std::to_string(int(s)));
        // Queued from the first stage only, early enough for the newcomer to go through all three
        // stages of the same pass.
        if (s == LayoutStage::Sizes && queueInSizes) LayoutRegistry::Register(queueInSizes);
    }
    void LayoutComplete() override {
        g_Calls.push_back(name + "!");
        if (queueOnComplete) LayoutRegistry::Register(queueOnComplete);
    }
};

// A queued element that is also a component, so that the scene can destroy it while it waits.
struct RecorderComponent : Behaviour, ILayoutRebuild {
    PELLOR_CLASS(RecorderComponent)
public:
    void Rebuild(LayoutStage s) override { g_Calls.push_back("c" + std::to_string(int(s))); }
};
void RecorderComponent::Describe(Class<RecorderComponent>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(RecorderComponent)

// Stacks its active children top down by their preferred heights and takes their height
// sum: the kind of arranger the framework's grids are.
struct Column : Behaviour, ILayoutArranger, ILayoutSizes {
    PELLOR_CLASS(Column)
public:
    // Written by MeasureVertical and read by preferredHeight and ArrangeVertical, so measuring
    // must come before arranging, and inner columns must be measured before outer ones.
    float total = 0;
    void MeasureVertical() override {
        total = 0;
        for (Transform* c : transform()->children())
            if (c->sceneObject()->activeInHierarchy())
                total += Layout::GetPreferredHeight(static_cast<RectTransform*>(c));
        g_Calls.push_back("measure " + sceneObject()->name());
    }
    float preferredHeight() const override { return total; }
    // Changes nothing and only leaves an entry. ArrangeVertical does the work without logging, so
    // each column shows up once as arranged.
    void ArrangeHorizontal() override { g_Calls.push_back("arrange " + sceneObject()->name()); }
    void ArrangeVertical() override {
        float y = 0;
        for (Transform* c : transform()->children()) {
            if (!c->sceneObject()->activeInHierarchy()) continue;
            // The cast is unchecked: every active child has to be a rect transform.
            auto* r = static_cast<RectTransform*>(c);
            float h = Layout::GetPreferredHeight(r);
            r->setSizeDelta({r->sizeDelta().x, h});
            // Positions go down from the top edge, hence the minus. Children 20 and 30 high land
            // at 0 and -20, and the column becomes 50 high.
            r->setAnchoredPosition({0, -y});
            y += h;
        }
        auto* own = static_cast<RectTransform*>(transform());
        own->setSizeDelta({own->sizeDelta().x, total});
    }
};
void Column::Describe(Class<Column>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Column)

// A size opinion of higher priority than an image's.
struct Override : Behaviour, ILayoutSizes {
    PELLOR_CLASS(Override)
public:
    // Negative means no opinion, so the answer comes from a component of lower priority.
    float height = -1;
    float preferredHeight() const override { return height; }
    float minHeight() const override { return 3; }
    int layoutPriority() const override { return 2; }
};
void Override::Describe(Class<Override>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Override)

class LayoutPass : public ::testing::Test {
protected:
    void SetUp() override {
        // Rebuilds run from the engine's frame through this hook; without it, Frame would leave
        // queued elements waiting.
        CanvasUpdateRegistry::Install();
        g_Calls.clear();
    }
    void TearDown() override { Scene::Get().Clear(); }
    RectTransform* Make(const char* name, Transform* parent) {
        return static_cast<RectTransform*>(
            Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent)->transform());
    }
    // The texture is never painted, as only its size matters to these tests.
    static std::shared_ptr<Sprite> SpriteSized(int w, int h) {
        return Sprite::Create(std::make_shared<Texture2D>(w, h), Rect(0, 0, float(w), float(h)), {0.5f, 0.5f});
    }
    void Frame() { Engine::Get().Frame(1.0f / 60); }
};

TEST_F(LayoutPass, QueuedElementsAreRebuiltOnceAPassStageByStage) {
    // These live on the stack while the registry keeps their addresses, so none may still be
    // queued when the test returns.
    Recorder a("a"), b("b"), late("late"), next("next");
    a.queueInSizes = &late;     // queued during the pass: rebuilt in it
    b.queueOnComplete = &next;  // queued as the pass ends: waits for the next one
    EXPECT_TRUE(LayoutRegistry::Register(&a));
    EXPECT_FALSE(LayoutRegistry::Register(&a)) << "once a pass";
    EXPECT_TRUE(LayoutRegistry::Register(&b));
    EXPECT_FALSE(LayoutRegistry::Register(nullptr));
    Frame();
    // Every element finishes a stage before any starts the next. The late one, queued by a in
    // stage 0, follows b there and then keeps its place.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a0", "b0", "late0", "a1", "b1", "late1", "a2", "b2", "late2", "a!",
                                                 "b!", "late!"}));
    // a, b and late. The element queued on completion belongs to the next pass and is not counted.
    EXPECT_EQ(LayoutRegistry::rebuiltLastFrame(), 3u);
    g_Calls.clear();
    Frame();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"next0", "next1", "next2", "next!"}));
    g_Calls.clear();
    Frame();
    EXPECT_TRUE(g_Calls.empty()) << "nothing queued, nothing done";
    EXPECT_EQ(LayoutRegistry::rebuiltLastFrame(), 0u);
    // Unregistered, or a component destroyed while it waits: skipped.
    LayoutRegistry::Register(&a);
    LayoutRegistry::Unregister(&a);
    auto* comp = Scene::Get().CreateObject("c")->AddComponent<RecorderComponent>();
    LayoutRegistry::Register(comp);
    // Two ways to disappear while queued: here the component alone is destroyed, below its whole
    // object.
    Scene::Get().Destroy(comp);
    auto* gone = Scene::Get().CreateObject("gone")->AddComponent<RecorderComponent>();
    LayoutRegistry::Register(gone);
    Scene::Get().Destroy(gone->sceneObject());
    // Carries out the pending destruction before the frame, so the pass meets entries whose
    // components are already gone.
    Scene::Get().FlushDestroyed();
    Frame();
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(LayoutPass, AForcedRebuildMeasuresChildrenFirstAndArrangesParentsFirst) {
    RectTransform* outer = Make("outer", nullptr);
    outer->sceneObject()->AddComponent<Column>();
    RectTransform* inner = Make("inner", outer);
    inner->sceneObject()->AddComponent<Column>();
    RectTransform* icon = Make("icon", inner);
    Image* image = icon->sceneObject()->AddComponent<Image>();
    image->setSprite(SpriteSized(10, 20));
    RectTransform* label = Make("label", inner);
    Text* text = label->sceneObject()->AddComponent<Text>();
    text->setText("Hello");
    RectTransform* hidden = Make("hidden", inner);
    hidden->sceneObject()->AddComponent<Image>()->setSprite(SpriteSized(10, 500));
    hidden->sceneObject()->SetActive(false);
    RectTransform* footer = Make("footer", outer);
    footer->sceneObject()->AddComponent<Image>()->setSprite(SpriteSized(10, 7));
    // Drops anything recorded while the tree was built, so that only the forced rebuild is
    // compared.
    g_Calls.clear();

    Layout::RebuildNow(outer);
    // The arrange entries come from the horizontal step and the measure entries from the vertical
    // one, so widths are settled, parents first, before heights are added up, children first.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"arrange outer", "arrange inner", "measure inner", "measure outer"}));
    float th = text->preferredHeight();
    ASSERT_GT(th, 0);
    EXPECT_EQ(inner->sizeDelta().y, 20 + th) << "the inactive child is left out";
    EXPECT_EQ(label->anchoredPosition().y, -20);
    EXPECT_EQ(footer->anchoredPosition().y, -(20 + th));
    // The inner column's 20 + th and the footer's 7. The inactive image of 500 counts nowhere.
    EXPECT_EQ(outer->sizeDelta().y, 20 + th + 7);

    // A new sprite queues the outermost arranger once; the pass re-arranges, once.
    g_Calls.clear();
    image->setSprite(SpriteSized(10, 30));
    image->setColor(Color::red());
    Frame();
    EXPECT_EQ(LayoutRegistry::rebuiltLastFrame(), 1u);
    // Icon, label and footer; the hidden image is not active.
    EXPECT_EQ(CanvasUpdateRegistry::rebuiltLastFrame(), 3u) << "a first frame builds every active graphic";
    EXPECT_EQ(outer->sizeDelta().y, 30 + th + 7);
    EXPECT_EQ(g_Calls.front(), "arrange outer");
    Frame();
    EXPECT_EQ(LayoutRegistry::rebuiltLastFrame(), 0u);
    EXPECT_EQ(CanvasUpdateRegistry::rebuiltLastFrame(), 0u);
    // Showing a hidden child re-arranges its group.
    hidden->sceneObject()->SetActive(true);
    Frame();
    EXPECT_EQ(LayoutRegistry::rebuiltLastFrame(), 1u);
    // The child that is shown adds its 500 to the inner column, and through it to the outer one.
    EXPECT_EQ(outer->sizeDelta().y, 30 + th + 500 + 7);
}

TEST_F(LayoutPass, ImagesAndTextsStateTheirSizesAndHigherPrioritiesWin) {
    RectTransform* r = Make("r", nullptr);
    Image* image = r->sceneObject()->AddComponent<Image>();
    EXPECT_EQ(Layout::GetPreferredWidth(r), 0) << "no sprite, no size";
    image->setSprite(SpriteSized(12, 34));
    EXPECT_EQ(Layout::GetPreferredWidth(r), 12);
    EXPECT_EQ(Layout::GetPreferredHeight(r), 34);
    EXPECT_EQ(Layout::GetMinWidth(r), 0);
    EXPECT_EQ(Layout::GetFlexibleWidth(r), 0) << "no opinion gives 0";
    auto* over = r->sceneObject()->AddComponent<Override>();
    EXPECT_EQ(Layout::GetPreferredHeight(r), 34) << "no opinion on it: the image's stands";
    EXPECT_EQ(Layout::GetMinHeight(r), 3);
    // With the minimum fixed at 3, a height of 10 is used as it is, while 1 is raised to 3.
    // Disabling the component takes away both opinions and the image's 34 returns.
    over->height = 10;
    EXPECT_EQ(Layout::GetPreferredHeight(r), 10) << "the higher priority wins, smaller or not";
    over->height = 1;
    EXPECT_EQ(Layout::GetPreferredHeight(r), 3) << "preferred is at least min";
    over->setEnabled(false);
    EXPECT_EQ(Layout::GetPreferredHeight(r), 34);

    RectTransform* t = Make("t", nullptr);
    Text* text = t->sceneObject()->AddComponent<Text>();
    text->setText("A few words");
    float w = Layout::GetPreferredWidth(t);
    EXPECT_GT(w, 0);
    EXPECT_EQ(w, text->preferredWidth());
    // No frame runs in between, so the new width has to be worked out when it is asked for.
    text->setText("A few more words than that");
    EXPECT_GT(Layout::GetPreferredWidth(t), w);
    // A null rectangle is accepted and counts as having no size.
    EXPECT_EQ(Layout::GetPreferredWidth(nullptr), 0);
}

}  // namespace
