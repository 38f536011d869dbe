// The markup parser as the label meets it: raw text, tokens and bits for well-formed and
// broken markup, positions in UTF-16 units, the value readers and span pairing.
#include <gtest/gtest.h>

#include "ui/richtext/RichText.h"

namespace Varnix {
namespace {

using T = TextTokenType;

struct Parsed {
    std::string raw;
    std::vector<std::pair<int32_t, int32_t>> tokens;  // type, index
    int32_t bits = 0;
};

// Turns the tokens into pairs that EXPECT_EQ can compare, and hands bitsIn through so a test can
// start with bits already set.
Parsed Parse(std::string_view text, int32_t bitsIn = 0) {
    std::vector<TextToken> tokens;
    Parsed p;
    p.bits = RichText::VX_ParseToken(text, tokens, p.raw, bitsIn);
    for (const TextToken& t : tokens) p.tokens.emplace_back(t.type, t.index);
    return p;
}

TEST(RichText, ParsesTagsIntoRawTextTokensAndBits) {
    struct Case {
        const char* text;
        const char* raw;
        std::vector<std::pair<int32_t, int32_t>> tokens;
        int32_t bits;
    };
    // A recognised tag leaves the raw text, so an index counts the characters before it: "Get "
    // puts the colour at 4, "50" its end at 6, and "gems" the link's end at 11. A placeholder is
    // bit 1, a link 2 and a colour 4, so link and colour together give 6.
    const Case cases[] = {
        {"plain", "plain", {}, 0},
        {"a<b", "a", {}, 0},  // an unterminated tag drops the rest
        {"a>b", "a>b", {}, 0},
        {"<<c=#00FF00>x</c>", "x", {{T::HEAD_C, 0}, {T::END_C, 1}}, 4},
        {"</c >", "</c >", {}, 0},
        {"<b>x</b>", "<b>x</b>", {}, 0},
        {"Get <c=#FF0000FF>50</c> <h=shop v=gem>gems</h>",
         "Get 50 gems",
         {{T::HEAD_C, 4}, {T::END_C, 6}, {T::HEAD_H, 7}, {T::END_H, 11}},
         6},
        {"<f=star s=32>", "<quad size=32>", {{T::QUAD, 0}}, 1},
        {"ab<f=star>c", "ab<quad>c", {{T::QUAD, 2}}, 1},
        {"<u=1><o=1><s=1><g=1>x</g></s></o></u>",
         "x",
         {{T::HEAD_U, 0},
          {T::HEAD_O, 0},
          {T::HEAD_S, 0},
          {T::HEAD_G, 0},
          {T::END_G, 1},
          {T::END_S, 1},
          {T::END_O, 1},
          {T::END_U, 1}},
         16 | 32 | 64 | 8},
        // Two openers in one tag count as the earlier in the table.
        {"<c=#F00<h=x>a</h>", "a", {{T::HEAD_H, 0}, {T::END_H, 1}}, 2},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.text);
        EXPECT_EQ(p.raw, c.raw) << c.text;
        EXPECT_EQ(p.tokens, c.tokens) << c.text;
        EXPECT_EQ(p.bits, c.bits) << c.text;
    }
}

// The stored text is the whole tag, brackets included, because the effects' VX_HandleToken
// functions get their values from the tokens alone. A closer has no values, so its buffer is unset
// rather than an empty string.
TEST(RichText, KeepsTagTextsForOpenersOnly) {
    std::vector<TextToken> tokens;
    std::string raw;
    RichText::VX_ParseToken("<c=#FF0000>a</c><f=icons@x>", tokens, raw, 0);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].buffer, "<c=#FF0000>");
    EXPECT_FALSE(tokens[1].buffer.has_value());
    EXPECT_EQ(tokens[2].buffer, "<f=icons@x>");
}

TEST(RichText, BitsAccumulateOverParses) {
    EXPECT_EQ(Parse("plain", 2).bits, 2) << "the parser only sets bits";
    // 2 | 4 = 6. Since the parser adds to what it gets, a caller who wants the bits of one text
    // must pass 0.
    EXPECT_EQ(Parse("<c=#F00>a</c>", 2).bits, 6);
}

// The text before the tag is six bytes long but three UTF-16 units, so a byte count would give 6
// for the opener.
TEST(RichText, PositionsCountUtf16Units) {
    // é is one unit, the emoji two; the colour starts after three.
    Parsed p = Parse("\xC3\xA9\xF0\x9F\x98\x80<c=#F00>x</c>");
    EXPECT_EQ(p.tokens, (std::vector<std::pair<int32_t, int32_t>>{{T::HEAD_C, 3}, {T::END_C, 4}}));
    EXPECT_EQ(RichText::Utf16Length(p.raw), 4);
    // Broken UTF-8 is mended as the generator mends it: one replacement character.
    p = Parse("\xFF<c=#F00>x</c>");
    EXPECT_EQ(p.raw, "\xEF\xBF\xBDx");
    EXPECT_EQ(p.tokens[0].second, 1);
}

// Letters, a negative number, zero, nothing and a value beyond float all fall back to a
// placeholder without a size. A usable size keeps its fraction, and 100000 is cut to 512.
TEST(RichText, PlaceholderSizesThatAreNoUsableSizeGiveTheFontSize) {
    for (const char* bad : {"<f=a s=abc>", "<f=a s=-3>", "<f=a s=0>", "<f=a s=>", "<f=a s=1e99>"})
        EXPECT_EQ(Parse(bad).raw, "<quad>") << bad;
    EXPECT_EQ(Parse("<f=a s=40.5>").raw, "<quad size=40.5>");
    EXPECT_EQ(Parse("<f=a s=100000>").raw, "<quad size=512>") << "no larger than the generator's sizes";
}

// The second argument is the offset to start at; a string ends at a space, and an offset at the
// end or below 0 gives an empty one. For numbers the third argument is the default for empty text:
// "x" and the overflowing 99999999999 give 0, not 7.
TEST(RichText, ValueReaders) {
    EXPECT_EQ(RichText::VX_ReadString("h=shop v=gem>", 2), "shop");
    EXPECT_EQ(RichText::VX_ReadString("abc", 3), "");
    EXPECT_EQ(RichText::VX_ReadString("abc", -1), "");
    EXPECT_EQ(RichText::VX_ReadInt("12>", 0, 7), 12);
    EXPECT_EQ(RichText::VX_ReadInt("x", 0, 7), 0);
    EXPECT_EQ(RichText::VX_ReadInt("", 0, 7), 7);
    EXPECT_EQ(RichText::VX_ReadInt("99999999999", 0, 7), 0);
    EXPECT_FLOAT_EQ(RichText::VX_ReadFloat("2.5 ", 0, 1), 2.5f);
    EXPECT_FLOAT_EQ(RichText::VX_ReadFloat("1e999", 0, 1), 0) << "no usable number";
    using C = Pellor::Color32;
    // An empty text is white. Missing colour digits count as 0 and a missing alpha as 255, so "F"
    // is red 0xF0 = 240; digits after the eighth are ignored.
    EXPECT_EQ(RichText::VX_ReadColor("", 0), C(255, 255, 255, 255));
    EXPECT_EQ(RichText::VX_ReadColor("00FF00", 0), C(0, 255, 0, 255));
    EXPECT_EQ(RichText::VX_ReadColor("F", 0), C(240, 0, 0, 255));
    EXPECT_EQ(RichText::VX_ReadColor("11223344556677889900AABB", 0), C(0x11, 0x22, 0x33, 0x44));
    // Components that are missing or unreadable become 0, and those beyond the vector's size are
    // dropped.
    EXPECT_EQ(RichText::VX_ReadVector4("2,1,0,-1>", 0), Pellor::Vector4(2, 1, 0, -1));
    EXPECT_EQ(RichText::VX_ReadVector4("1,,x", 0), Pellor::Vector4(1, 0, 0, 0));
    EXPECT_EQ(RichText::VX_ReadVector2("3,4,5", 0), Pellor::Vector2(3, 4));
    EXPECT_EQ(RichText::VX_ReadVector3("", 0), Pellor::Vector3(0, 0, 0));
}

TEST(RichText, PairsSpansNestedOrOuterOnly) {
    std::vector<TextToken> tokens;
    std::string raw;
    std::vector<TextSpan> spans;
    // The captured tokens are reused for each parse, which works because VX_ParseToken starts them
    // anew: leftovers of the first text would add colour spans to the third.
    auto pairs = [&](int32_t head, bool nested) {
        RichText::VX_PairSpans(tokens, head, nested, spans);
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const TextSpan& s : spans) out.emplace_back(s.idx, s.length);
        return out;
    };
    using V = std::vector<std::pair<int32_t, int32_t>>;
    RichText::VX_ParseToken("<c=#F00>a<c=#0F0>bc</c>d</c>", tokens, raw, 0);
    EXPECT_EQ(pairs(T::HEAD_C, true), (V{{0, 4}, {1, 2}})) << "outer first";
    RichText::VX_ParseToken("<h=a>a<h=b>bc</h>d</h>", tokens, raw, 0);
    EXPECT_EQ(pairs(T::HEAD_H, false), (V{{0, 4}})) << "nested links are ignored";
    RichText::VX_ParseToken("<c=#FF0000>a<c=#00FF00>b</c>", tokens, raw, 0);
    // The closer pairs with the nearest open tag, here the inner one at 1, which leaves the outer
    // without an end.
    EXPECT_EQ(pairs(T::HEAD_C, true), (V{{1, 1}})) << "an opener without its closer has no span";
    RichText::VX_ParseToken("</c>a<c=#F00>b", tokens, raw, 0);
    EXPECT_TRUE(pairs(T::HEAD_C, true).empty());
}

}  // namespace
}  // namespace Varnix
