// The label's own mesh through the real text layout: which glyph vertices the markup
// reaches (UTF-16 positions included), the label's alpha, the label-wide shadow, the sprite
// placeholder, link clicks, reset, and measuring.
#include <gtest/gtest.h>

#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RTHyperlink.h"
#include "ui/richtext/RTSprite.h"
#include "ui/richtext/RTSpriteBoard.h"

namespace Varnix {
namespace {

using Pellor::Color32;

// Works on one label in a 400 by 100 rectangle, with no canvas or frame loop: tests rebuild the
// label by hand and read its mesh.
class UILabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null label.
        ASSERT_TRUE(Pellor::Font::Default()) << "DejaVu Sans is needed";
        Pellor::SceneObject* o =
            Pellor::Scene::Get().CreateObject("label", Pellor::RectTransform::StaticClass(), nullptr);
        rect = dynamic_cast<Pellor::RectTransform*>(o->transform());
        rect->setSizeDelta({400, 100});
        label = o->AddComponent<UILabel>();
        label->setFontSize(20);
    }
    void TearDown() override { Pellor::Scene::Get().Clear(); }

    // Sets the text and rebuilds at once, without waiting for a frame. The reference returned
    // points into the label's own mesh, so its contents change with the next rebuild; copy what
    // must last longer.
    const std::vector<Pellor::UIVertex>& Build(const std::string& text) {
        label->setText(text);
        label->Rebuild();
        return label->mesh().vertices();
    }

    Pellor::RectTransform* rect = nullptr;
    UILabel* label = nullptr;
};

TEST_F(UILabelTest, MarkupColoursExactlyItsGlyphs) {
    // The emoji is two units and the accent one: the colour falls on "b" alone.
    const auto& v = Build("\xF0\x9F\x98\x80\xC3\xA9<c=#FF0000>b</c>c");
    EXPECT_EQ(label->rawText(),
              "\xF0\x9F\x98\x80\xC3\xA9"
              "bc");
    // The emoji takes two UTF-16 units, the accented letter, b and c one each: 5 units, 30
    // vertices. Both halves of the emoji have vertices of their own, which keeps index and
    // position in step.
    ASSERT_EQ(v.size(), 5u * 6) << "six vertices for each of the five units";
    for (int k = 0; k < 6; ++k) {
        // Unit 3 is b, vertices 18 to 23. Its neighbours, the accented letter at 12 to 17 and c at
        // 24 to 29, must stay white.
        EXPECT_EQ(v[6 * 3 + k].color, Color32(255, 0, 0, 255)) << k;
        EXPECT_EQ(v[6 * 4 + k].color, Color32(255, 255, 255, 255)) << k;
        EXPECT_EQ(v[6 * 2 + k].color, Color32(255, 255, 255, 255)) << k;
    }
}

TEST_F(UILabelTest, TheLabelsAlphaRulesEveryGlyph) {
    label->setColor({1, 1, 1, 0.5f});
    const auto& v = Build("<color=#00FF00FF>x</color>y");
    ASSERT_FALSE(v.empty());
    // Half of 255 is 127.5, cut to 127. The tag's own FF alpha does not win over the label's, and
    // the untagged y gets the same value.
    for (const auto& vert : v) EXPECT_EQ(vert.color.a, 127);
    EXPECT_EQ(v[0].color.g, 255);
}

TEST_F(UILabelTest, PlainTextDrawsTheLabelWideShadowAndOutline) {
    size_t plain = Build("ab").size();
    // Without effects a glyph is a quad of 4 vertices; once an effect is on it is two triangles of
    // 3, which is why the counts below use 6.
    EXPECT_EQ(plain, 2u * 4) << "plain quads without effects";
    label->shadow = true;
    // The effect switches are plain fields, so the label must be told by hand that its mesh is out
    // of date. The setSupportRichText call further down needs no such help.
    label->SetVerticesDirty();
    label->Rebuild();
    EXPECT_EQ(label->mesh().vertices().size(), 2u * 6 * 2) << "glyphs and their shadow";
    label->outline = true;
    label->SetVerticesDirty();
    label->Rebuild();
    // Each of the 2 glyphs is drawn 4 + 1 + 1 = 6 times at 6 vertices, 72 in all.
    EXPECT_EQ(label->mesh().vertices().size(), 2u * 6 * 6) << "outline 4x, shadow 1x, glyphs";
    label->setSupportRichText(false);
    label->Rebuild();
    EXPECT_EQ(label->mesh().vertices().size(), 2u * 4) << "no effects without rich text";
}

TEST_F(UILabelTest, SpritePlaceholderIsSquaredAndHandedToTheBoard) {
    const auto& v = Build("a<f=icons@star s=40 o=5>b");
    // The s value goes into the placeholder's size, while the o value, a vertical offset, appears
    // only in the sprite's box on the board.
    EXPECT_EQ(label->rawText(), "a<quad size=40>b");
    RTSpriteBoard* board = RTSprite::VX_FindSpriteBoard(*label);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->sceneObject()->name(), "RTSpriteBoard");
    ASSERT_EQ(board->spriteDatas().size(), 1u);
    const auto& box = board->spriteDatas()[0].vertex;
    // Corners 0 and 1 span the top edge and corner 2 lies on the bottom edge, so these two
    // differences are the width and the height.
    EXPECT_NEAR(box[1].position.x - box[0].position.x, 40, 0.01);
    EXPECT_NEAR(box[0].position.y - box[2].position.y, 40, 0.01) << "square";
    // The letter a takes vertices 0 to 5, so 6 is the first one of the placeholder.
    EXPECT_NEAR(box[0].position.y, v[6].position.y + 5, 0.01) << "5 units above its placeholder";
    EXPECT_EQ(v[6].uv0, Pellor::Vector2(0, 0)) << "the placeholder samples the clear texel";
    // No atlas: the entry goes at the board's rebuild, leaving the empty placeholder.
    board->Rebuild();
    EXPECT_TRUE(board->spriteDatas().empty());
    EXPECT_TRUE(board->mesh().vertices().empty());
}

TEST_F(UILabelTest, ResetForgetsTheParseAndMakesNoBoard) {
    Build("<c=#FF0000>a</c>");
    label->VX_OnReset();
    EXPECT_EQ(label->handleTokenBit(), 0);
    EXPECT_EQ(label->rawText(), "");
    // Looking for a board must not create one. The text had colour markup only, so none was ever
    // needed.
    EXPECT_EQ(RTSprite::VX_FindSpriteBoard(*label), nullptr);
    // Reset drops the result of the parse but keeps the text, so a rebuild is enough to get the
    // glyph back.
    label->Rebuild();
    EXPECT_EQ(label->rawText(), "a") << "the next build parses the same text again";
    EXPECT_EQ(label->mesh().vertices().size(), 6u);

    Build("x<f=icons@star>");
    RTSpriteBoard* board = RTSprite::VX_FindSpriteBoard(*label);
    ASSERT_NE(board, nullptr);
    label->VX_OnReset();
    // A board that already exists is switched off and emptied, not removed.
    EXPECT_FALSE(board->enabled());
    EXPECT_TRUE(board->spriteDatas().empty());
}

TEST_F(UILabelTest, LinkClicksSendTargetAndValue) {
    std::vector<Pellor::ValueList> sent;
    // A message may come without arguments; an empty list is noted then, so each message still
    // counts. The listener refers to a local list and is therefore removed at the end of the test.
    int token = MessageSystem::VX_GetInstance()->VX_AddListener(
        DefineEvent::E_UI_OPERA, [&](const MessageArgs& a) { sent.push_back(a ? *a : Pellor::ValueList{}); });
    Build("<h=shop>buy</h> <h=map v=7>go</h>");
    const auto* links = RTHyperlink::VX_GetLinks(*label);
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->size(), 2u);
    // Copied, since a reset drops the link areas and the other copy below is still used after one.
    // The y of a box is its top edge and the box reaches downwards, so the centre is at y minus
    // half the height.
    const Pellor::Rect b = (*links)[1].box.at(0);
    EXPECT_TRUE(RTHyperlink::VX_ClickAt(*label, {b.x + b.width / 2, b.y - b.height / 2}));
    EXPECT_FALSE(RTHyperlink::VX_ClickAt(*label, {b.x - 100, b.y - b.height / 2}));
    // The miss, 100 units to the left, must send nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0].AsString(), "map");
    EXPECT_EQ(sent[0][1].AsString(), "7");
    const Pellor::Rect a = (*links)[0].box.at(0);
    RTHyperlink::VX_ClickAt(*label, {a.x + 1, a.y - 1});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1][1].isNil()) << "a link without a value sends none";
    label->VX_OnReset();
    EXPECT_FALSE(RTHyperlink::VX_ClickAt(*label, {a.x + 1, a.y - 1})) << "reset: no areas until the next build";
    MessageSystem::VX_GetInstance()->VX_RemoveListener(DefineEvent::E_UI_OPERA, token);
}

TEST_F(UILabelTest, MeasuresLinesAndFitsItsSize) {
    float empty = label->VX_GetPreferredLineHeight(0);
    EXPECT_GT(empty, 0);
    // Zero lines measure as one line, so an empty label still has a height.
    EXPECT_EQ(label->VX_GetPreferredLineHeight(1), empty);
    EXPECT_GT(label->VX_GetPreferredLineHeight(3), 2.5f * empty);
    EXPECT_GT(label->VX_GetPreferredLineHeight(), 0);
    // A huge line count must not produce a huge layout: the number of lines measured is capped.
    EXPECT_LT(label->VX_GetPreferredLineHeight(INT32_MAX), 5000.0f * empty) << "bounded";
    label->setText("<c=#FF0000>wide text</c>");
    label->VX_AdjustPreferredSize();
    Pellor::Vector2 fitted = rect->sizeDelta();
    EXPECT_NEAR(fitted.x, label->preferredWidth(), 0.01);
    // Fitting changes the size only. A second call with the same text must keep the position just
    // set and give the same size.
    rect->setLocalPosition({3, 4, 5});
    label->VX_AdjustPreferredSize();
    EXPECT_EQ(rect->localPosition(), Pellor::Vector3(3, 4, 5));
    EXPECT_EQ(rect->sizeDelta(), fitted);
}

}  // namespace
}  // namespace Varnix
