// The mesh effects on a stream of known glyph boxes: which vertices each recolours, copies
// or adds, their colour arithmetic, their line splitting, and that no span reaches past the
// laid-out glyphs into the stream's added quads.
#include <gtest/gtest.h>

#include "ui/richtext/RTColor.h"
#include "ui/richtext/RTHyperlink.h"
#include "ui/richtext/RTOutline.h"
#include "ui/richtext/RTUnderLine.h"

namespace Varnix {
namespace {

using Pellor::Color32;
using Pellor::UIVertex;
using Pellor::Vector2;
using Pellor::Vector3;

// Glyph k of `lines[k]` is a 8 x 20 box at x = 10k, its line 30 units below the previous.
UIVertexStream Glyphs(int n, std::vector<int> lines = {}, uint8_t alpha = 255) {
    // Each glyph takes six vertices: top left, top right, bottom right, bottom right, bottom left,
    // top left. Glyph k therefore starts at vertex 6k, and its vertices 0 and 5 share a corner, as
    // do 2 and 3.
    UIVertexStream s;
    for (int k = 0; k < n; ++k) {
        float l = k < static_cast<int>(lines.size()) ? static_cast<float>(lines[k]) : 0;
        float x0 = 10.0f * k, x1 = x0 + 8, top = 20 - 30 * l, bottom = top - 20;
        Vector3 tl{x0, top, 0}, tr{x1, top, 0}, br{x1, bottom, 0}, bl{x0, bottom, 0};
        for (Vector3 p : {tl, tr, br, br, bl, tl}) s.push_back({p, Color32(255, 255, 255, alpha), {0.5f, 0.5f}});
    }
    return s;
}

std::vector<TextToken> Tokens(std::string_view markup) {
    std::vector<TextToken> t;
    std::string raw;
    RichText::VX_ParseToken(markup, t, raw, 0);
    return t;
}

// The tag's alpha multiplies the vertex's own and the product is cut, not rounded: 128 * 127 / 255
// = 63.75 gives 63, while 128 * 255 / 255 stays 128.
TEST(RTColor, RecoloursItsGlyphsWithAlphaProducts) {
    UIVertexStream s = Glyphs(3);
    s[6 * 2].color.a = 127;
    std::vector<RTColor::ColorData> list;
    RTColor::VX_HandleToken(Tokens("a<c=#00FF0080>go</c>"), list);
    RTColor::VX_HandleMesh(s, list, 0, 3);
    EXPECT_EQ(s[0].color, Color32(255, 255, 255, 255)) << "outside the span";
    EXPECT_EQ(s[6].color, Color32(0, 255, 0, 128));
    EXPECT_EQ(s[6 * 2].color, Color32(0, 255, 0, 63));
    EXPECT_EQ(s[6 * 2 + 5].color, Color32(0, 255, 0, 128));
    // No "#": no span; a span beyond the glyphs is cut at the last.
    RTColor::VX_HandleToken(Tokens("<c=00FF00>go</c>"), list);
    // The list still held the span of the first parse, so an empty list also shows that
    // VX_HandleToken replaces what it is given.
    EXPECT_TRUE(list.empty());
    UIVertexStream t = Glyphs(2);
    RTColor::VX_HandleToken(Tokens("a<c=#FF0000>bcdef</c>"), list);
    RTColor::VX_HandleMesh(t, list, 0, 2);
    EXPECT_EQ(t[6].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(t.size(), 12u);
}

// Kind 1 runs left to right and kind 0 top to bottom; kind 2 puts the first colour top left and
// the second bottom right. The expected colours follow the vertex order of Glyphs.
TEST(RTGradual, CornersTakeTheirColoursByKind) {
    struct Case {
        const char* markup;
        Color32 corner[6];
    };
    const Color32 R(255, 0, 0, 255), B(0, 0, 255, 255), M(100, 0, 200, 255);
    const Case cases[] = {
        {"<g=1 #FF0000 #0000FF>a</g>", {R, B, B, B, R, R}},
        {"<g=0 #FF0000 #0000FF>a</g>", {R, R, B, B, B, R}},
        {"<g=7 #FF0000 #0000FF>a</g>", {R, R, B, B, B, R}},  // an unknown kind is kind 0
        {"<g=2 #C80000 #0000C8>a</g>",
         {Color32(200, 0, 0, 255), M, Color32(0, 0, 200, 255), Color32(0, 0, 200, 255), M, Color32(200, 0, 0, 255)}},
    };
    for (const Case& c : cases) {
        UIVertexStream s = Glyphs(1);
        std::vector<RTGradual::GradualData> list;
        RTGradual::VX_HandleToken(Tokens(c.markup), list);
        RTGradual::VX_HandleMesh(s, list, 0, 1);
        for (int v = 0; v < 6; ++v) EXPECT_EQ(s[v].color, c.corner[v]) << c.markup << " vertex " << v;
    }
}

// Copies go in glyph by glyph, in the order right, left, up, down: 2 glyphs * 4 copies * 6
// vertices = 48, then the 18 original vertices. The tag gives neither colour nor distance, so
// black and 0.68 are the defaults.
TEST(RTOutline, PutsFourCopiesPerGlyphInFront) {
    UIVertexStream s = Glyphs(3);
    std::vector<RTOutline::OutLineData> list;
    RTOutline::VX_HandleToken(Tokens("<o=1>ab</o>c"), list);
    RTOutline::VX_HandleMesh(s, list, 0, 3);
    ASSERT_EQ(s.size(), 48u + 18u);
    const Vector2 offsets[] = {{0.68f, 0}, {-0.68f, 0}, {0, 0.68f}, {0, -0.68f}};
    for (int o = 0; o < 4; ++o) {
        EXPECT_NEAR(s[6 * o].position.x, offsets[o].x, 1e-5) << o;
        EXPECT_NEAR(s[6 * o].position.y, 20 + offsets[o].y, 1e-5) << o;
        EXPECT_EQ(s[6 * o].color, Color32(0, 0, 0, 255));
    }
    EXPECT_NEAR(s[24].position.x, 10.68f, 1e-5) << "then the second glyph's copies";
    EXPECT_EQ(s[48].position, Vector3(0, 20, 0)) << "the glyphs follow, in their order";

    s = Glyphs(1);
    // The numbers of v are the x and y distances, then a shift added to each copy: the right copy
    // moves by (2, 0) + (0, -1) = (2, -1), the upper one by (0, 1) + (0, -1) = (0, 0).
    RTOutline::VX_HandleToken(Tokens("<o=1 #FF0000FF v=2,1,0,-1>a</o>"), list);
    RTOutline::VX_HandleMesh(s, list, 0, 1);
    const Vector2 shifted[] = {{2, -1}, {-2, -1}, {0, 0}, {0, -2}};
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(s[6 * o].position, Vector3(shifted[o].x, 20 + shifted[o].y, 0)) << o;
        EXPECT_EQ(s[6 * o].color, Color32(255, 0, 0, 255));
    }
}

TEST(RTOutline, LabelWideOutlineAndShadowCoverEverything) {
    UIVertexStream s = Glyphs(2, {}, 0);
    s[6].color.a = 255;
    // An alpha of 0.5 becomes 127 of 255, and each copy multiplies it by the alpha of its source
    // vertex.
    RTOutline::VX_HandleMesh(s, Pellor::Color(1, 0, 0, 0.5f), Pellor::Vector4(1, 1, 0, 0), 0);
    ASSERT_EQ(s.size(), 12u * 5);
    EXPECT_EQ(s[0].position, Vector3(1, 20, 0));
    EXPECT_EQ(s[6].position, Vector3(-1, 20, 0));
    EXPECT_EQ(s[12].position, Vector3(0, 21, 0));
    EXPECT_EQ(s[18].position, Vector3(0, 19, 0));
    EXPECT_EQ(s[0].color.a, 0) << "a transparent glyph gets transparent copies";
    EXPECT_EQ(s[24].color, Color32(255, 0, 0, 127)) << "an opaque one the effect's own alpha";
    const size_t added = s.size() - 12;
    // The last argument tells the shadow how many vertices at the front are not glyphs, here the
    // outline's 48. With 0 the outline's copies would be taken for glyphs and copied as well.
    RTShadow::VX_HandleMesh(s, Pellor::Color(0, 0, 0, 1), Vector2(2, -2), static_cast<int32_t>(added));
    ASSERT_EQ(s.size(), 12u * 6) << "the shadow copies the glyphs only, not the outline";
    EXPECT_EQ(s[0].position, Vector3(2, 18, 0));
}

// Both handlers read the same tokens and pick out their own kind. The outline goes in first, so
// that the shadow is put in front of it and drawn beneath; the 24 passed to the shadow skips the
// outline's four copies.
TEST(RTShadow, LiesUnderTheOutlineAndCopiesGlyphsOnly) {
    UIVertexStream s = Glyphs(1);
    auto tokens = Tokens("<s=1><o=1>a</o></s>");
    std::vector<RTOutline::OutLineData> outlines;
    RTOutline::VX_HandleToken(tokens, outlines);
    RTOutline::VX_HandleMesh(s, outlines, 0, 1);
    std::vector<RTShadow::ShadowData> shadows;
    RTShadow::VX_HandleToken(tokens, shadows);
    RTShadow::VX_HandleMesh(s, shadows, 24, 1);
    ASSERT_EQ(s.size(), 6u + 24u + 6u);
    EXPECT_EQ(s[0].position, Vector3(1, 21, 0)) << "the shadow, offset (1, 1), first";
    EXPECT_EQ(s[30].position, Vector3(0, 20, 0)) << "the glyph last";
}

// The quad goes to the end of the stream, so the glyphs keep their indices. Its thickness is the
// number in u times the factor passed in: 1 * 3.0 = 3.
TEST(RTUnderLine, OneQuadPerLineUnderItsSpan) {
    UIVertexStream s = Glyphs(3);
    std::vector<RTUnderLine::ULineData> list;
    RTUnderLine::VX_HandleToken(Tokens("a<u=1>bc</u>"), list, 3.0f);  // font size 30
    RTUnderLine::VX_HandleMesh(s, list, 0, 3);
    ASSERT_EQ(s.size(), 18u + 6u);
    EXPECT_EQ(s[18].position, Vector3(10, 0, 0)) << "top left: the left of b, the bottom edge of c";
    EXPECT_EQ(s[19].position, Vector3(28, 0, 0));
    EXPECT_EQ(s[20].position, Vector3(28, -3, 0)) << "three units thick";
    EXPECT_EQ(s[18].color, Color32(255, 255, 255, 255)) << "the colour of its first glyph";

    s = Glyphs(2);
    // The thickness is 2 * 2.0 = 4, but the offset o is not multiplied: the top edge lies at 0 - 4
    // and the lower one at -8. With t=1 the top left corner rises by the glyph height, from -4 to
    // 16.
    RTUnderLine::VX_HandleToken(Tokens("<u=2 o=4 t=1 #FF0000>ab</u>"), list, 2.0f);
    RTUnderLine::VX_HandleMesh(s, list, 0, 2);
    ASSERT_EQ(s.size(), 18u);
    EXPECT_EQ(s[12].position, Vector3(0, -4 + 20, 0)) << "left end lifted by the glyph height";
    EXPECT_EQ(s[13].position, Vector3(18, -4, 0));
    EXPECT_EQ(s[14].position, Vector3(18, -8, 0)) << "4 below the bottom, 4 thick";
    EXPECT_EQ(s[12].color, Color32(255, 0, 0, 255));

    // The first quad fills vertices 24 to 29, so 30 is the top left corner of the second, at the
    // left and bottom edges of c.
    s = Glyphs(4, {0, 0, 1, 1});
    RTUnderLine::VX_HandleToken(Tokens("<u=1>abcd</u>"), list, 1.0f);
    RTUnderLine::VX_HandleMesh(s, list, 0, 4);
    EXPECT_EQ(s.size(), 24u + 12u) << "wrapped over two lines: two quads";
    EXPECT_EQ(s[30].position, Vector3(20, -30, 0));

    // A t= without a value differs from no t at all: the first gives kind 1, the second kind 0.
    RTUnderLine::VX_HandleToken(Tokens("<u=1 t=>a</u><u=1>b</u>"), list, 1.0f);
    EXPECT_EQ(list[0].type, 1) << "an empty kind reads its default";
    EXPECT_EQ(list[1].type, 0);
}

TEST(RTEffects, SpansGoByTheLaidOutGlyphsNotTheStream) {
    // Two glyphs laid out, an underline appended: a later span over "characters" 2 and 3
    // must leave the underline quad alone, and the outline and shadow must not copy it.
    UIVertexStream s = Glyphs(2);
    // The raw text is "abcdcccdef", so the later spans start at 2, 4, 5 and 6, beyond the two
    // glyphs. Glyph 2 would sit at vertices 12 to 17, just where the underline's quad lies.
    auto tokens = Tokens("<u=1>ab</u><g=1 #FF0000 #0000FF>cd</g><o=1>c</o><s=1>c</s><c=#00FF00>cdef</c>");
    std::vector<RTUnderLine::ULineData> lines;
    RTUnderLine::VX_HandleToken(tokens, lines, 1.0f);
    RTUnderLine::VX_HandleMesh(s, lines, 0, 2);
    ASSERT_EQ(s.size(), 18u);
    const UIVertexStream before = s;
    std::vector<RTGradual::GradualData> grads;
    RTGradual::VX_HandleToken(tokens, grads);
    RTGradual::VX_HandleMesh(s, grads, 0, 2);
    std::vector<RTColor::ColorData> colors;
    RTColor::VX_HandleToken(tokens, colors);
    RTColor::VX_HandleMesh(s, colors, 0, 2);
    std::vector<RTOutline::OutLineData> outlines;
    RTOutline::VX_HandleToken(tokens, outlines);
    RTOutline::VX_HandleMesh(s, outlines, 0, 2);
    std::vector<RTShadow::ShadowData> shadows;
    RTShadow::VX_HandleToken(tokens, shadows);
    RTShadow::VX_HandleMesh(s, shadows, 0, 2);
    ASSERT_EQ(s.size(), before.size());
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].color, before[i].color) << i;
}

// The raw text is "xabcdyy", so the links cover glyphs 1 to 3, 4, and 5 to 6. A box's x and y are
// its top left corner: the first link's second box runs from 20 to 38, hence the width 18.
TEST(RTHyperlink, MeasuresOneBoxPerLine) {
    std::vector<RTHyperlink::HyperlinkDatas> list;
    RTHyperlink::VX_HandleToken(Tokens("x<h=shop v=gem>abc</h><h=bare>d</h><h=x>yy</h>"), list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].href, "shop");
    EXPECT_EQ(list[0].value, "gem");
    EXPECT_FALSE(list[1].value.has_value());
    // Six glyphs for seven characters: the last link has one glyph laid out and one missing. It
    // gets no box at all, unlike a colour span, which is cut at the last glyph.
    UIVertexStream s = Glyphs(6, {0, 0, 1, 1, 1, 1});
    RTHyperlink::VX_HandleMesh(s, list, 0, 6);
    ASSERT_EQ(list[0].box.size(), 2u) << "wrapped after its first character";
    EXPECT_EQ(list[0].box[0].x, 10);
    EXPECT_EQ(list[0].box[0].y, 20);
    EXPECT_EQ(list[0].box[0].width, 8);
    EXPECT_EQ(list[0].box[0].height, 20);
    EXPECT_EQ(list[0].box[1].x, 20);
    EXPECT_EQ(list[0].box[1].y, -10);
    EXPECT_EQ(list[0].box[1].width, 18);
    EXPECT_EQ(list[1].box.size(), 1u);
    EXPECT_TRUE(list[2].box.empty()) << "reaches beyond the laid-out glyphs: no areas";
}

}  // namespace
}  // namespace Varnix
