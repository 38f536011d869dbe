// Font: a stack of TrueType faces (FreeType) and one glyph atlas texture they share. Each
// character is drawn with the first face of the stack that has it: a loaded font's own face,
// then the game's fonts shipped under Builtin/Fonts/ (by file name), then the default faces
// (DejaVu Sans for Latin, Greek and Cyrillic, Droid Sans Fallback for CJK, Symbola for
// symbols and emoji). Faces after the first are read on first need.
//
// The atlas is packed in shelves (rows of glyphs of about one height). A text holds the glyphs
// it draws (GlyphPins) until it is laid out again or disabled; a held glyph never moves, so
// asking for one in the middle of building a text leaves the others' texture coordinates
// valid. The atlas starts at 512 x 512 texels. When a glyph finds no room, it is left out, and
// between two rebuild passes of the frame the atlas doubles its sides (up to 2048), its glyphs
// staying at their texels, and every enabled text of the font is laid out again with the new
// coordinates (ResetFullAtlases). At its largest, the least recently used shelf that holds no
// held glyph is cleared for a new one; when no shelf can be cleared (the held glyphs are
// spread over all of them), the glyph is left out and between two passes the atlas is emptied
// and the font's texts laid out again. So every glyph of every visible text is drawn in the
// frame, and a game that shows little text keeps a small atlas. Texel (0, 0) is transparent and U+25A0 (a
// solid square) is solid and always held, for drawing plain shapes from the font's texture.
// An asset, held by shared pointers; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/Class.h"

struct FT_GlyphRec_;  // a FreeType glyph

namespace Pellor {

class Texture2D;
class Font;

enum FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
const EnumInfo& DescribeEnum(FontStyle*);

// The atlas glyphs one laid-out text draws with, held until released or destroyed.
class GlyphPins {
public:
    GlyphPins() = default;
    GlyphPins(const GlyphPins&) = delete;
    GlyphPins& operator=(const GlyphPins&) = delete;
    ~GlyphPins() { Release(); }
    void Release();
    void Swap(GlyphPins& other) noexcept;
    size_t size() const { return m_Entries.size(); }

private:
    friend class Font;
    std::shared_ptr<Font> m_Font;
    uint32_t m_Generation = 0;
    std::vector<void*> m_Entries;
};

class Font : public Object, public std::enable_shared_from_this<Font> {
    PELLOR_CLASS(Font)
public:
    struct Glyph {
        float advance = 0;        // pixels to the next pen position
        float left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline
        float width = 0, height = 0;
        Vector2 uvMin, uvMax;
    };
    Font();
    ~Font() override;
    // From TrueType bytes, with the game's and the default faces behind it; null, with an
    // error naming it, when they are no font or a font without outlines (colour bitmaps).
    static std::shared_ptr<Font> Load(std::string name, std::vector<uint8_t> bytes);
    // The default stack: the game's fonts under Builtin/Fonts/, then the default faces from
    // the built-in resources, else the system's.
    static std::shared_ptr<Font> Default();

    // The pen advance of a character at a pixel size and style; rasterises nothing.
    float Advance(uint32_t codepoint, int size, int style);
    // The glyph of a character, rasterised into the atlas on first ask and held by `pins`
    // until they are released. A character no face has gives the first face's missing-glyph
    // box. A glyph the full atlas cannot take yet comes back with no size (see above).
    Glyph Acquire(GlyphPins& pins, uint32_t codepoint, int size, int style);
    // The same without holding it: for the always-held solid square, and for looks.
    const Glyph& GetGlyph(uint32_t codepoint, int size, int style);
    // Whether a face of the stack has a glyph of its own for the character.
    bool HasCharacter(uint32_t codepoint);
    float LineHeight(int size);
    float Ascender(int size);
    Texture2D* texture() const { return m_Atlas.get(); }
    // Set when new glyphs went into the atlas since the last call.
    bool TakeAtlasChanged();
    // Glyphs in the atlas now, and glyphs rasterised by every font since the start.
    size_t glyphCount() const { return m_Entries.size(); }
    static uint64_t rasterisations();
    // Times an atlas was emptied because no shelf could be given back.
    static uint64_t atlasResets();
    // Empties the atlas of every font that had to leave a glyph out since the last call and
    // marks the enabled texts that draw with it for a rebuild; true when any was emptied. The
    // rebuild pass calls it between passes; once per font per frame (a second overflow in the
    // same frame means the visible texts alone need more than the atlas, which is logged).
    static bool ResetFullAtlases(uint64_t frame);

    // The atlas's side now, its first and its largest.
    int atlasSize() const { return m_Size; }
    static constexpr int kFirstAtlasSize = 512;
    static constexpr int kAtlasSize = 2048;

private:
    friend class GlyphPins;
    struct Face;
    struct FaceSource;
    struct Entry;
    struct Shelf;
    std::vector<std::shared_ptr<FaceSource>> m_Stack;
    std::shared_ptr<Texture2D> m_Atlas;
    std::unordered_map<uint64_t, Entry> m_Entries;
    std::unordered_map<uint64_t, Entry> m_Blanks;  // glyphs without pixels, held by no one
    std::unordered_map<uint64_t, float> m_Advances;
    // The outlines of the glyphs measured last, which rasterising them then takes instead of
    // loading (and hinting) them again; a few hundred at most.
    std::unordered_map<uint64_t, ::FT_GlyphRec_*> m_Outlines;
    void ForgetOutlines();
    // Doubles the atlas's sides, its glyphs staying at their texels; false at the largest.
    bool Grow();
    std::vector<Shelf> m_Shelves;
    int m_Top = 2;  // the first free row above the shelves
    int m_Size = kFirstAtlasSize;
    uint64_t m_Tick = 0;
    uint32_t m_Generation = 1;
    bool m_Changed = false;
    bool m_Overflowed = false;
    uint64_t m_ResetFrame = UINT64_MAX;
    bool m_ReportedTooMany = false;

    static const std::vector<std::shared_ptr<FaceSource>>& DefaultSources();
    // A face from its bytes, or (with `path`) from its file, which FreeType reads as it needs.
    static std::shared_ptr<Face> OpenFace(const std::string& name, std::vector<uint8_t> bytes,
                                          const std::string& path = {});
    Face* Primary();
    Face* FaceFor(uint32_t codepoint);
    Entry* Find(uint64_t key);
    Entry* Rasterise(uint64_t key, uint32_t codepoint, int size, int style);
    bool Place(int w, int h, int& x, int& y, int& shelf);
    bool EvictShelf(int h, int& shelf);
    void ClearAtlas();
    void Unpin(Entry* e);
};

}  // namespace Pellor
