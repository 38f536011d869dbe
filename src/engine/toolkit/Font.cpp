#include "engine/toolkit/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "engine/assets/BuiltinResources.h"
#include "engine/object/Log.h"
#include "engine/render/Texture.h"

namespace Pellor {

const EnumInfo& DescribeEnum(FontStyle*) {
    static const EnumInfo e("FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
    return e;
}

namespace {
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("the font library could not start");
        return l;
    }();
    return lib;
}
}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string name, std::vector<uint8_t> bytes) {
    auto font = std::make_shared<Font>();
    font->setName(name);
    font->m_Bytes = std::move(bytes);
    font->m_Face = std::make_unique<Face>();
    if (!Library() || FT_New_Memory_Face(Library(), font->m_Bytes.data(), static_cast<FT_Long>(font->m_Bytes.size()), 0,
                                         &font->m_Face->face) != 0) {
        Log::Error(fmt::format("font {0}: not a font that can be read", name));
        return nullptr;
    }
    font->m_Atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
    font->m_Atlas->setName(name + " atlas");
    // The solid square is placed first, so plain shapes can always be drawn.
    font->GetGlyph(0x25A0, 16, Normal);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        std::vector<std::string> candidates;
        if (auto f = BuiltinResources::FindFile("Fonts/DejaVuSans.ttf")) candidates.push_back(*f);
        candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        for (const std::string& path : candidates) {
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (auto f = Load("DejaVuSans", std::move(bytes))) return f;
        }
        Log::Error("no default font: DejaVu Sans is neither built in nor installed");
        return std::shared_ptr<Font>();
    }();
    return font;
}

bool Font::Place(int w, int h, int& x, int& y) {
    if (m_PenX + w + 1 > kAtlasSize) {
        m_PenX = 2;
        m_PenY += m_RowHeight + 1;
        m_RowHeight = 0;
    }
    if (m_PenY + h + 1 > kAtlasSize || w + 3 > kAtlasSize) return false;
    x = m_PenX;
    y = m_PenY;
    m_PenX += w + 1;
    m_RowHeight = std::max(m_RowHeight, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int size, int style) {
    size = std::clamp(size, 1, 512);
    style &= 3;
    uint64_t key =
        (static_cast<uint64_t>(cp) << 16) | (static_cast<uint64_t>(size) << 2) | static_cast<uint64_t>(style);
    auto it = m_Glyphs.find(key);
    if (it != m_Glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = m_Face ? m_Face->face : nullptr;
    if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0) {
        FT_Matrix shear{0x10000, (style & Italic) ? 0x3800 : 0, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
        if (FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = face->glyph;
            if ((style & Bold) && slot->format == FT_GLYPH_FORMAT_OUTLINE)
                FT_Outline_EmboldenXY(&slot->outline, size * 2, 0);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.advance = static_cast<float>(slot->advance.x) / 64.0f + ((style & Bold) ? size / 32.0f : 0);
                g.left = static_cast<float>(slot->bitmap_left);
                g.top = static_cast<float>(slot->bitmap_top);
                int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
                int x = 0, y = 0;
                if (w > 0 && h > 0) {
                    if (Place(w, h, x, y)) {
                        for (int r = 0; r < h; ++r)
                            for (int c = 0; c < w; ++c) {
                                uint8_t a = bm.buffer[r * bm.pitch + c];
                                m_Atlas->SetPixel32(x + c, y + h - 1 - r, Color32(255, 255, 255, a));
                            }
                        g.width = static_cast<float>(w);
                        g.height = static_cast<float>(h);
                        g.uvMin = {static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize};
                        g.uvMax = {static_cast<float>(x + w) / kAtlasSize, static_cast<float>(y + h) / kAtlasSize};
                        m_Changed = true;
                        m_Atlas->Apply();
                    } else {
                        Log::Error(fmt::format("font {0}: the glyph atlas is full", name()));
                    }
                }
            }
        }
        FT_Set_Transform(face, nullptr, nullptr);
    }
    return m_Glyphs.emplace(key, g).first->second;
}

float Font::LineHeight(int size) {
    FT_Face face = m_Face ? m_Face->face : nullptr;
    if (!face || !face->units_per_EM) return static_cast<float>(size);
    return static_cast<float>(face->height) * static_cast<float>(size) / face->units_per_EM;
}

float Font::Ascender(int size) {
    FT_Face face = m_Face ? m_Face->face : nullptr;
    if (!face || !face->units_per_EM) return static_cast<float>(size) * 0.8f;
    return static_cast<float>(face->ascender) * static_cast<float>(size) / face->units_per_EM;
}

bool Font::TakeAtlasChanged() {
    bool c = m_Changed;
    m_Changed = false;
    return c;
}

void Font::Describe(Class<Font>& c) { c.Base<Object>(); }
PELLOR_DEFINE_CLASS(Font)

bool Font::HasCharacter(uint32_t codepoint) const {
    FT_Face face = m_Face ? m_Face->face : nullptr;
    return face && FT_Get_Char_Index(face, codepoint) != 0;
}

}  // namespace Pellor
