// The font stack and its atlas: which faces draw what, which fonts are refused, glyphs held by
// a text staying put while others come and go, nothing rasterised for text that is not drawn,
// and the atlas emptied (its texts laid out again) when held glyphs leave no shelf to clear.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/Text.h"

using namespace Pellor;

namespace {

// Loads real font files and checks what the font reports, what text generation lays out and which
// texels end up in the atlas. Small helpers build UTF-8 and layout settings, add up the alpha
// under a quad and collect logged errors. The atlas tests fill a font of their own through text
// generators that hold glyphs, and call the full-atlas pass by hand with made-up frame numbers.
// The last test draws the same characters directly with FreeType and compares metrics and pixels.
std::vector<uint8_t> Bytes(const char* path) {
    // A file that cannot be opened gives an empty vector and no error here, which is why the tests
    // check the byte count or the loaded font before going on.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A font of its own (DejaVu Sans, with the default faces behind it), so its atlas starts empty.
std::shared_ptr<Font> FreshFont() {
    return Font::Load("fresh", Bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

// Picks the length by range, then spreads the bits six at a time over the trailing bytes. 0x4F60
// takes three bytes, E4 BD A0, and 0x1F600 takes four, F0 9F 98 80. The code point is not
// validated.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The default extents are large so that ordinary test strings are not cut off; the test about
// cutting passes its own.
TextGenerationSettings Settings(std::shared_ptr<Font> font, int size, float w = 4000, float h = 4000) {
    TextGenerationSettings s;
    s.font = std::move(font);
    s.fontSize = size;
    s.generationExtents = {w, h};
    s.pivot = {0, 0};
    return s;
}

// The alpha under a quad's texture rectangle.
int64_t Ink(const Font& f, const UIVertex* quad) {
    // Corner 0 holds the left and upper edge, corner 1 the right and corner 3 the lower one. The
    // coordinates are scaled by the atlas size of this moment, so the quad must have been laid out
    // since the atlas last grew, or the wrong texels are read. A zero-sized quad sums to 0.
    int x0 = static_cast<int>(quad[0].uv0.x * f.atlasSize()), x1 = static_cast<int>(quad[1].uv0.x * f.atlasSize());
    int y0 = static_cast<int>(quad[3].uv0.y * f.atlasSize()), y1 = static_cast<int>(quad[0].uv0.y * f.atlasSize());
    int64_t sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += f.texture()->GetPixel32(x, y).a;
    return sum;
}

// Collects error messages while it lives. The handler keeps a pointer to this object and the
// destructor removes whatever handler is set, so use one at a time and do not copy it.
struct Logged {
    std::vector<std::string> errors;
    Logged() {
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            // The message is only a view, so it is copied into the vector.
            if (k == LogKind::Error) errors.emplace_back(m);
        });
    }
    ~Logged() { Log::SetHandler(nullptr); }
};

TEST(Font, RefusesWhatItCannotDrawWithAMessage) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {Bytes("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"), "no outlines"},
        {{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "not a font that can be read"},
    };
    // Without the file the bytes would be empty, and a refusal would then say nothing about fonts
    // that lack outlines.
    ASSERT_GT(cases[0].bytes.size(), 1000u) << "the colour emoji font (fonts-noto-color-emoji) is needed";
    for (Case& c : cases) {
        // A new collector for each case, so that exactly one error can be expected every time.
        Logged log;
        EXPECT_EQ(Font::Load("Mine", std::move(c.bytes)), nullptr) << c.message;
        ASSERT_EQ(log.errors.size(), 1u) << c.message;
        EXPECT_NE(log.errors[0].find("font Mine"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.message), std::string::npos) << log.errors[0];
    }
}

TEST(Font, TheDefaultStackDrawsLatinGreekCyrillicCjkKanaAndEmojiAsOneGlyphEach) {
    std::shared_ptr<Font> f = Font::Default();
    ASSERT_TRUE(f);
    for (uint32_t cp : {0x41u, 0xE9u, 0x3A9u, 0x416u, 0x4F60u, 0x9F8Du, 0x3042u, 0x30ABu, 0xAC00u, 0x1F600u, 0x2764u})
        EXPECT_TRUE(f->HasCharacter(cp)) << std::hex << cp;
    EXPECT_FALSE(f->HasCharacter(0xE000)) << "a private-use character no face has";

    TextGenerator g;
    // One, two and one UTF-16 units make quads 0, 1 to 2, and 3, with quad 4 closing. Vertices 8
    // to 11 are therefore the second half of the emoji's surrogate pair.
    g.Populate("A" + Utf8(0x1F600) + Utf8(0x4F60), Settings(f, 40));
    const auto& v = g.verts();
    ASSERT_EQ(v.size(), (4u + 1u) * 4) << "a quad per UTF-16 unit, then the closing one";
    for (size_t q : {0u, 1u, 3u}) EXPECT_GT(v[q * 4 + 1].position.x - v[q * 4].position.x, 10) << q;
    EXPECT_EQ(v[8].position, v[11].position) << "the pair's second unit is zero-sized";
    EXPECT_GT(Ink(*f, &v[4]), 255 * 100) << "the emoji is drawn";
}

// Where a vertex's texture coordinate lies in its font's atlas, in texels.
Vector2 Texel(const Font& f, Vector2 uv) { return uv * static_cast<float>(f.atlasSize()); }

TEST(Font, GlyphsATextHoldsStayPutWhileThousandsPassThroughTheAtlas) {
    std::shared_ptr<Font> f = FreshFont();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->atlasSize(), Font::kFirstAtlasSize);
    TextGenerator held, passing;
    held.Populate("Hé", Settings(f, 100));
    std::vector<UIVertex> before = held.verts();
    // Compared in texels because texture coordinates change when the atlas grows: texel 128 is
    // 0.25 in an atlas of 512 but 0.0625 in one of 2048.
    const Vector2 texelH = Texel(*f, before[0].uv0), texelE = Texel(*f, before[4].uv0);
    int64_t inkH = Ink(*f, &before[0]), inkE = Ink(*f, &before[4]);
    ASSERT_GT(inkH, 0);
    // The counter is shared by all fonts, so tests compare it with an earlier reading, not with a
    // fixed number.
    uint64_t resets = Font::atlasResets();
    // Between glyphs, what the rebuild passes do between passes: the atlas grows when full.
    uint64_t frame = 1;
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 3000; ++cp) {
        // Populating again lets go of the previous character, so at any time this generator holds
        // just one of the 3000.
        passing.Populate(Utf8(cp), Settings(f, 100));
        Font::ResetFullAtlases(frame++);
    }
    EXPECT_EQ(f->atlasSize(), Font::kAtlasSize) << "grown to its largest";
    EXPECT_LT(f->glyphCount(), 1000u) << "glyphs no text holds were given back";
    EXPECT_EQ(Font::atlasResets(), resets) << "a free shelf was always found";
    // Laid out again to get coordinates for the grown atlas; those saved earlier belong to the
    // first size.
    held.Populate("Hé", Settings(f, 100));
    EXPECT_EQ(Texel(*f, held.verts()[0].uv0), texelH) << "asked again, the held glyph has not moved";
    EXPECT_EQ(Texel(*f, held.verts()[4].uv0), texelE);
    EXPECT_EQ(Ink(*f, &held.verts()[0]), inkH);
    EXPECT_EQ(Ink(*f, &held.verts()[4]), inkE);
    EXPECT_EQ(f->texture()->GetPixel32(0, 0).a, 0) << "texel (0, 0) stays transparent";
    Font::Glyph square = f->GetGlyph(0x25A0, 16, Normal);
    // The middle of the square, so that rounding down to a texel cannot land on its edge.
    int cx = static_cast<int>((square.uvMin.x + square.uvMax.x) / 2 * f->atlasSize());
    int cy = static_cast<int>((square.uvMin.y + square.uvMax.y) / 2 * f->atlasSize());
    EXPECT_EQ(f->texture()->GetPixel32(cx, cy).a, 255) << "U+25A0 stays solid";
}

TEST(Font, TextThatIsCutOffOrOnlyMeasuredRasterisesNothing) {
    std::shared_ptr<Font> f = FreshFont();
    ASSERT_TRUE(f);
    TextGenerator g;
    uint64_t start = Font::rasterisations();
    float line = f->LineHeight(30);
    // Room for one line and one pixel more: A and B are drawn, the other two lines are cut off.
    g.Populate("AB\nCD\nEF", Settings(f, 30, 1000, line + 1));
    EXPECT_EQ(Font::rasterisations() - start, 2u) << "the first line alone";
    start = Font::rasterisations();
    // Uses characters this font has not drawn yet. Glyphs already in the atlas would keep the
    // count at 0 whether or not measuring rasterises.
    EXPECT_GT(g.GetPreferredWidth("XYZ " + Utf8(0x4E01), Settings(f, 30)), 60);
    EXPECT_GT(g.GetPreferredHeight("XYZ\nW", Settings(f, 30)), 2 * line - 1);
    EXPECT_EQ(Font::rasterisations() - start, 0u);
    // A drawn character without pixels (a no-break space) takes no room in the atlas.
    size_t glyphs = f->glyphCount();
    // Each size would be a glyph of its own, so an empty glyph that took an entry would add up to
    // 512 of them.
    for (int size = 1; size <= 512; ++size) g.Populate("\xC2\xA0", Settings(f, size));
    EXPECT_EQ(f->glyphCount(), glyphs);
}

TEST(Font, AnAtlasWhoseHeldGlyphsLeaveNoShelfIsEmptiedAndItsTextsLaidOutAgain) {
    std::shared_ptr<Font> f = FreshFont();
    ASSERT_TRUE(f);
    // Hold every glyph until the atlas is full at its largest, then keep one in ten: every shelf
    // holds one. Below its largest a full atlas grows, the held glyphs keeping their texels.
    std::vector<std::unique_ptr<TextGenerator>> holders;
    uint32_t cp = 0x4E00;
    int grown = 0;
    for (size_t last = 0; holders.size() < 3000; ++cp) {
        holders.push_back(std::make_unique<TextGenerator>());
        holders.back()->Populate(Utf8(cp), Settings(f, 100));
        // Each new character should add one glyph, so an unchanged count means this one found no
        // room.
        if (f->glyphCount() == last) {  // left out: full
            if (f->atlasSize() == Font::kAtlasSize) break;
            // Ink and texel are read before the atlas grows, while the quad's coordinates still
            // match its size.
            const int64_t first = Ink(*f, &holders[0]->verts()[0]);
            const Vector2 texel = Texel(*f, holders[0]->verts()[0].uv0);
            uint64_t resets = Font::atlasResets();
            EXPECT_TRUE(Font::ResetFullAtlases(100 + grown++));
            EXPECT_EQ(Font::atlasResets(), resets) << "grown, not emptied";
            EXPECT_EQ(f->glyphCount(), last) << "its glyphs stay";
            holders[0]->Populate(Utf8(0x4E00), Settings(f, 100));
            EXPECT_EQ(Texel(*f, holders[0]->verts()[0].uv0), texel);
            EXPECT_EQ(Ink(*f, &holders[0]->verts()[0]), first);
            // The character that was left out now fits. Laying it out again makes this holder keep
            // a glyph like the others.
            holders.back()->Populate(Utf8(cp), Settings(f, 100));
        }
        last = f->glyphCount();
    }
    EXPECT_EQ(grown, 2) << "512, 1024, 2048";
    // Proves that the loop ended because the atlas was full and not because it ran into its own
    // limit.
    ASSERT_LT(holders.size(), 3000u);
    for (size_t i = 0; i < holders.size(); ++i)
        if (i % 10 != 0) holders[i]->ReleaseGlyphs();

    SceneObject* o = Scene::Get().CreateObject("label", RectTransform::StaticClass(), nullptr);
    static_cast<RectTransform*>(o->transform())->setSizeDelta({300, 300});
    auto* text = o->AddComponent<Text>();
    text->setFont(f);
    text->setFontSize(100);
    // Leaving the loop by break skips its increment, so cp is still the character that was left
    // out. The next one has not been asked for yet.
    text->setText(Utf8(++cp));
    text->Rebuild();
    ASSERT_FALSE(text->verticesDirty());
    const UIVertex* quad = text->mesh().vertices().data();
    EXPECT_EQ(quad[0].position, quad[1].position) << "no shelf to clear: left out for now";

    uint64_t resets = Font::atlasResets();
    // At its largest size the atlas can only be emptied, and the glyphs still held by every tenth
    // generator go with the rest.
    EXPECT_TRUE(Font::ResetFullAtlases(1));
    EXPECT_EQ(Font::atlasResets(), resets + 1);
    EXPECT_EQ(f->glyphCount(), 1u) << "the solid square alone";
    EXPECT_TRUE(text->verticesDirty()) << "its texts are laid out again";
    text->Rebuild();
    // Fetched again, since the rebuild may have moved the vertex storage.
    quad = text->mesh().vertices().data();
    EXPECT_GT(quad[1].position.x - quad[0].position.x, 50);
    EXPECT_GT(Ink(*f, quad), 255 * 500);
    holders.clear();  // pins from before the reset are forgotten, not given back twice

    // More than the atlas holds in one text: emptied once a frame, then reported.
    std::string many;
    // At size 100 an atlas of 2048 x 2048 has room for roughly 20 x 20 such glyphs, about 400, so
    // 800 cannot fit even when it starts empty.
    for (uint32_t c = 0x6000; c < 0x6000 + 800; ++c) many += Utf8(c);
    Logged log;
    TextGenerator big;
    big.Populate(many, Settings(f, 100));
    // The first call for frame 2 empties the atlas. The text then fills it again, and the second
    // call with the same number returns false and logs the error instead of emptying it over and
    // over.
    EXPECT_TRUE(Font::ResetFullAtlases(2));
    big.Populate(many, Settings(f, 100));
    EXPECT_FALSE(Font::ResetFullAtlases(2));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("need more glyphs than its atlas holds"), std::string::npos) << log.errors[0];
    Scene::Get().Clear();
}

// The pixels of a glyph in its font's atlas, row by row from the top.
std::vector<uint8_t> GlyphInk(Font& f, const Font::Glyph& g) {
    std::vector<uint8_t> ink;
    // The lower corner of the glyph in the atlas. Rows there run upwards while FreeType's bitmap
    // starts at the top, so the loop goes from the highest row down to make both lists comparable.
    int x0 = static_cast<int>(g.uvMin.x * f.atlasSize()), y0 = static_cast<int>(g.uvMin.y * f.atlasSize());
    int h = static_cast<int>(g.height);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < static_cast<int>(g.width); ++x) ink.push_back(f.texture()->GetPixel32(x0 + x, y0 + y).a);
    return ink;
}

// The same glyph as FreeType draws it in its own slot: sized, slanted for italics and
// thickened for bold as the font does.
struct Drawn {
    // Stays empty, with width 0, when any step of the drawing fails; the test asserts a positive
    // width first.
    std::vector<uint8_t> ink;
    int width = 0, height = 0, left = 0, top = 0;
    float advance = 0;
};
Drawn FreeTypeDraws(uint32_t cp, int size, int style) {
    Drawn d;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return d;
    if (FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        // 16.16 fixed point: 0x10000 is 1 and 0x3800 is 0.21875, so a point 32 pixels above the
        // baseline moves 7 pixels to the right. It has to be set before the load, which applies it
        // to the outline.
        FT_Matrix shear{0x10000, (style & Italic) ? 0x3800 : 0, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
        // Embedded bitmaps are refused because emboldening needs an outline.
        if (FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // The strength is in 1/64 pixel: size * 2 is size / 32 pixels, half a pixel at size
            // 16. Only the outline changes, so the same amount is added to the advance by hand. It
            // must come before rendering.
            if (style & Bold) FT_Outline_EmboldenXY(&slot->outline, size * 2, 0);
            d.advance = static_cast<float>(slot->advance.x) / 64.0f + ((style & Bold) ? size / 32.0f : 0);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                d.width = static_cast<int>(slot->bitmap.width);
                d.height = static_cast<int>(slot->bitmap.rows);
                d.left = slot->bitmap_left;
                d.top = slot->bitmap_top;
                // Rows are stepped by pitch, not width, because a bitmap row may carry padding.
                for (int r = 0; r < d.height; ++r)
                    for (int c = 0; c < d.width; ++c) d.ink.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return d;
}

TEST(Font, AGlyphIsDrawnAsFreeTypeDrawsItMeasuredFirstOrNot) {
    // Measuring keeps the outline that rasterising then takes instead of loading it again: the
    // advance, placement and pixels are those of the glyph loaded afresh, in every style.
    std::shared_ptr<Font> measured = FreshFont(), fresh = FreshFont();
    ASSERT_TRUE(measured && fresh);
    for (int style : {Normal, Bold, Italic, BoldAndItalic})
        for (int size : {9, 16, 36, 120})
            for (uint32_t cp : {uint32_t('g'), uint32_t('W'), 0xE9u, 0x416u}) {
                SCOPED_TRACE(testing::Message()
                             << "U+" << std::hex << cp << std::dec << " size " << size << " style " << style);
                Drawn want = FreeTypeDraws(cp, size, style);
                ASSERT_GT(want.width, 0);
                // Only this font measures first. The other goes straight to GetGlyph, so the loop
                // below compares both paths with the same reference.
                float advance = measured->Advance(cp, size, style);
                // Exact equality is fair here: the advance is a multiple of 1/64 and the bold
                // addition one of 1/32, both exact in a float.
                EXPECT_EQ(advance, want.advance);
                for (Font* f : {measured.get(), fresh.get()}) {
                    Font::Glyph g = f->GetGlyph(cp, size, style);
                    EXPECT_EQ(g.advance, want.advance);
                    EXPECT_EQ(g.left, want.left);
                    EXPECT_EQ(g.top, want.top);
                    ASSERT_EQ(g.width, want.width);
                    ASSERT_EQ(g.height, want.height);
                    EXPECT_EQ(GlyphInk(*f, g), want.ink);
                }
            }
}

}  // namespace
