// The text generator's contract: a quad per UTF-16 unit, zero-sized ones for blanks, breaks,
// tags and a pair's second unit, none for cut-off lines, then one closing quad; wrapping,
// markup, measuring; and a label drawn on a canvas.
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Text.h"

using namespace Pellor;

namespace {

// The default box is far larger than the sample texts need at size 20, so lines break only at a
// newline unless a test passes a smaller one.
TextGenerationSettings Settings(float w = 1000, float h = 1000) {
    TextGenerationSettings s;
    s.font = Font::Default();
    s.fontSize = 20;
    s.generationExtents = {w, h};
    s.pivot = {0, 0};
    return s;
}

// Compares the other three corners with the first one exactly. The quad must exist: the index is
// not checked against the vector's size.
bool ZeroSized(const std::vector<UIVertex>& v, size_t quad) {
    for (int k = 1; k < 4; ++k)
        if (!(v[quad * 4 + k].position == v[quad * 4].position)) return false;
    return true;
}

TEST(TextGenerator, OneQuadPerUnitThenAClosingOne) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is needed";
    TextGenerator g;
    struct Case {
        const char* text;
        size_t quads;
    };
    // "a b": 3 units; "<b>x</b>": 8; an emoji outside the basic plane: 2 units; "é" one.
    for (Case c : {Case{"a b", 4}, Case{"<b>x</b>", 9}, Case{"\xF0\x9F\x98\x80!", 4}, Case{"\xC3\xA9", 2}, Case{"", 1},
                   Case{"<unknown>", 10}, Case{"a\nb", 4}}) {
        // The count is one more than the number of UTF-16 units, whether or not a unit draws. The
        // emoji and its "!" give 2 + 1 + 1 = 4 quads, and the 9 units of "<unknown>" give 10.
        g.Populate(c.text, Settings());
        EXPECT_EQ(g.verts().size(), c.quads * 4) << c.text;
    }
    g.Populate("a b", Settings());
    EXPECT_FALSE(ZeroSized(g.verts(), 0));
    EXPECT_TRUE(ZeroSized(g.verts(), 1)) << "a blank is a zero-sized quad at the pen";
    // Corners: top left, top right, bottom right, bottom left.
    const auto& v = g.verts();
    EXPECT_LT(v[0].position.x, v[1].position.x);
    EXPECT_EQ(v[0].position.y, v[1].position.y);
    EXPECT_GT(v[1].position.y, v[2].position.y);
    EXPECT_EQ(v[2].position.x, v[1].position.x);
    // The generator is reused and Populate replaces its vertices, so v above must not be read for
    // the old text from here on.
    g.Populate("<b>x</b>", Settings());
    // Units 0..2 are "<b>", 3 is the letter and 4..7 are "</b>".
    for (size_t q : {0, 1, 2, 4, 5, 6, 7}) EXPECT_TRUE(ZeroSized(g.verts(), q)) << "tag unit " << q;
    EXPECT_FALSE(ZeroSized(g.verts(), 3));
    g.Populate("\xF0\x9F\x98\x80", Settings());
    EXPECT_TRUE(ZeroSized(g.verts(), 1)) << "a pair's second unit";
}

TEST(TextGenerator, WrapsMeasuresAndCutsOff) {
    TextGenerator g;
    // A width of 60 holds one three-letter word at size 20 but not two.
    TextGenerationSettings s = Settings(60, 1000);
    g.Populate("aaa bbb ccc", s);
    EXPECT_EQ(g.lineCount(), 3) << "words wrap at blanks";
    // The blank stays with the line it ends: "aaa " takes units 0..3, so the second line starts at
    // 4.
    EXPECT_EQ(g.lines()[1].startCharIdx, 4);
    // The text has no blank, so a second line can only come from a break between two characters.
    g.Populate("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD", s);  // six CJK characters
    EXPECT_GE(g.lineCount(), 2) << "CJK wraps between characters";
    g.Populate("", Settings());
    EXPECT_GT(g.lastHeight(), 15) << "the empty text is one line high";
    float one = g.lastHeight();
    // One and a half lines high, so the second line no longer fits whole.
    TextGenerationSettings shortBox = Settings(1000, one * 1.5f);
    g.Populate("one\ntwo\nthree", shortBox);
    // "one" and its line break are 4 units, and the closing quad makes 5, or 20 vertices.
    EXPECT_EQ(g.verts().size(), (4u + 1u) * 4) << "only the first line fits: its units and the closing quad";
    // The preferred width is what the text would take unwrapped: the box passed in is only 10 wide
    // and must not limit it.
    EXPECT_GT(g.GetPreferredWidth("wide text", Settings(10, 10)), 50);
    EXPECT_NEAR(g.GetPreferredHeight("a\nb", Settings()), 2 * one, 0.5f);
}

TEST(TextGenerator, MarkupColoursAndSizesAndAPlaceholderBox) {
    TextGenerator g;
    g.Populate("<color=#FF0000>r</color>g", Settings());
    // "<color=#FF0000>" is 15 units, then "r".
    EXPECT_EQ(g.verts()[15 * 4].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(g.verts().back().color, Color32(255, 255, 255, 255));
    g.Populate("<size=40>B</size>b", Settings());
    // "<size=40>" is 9 units, so "B" is quad 9. "</size>" then takes quads 10..16, which puts "b"
    // at 17. Corner 0 minus corner 3, top left minus bottom left, is a quad's height.
    float big = g.verts()[9 * 4].position.y - g.verts()[9 * 4 + 3].position.y;
    float small = g.verts()[17 * 4].position.y - g.verts()[17 * 4 + 3].position.y;
    // Twice the font size need not give exactly twice the height for two different letters, hence
    // a factor below 2.
    EXPECT_GT(big, small * 1.6f);
    g.Populate("<quad size=30 width=2>x", Settings());
    const auto& v = g.verts();
    // The width is a factor on the size: 30 * 2 = 60 across, and 30 high.
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 60) << "the box sits on the tag's first character";
    EXPECT_FLOAT_EQ(v[0].position.y - v[3].position.y, 30);
    g.Populate("<color=#12>bad", Settings());
    EXPECT_EQ(g.verts().size(), (14u + 1u) * 4) << "a colour it cannot read is plain text";
}

TEST(TextGenerator, AGlyphAskedForInMidBuildMovesNoOther) {
    Font* f = Font::Default().get();
    // A copy, not a reference: a reference could change together with the glyph, and the
    // comparison below would then miss a move.
    const Font::Glyph a = f->GetGlyph('A', 33, Normal);
    // These 128 further characters at the same size have to find room in the atlas after "A" has
    // been placed. Text built earlier holds the old coordinates, so they must stay valid.
    for (uint32_t c = 0x400; c < 0x480; ++c) f->GetGlyph(c, 33, Normal);
    const Font::Glyph& again = f->GetGlyph('A', 33, Normal);
    EXPECT_EQ(again.uvMin, a.uvMin);
    EXPECT_EQ(again.uvMax, a.uvMax);
    EXPECT_EQ(f->texture()->GetPixel32(0, 0).a, 0) << "texel (0, 0) is transparent";
    const Font::Glyph& square = f->GetGlyph(0x25A0, 16, Normal);
    // Glyph coordinates are fractions of the atlas. The midpoint times the atlas size gives the
    // texel at the square's centre, away from its softened edges.
    int cx = static_cast<int>((square.uvMin.x + square.uvMax.x) / 2 * f->atlasSize());
    int cy = static_cast<int>((square.uvMin.y + square.uvMax.y) / 2 * f->atlasSize());
    EXPECT_EQ(f->texture()->GetPixel32(cx, cy).a, 255) << "U+25A0 is solid";
}

TEST(TextLabel, DrawsOnACanvas) {
    Device::SetScreenSize(200, 100);
    Graphics::Install();
    CanvasUpdateRegistry::Install();
    SceneObject* camObj = Scene::Get().CreateObject("UI Camera");
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(5);
    cam->setBackgroundColor(Color::black());
    SceneObject* root = Scene::Get().CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
    root->AddComponent<Canvas>()->setWorldCamera(cam);
    auto* scaler = root->AddComponent<CanvasScaler>();
    // The same as the screen size, so canvas units are pixels and the font size of 60 is 60
    // pixels.
    scaler->setReferenceResolution({200, 100});
    SceneObject* label = Scene::Get().CreateObject("label", RectTransform::StaticClass(), root->transform());
    auto* rt = static_cast<RectTransform*>(label->transform());
    // Stretched over the canvas with no size added, the label's centre is the screen's centre,
    // (100, 50).
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->setFontSize(60);
    text->setAlignment(TextAnchor::MiddleCenter);
    // The escapes are U+25A0, the solid square, three times over. With an odd number of them,
    // centred, the middle one covers the probed pixel instead of a gap between two.
    text->setText("<color=#FFFF00>\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0</color>");
    Engine::Get().Frame(1.0f / 60);
    std::vector<Color32> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::ReadPixels(nullptr, 100, 50, 1, 1, px, w, h));
    EXPECT_EQ(px[0], Color32(255, 255, 0, 255)) << "the middle square, in yellow";
    // A corner the text does not reach, to show that the label colours only its glyphs and not its
    // whole rectangle.
    ASSERT_TRUE(Graphics::ReadPixels(nullptr, 2, 2, 1, 1, px, w, h));
    EXPECT_EQ(px[0], Color32(0, 0, 0, 255));
    // A plain TEST has no TearDown, so the test empties the shared scene itself.
    Scene::Get().Clear();
}

}  // namespace
