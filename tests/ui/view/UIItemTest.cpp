// An item fits its rectangle to what the layout system measures on it: for a marked-up label,
// the characters it lays out, not its markup.
#include <gtest/gtest.h>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/label/UILabel.h"
#include "ui/view/UIItem.h"

namespace Varnix {
namespace {

class UIItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Pellor::Font::Default()) << "DejaVu Sans is needed";
        Pellor::SceneObject* o =
            Pellor::Scene::Get().CreateObject("tip", Pellor::RectTransform::StaticClass(), nullptr);
        rect = dynamic_cast<Pellor::RectTransform*>(o->transform());
        rect->setSizeDelta({40, 10});
        label = o->AddComponent<UILabel>();
        label->setFontSize(20);
        item = o->AddComponent<UIItem>();
    }
    void TearDown() override {
        item->Release();
        Pellor::Scene::Get().Clear();
    }

    Pellor::RectTransform* rect = nullptr;
    UILabel* label = nullptr;
    UIItem* item = nullptr;
};

TEST_F(UIItemTest, FitsTheLaidOutTextOfAMarkedUpLabel) {
    label->setText("plain");
    const float plain = label->preferredWidth();
    label->setText("<u=1>pl</u><c=#FF0000>ain</c>");
    ASSERT_EQ(label->rawText(), "plain");
    // The layout system asks the label itself, so the markup adds nothing to the width.
    EXPECT_FLOAT_EQ(Pellor::Layout::GetPreferredWidth(rect), plain);

    item->VX_FitContentSize();
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, plain);
    // The height is measured at the width just fitted: one line.
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, label->preferredHeight());
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, label->VX_GetPreferredLineHeight(0));
}

}  // namespace
}  // namespace Varnix
