#include "engine/toolkit/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/assets/BuiltinResources.h"
#include "engine/object/Log.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Text.h"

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

// The default faces, in stack order, by their file name under the built-in Fonts/ folder and
// the system's copy, which stands in where nothing was packed (the engine's own tests).
struct DefaultFace {
    const char* file;
    const char* system;
};
constexpr DefaultFace kDefaultFaces[] = {
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DroidSansFallback.ttf", "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf"},
    {"Symbola.ttf", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"},
};

constexpr uint32_t kSolidSquare = 0x25A0;
constexpr size_t kMaxAdvances = 1 << 16;  // remembered advances; past that they are forgotten
constexpr size_t kMaxOutlines = 256;      // outlines kept from measuring for the rasterising
uint64_t g_Rasterised = 0, g_Resets = 0;
std::vector<std::weak_ptr<Font>> g_Overflowed;

uint64_t Key(uint32_t cp, int size, int style) {
    return (static_cast<uint64_t>(cp) << 16) | (static_cast<uint64_t>(size) << 2) | static_cast<uint64_t>(style);
}

bool HasTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}
}  // namespace

struct Font::Face {
    std::string name;
    std::vector<uint8_t> bytes;  // FreeType reads the face from them for as long as it lives (none: from its file)
    FT_Face face = nullptr;
    // The pixel size last set: setting a size, even the same one, makes FreeType run the face's
    // size program again before the next glyph.
    int pixelSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// A face of a stack, read when it is first needed; shared by every font that falls back on it.
struct Font::FaceSource {
    std::string name;
    std::vector<std::string> paths;  // tried in order
    std::shared_ptr<Face> face;
    bool tried = false;
    Face* Get() {
        if (!tried) {
            tried = true;
            // The file is opened in place: FreeType maps it and reads only the tables and
            // glyphs that are used (a fallback face runs to megabytes).
            for (const std::string& p : paths) {
                std::error_code ec;
                if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) == 0 || ec) continue;
                face = OpenFace(name, {}, p);
                break;
            }
        }
        return face.get();
    }
};

struct Font::Entry {
    Glyph glyph;
    uint32_t refs = 0;  // held by this many pins; the solid square is always held
    int shelf = -1;     // none for a glyph with no pixels (a blank)
};

struct Font::Shelf {
    int y = 0, height = 0, penX = 2;
    uint64_t lastUse = 0;
    std::vector<uint64_t> keys;
};

void GlyphPins::Release() {
    if (m_Font && m_Generation == m_Font->m_Generation)
        for (void* e : m_Entries) m_Font->Unpin(static_cast<Font::Entry*>(e));
    m_Entries.clear();
    m_Font.reset();
}

void GlyphPins::Swap(GlyphPins& other) noexcept {
    std::swap(m_Font, other.m_Font);
    std::swap(m_Generation, other.m_Generation);
    std::swap(m_Entries, other.m_Entries);
}

Font::Font() = default;
Font::~Font() { ForgetOutlines(); }

void Font::ForgetOutlines() {
    for (auto& [key, glyph] : m_Outlines) FT_Done_Glyph(glyph);
    m_Outlines.clear();
}

std::shared_ptr<Font::Face> Font::OpenFace(const std::string& name, std::vector<uint8_t> bytes,
                                           const std::string& path) {
    auto f = std::make_shared<Face>();
    f->name = name;
    f->bytes = std::move(bytes);
    bool opened = Library() && (path.empty() ? FT_New_Memory_Face(Library(), f->bytes.data(),
                                                                  static_cast<FT_Long>(f->bytes.size()), 0, &f->face)
                                             : FT_New_Face(Library(), path.c_str(), 0, &f->face)) == 0;
    if (!opened) {
        f->face = nullptr;
        Log::Error(fmt::format("font {0}: not a font that can be read", name));
        return nullptr;
    }
    // A face of bitmaps alone (colour emoji) has no glyph at the sizes text asks for.
    bool outlines = FT_IS_SFNT(f->face) ? HasTable(f->face, FT_MAKE_TAG('g', 'l', 'y', 'f')) ||
                                              HasTable(f->face, FT_MAKE_TAG('C', 'F', 'F', ' ')) ||
                                              HasTable(f->face, FT_MAKE_TAG('C', 'F', 'F', '2'))
                                        : FT_IS_SCALABLE(f->face);
    if (!outlines) {
        Log::Error(fmt::format(
            "font {0}: refused: it has no outlines (a colour-bitmap font?), so its characters could not be drawn",
            name));
        return nullptr;
    }
    return f;
}

const std::vector<std::shared_ptr<Font::FaceSource>>& Font::DefaultSources() {
    static const std::vector<std::shared_ptr<FaceSource>> sources = [] {
        namespace fs = std::filesystem;
        std::vector<std::shared_ptr<FaceSource>> list;
        auto isDefault = [](const std::string& file) {
            return std::any_of(std::begin(kDefaultFaces), std::end(kDefaultFaces),
                               [&](const DefaultFace& d) { return file == d.file; });
        };
        // The game's own fonts: every other .ttf of the built-in Fonts/ folders, by name; a
        // file of an earlier folder replaces its namesake in a later one.
        std::map<std::string, std::string> own;
        for (const std::string& folder : BuiltinResources::Folders()) {
            std::error_code ec;
            for (fs::directory_iterator it(fs::path(folder) / "Fonts", ec), end; !ec && it != end; it.increment(ec)) {
                std::string file = it->path().filename().string();
                if (it->path().extension() != ".ttf" || isDefault(file) || !it->is_regular_file(ec)) continue;
                own.emplace(file, it->path().string());
            }
        }
        for (const auto& [file, path] : own) {
            auto s = std::make_shared<FaceSource>();
            s->name = fs::path(file).stem().string();
            s->paths = {path};
            list.push_back(std::move(s));
        }
        for (const DefaultFace& d : kDefaultFaces) {
            auto s = std::make_shared<FaceSource>();
            s->name = fs::path(d.file).stem().string();
            if (auto f = BuiltinResources::FindFile(std::string("Fonts/") + d.file)) s->paths.push_back(*f);
            s->paths.push_back(d.system);
            list.push_back(std::move(s));
        }
        return list;
    }();
    return sources;
}

std::shared_ptr<Font> Font::Load(std::string name, std::vector<uint8_t> bytes) {
    std::shared_ptr<Face> face = OpenFace(name, std::move(bytes));
    if (!face) return nullptr;
    auto font = std::make_shared<Font>();
    font->setName(name);
    auto own = std::make_shared<FaceSource>();
    own->name = name;
    own->face = std::move(face);
    own->tried = true;
    font->m_Stack.push_back(std::move(own));
    for (const auto& s : DefaultSources()) font->m_Stack.push_back(s);
    font->ClearAtlas();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = []() -> std::shared_ptr<Font> {
        auto f = std::make_shared<Font>();
        // The first face that reads is the primary one, whose lines the text is measured by;
        // the faces behind it are read when a character first needs them.
        for (const auto& s : DefaultSources()) {
            if (f->m_Stack.empty()) {
                if (!s->Get()) continue;
                f->setName(s->name);
            }
            f->m_Stack.push_back(s);
        }
        if (f->m_Stack.empty()) {
            Log::Error("no default font: DejaVu Sans is neither built in nor installed");
            return nullptr;
        }
        f->ClearAtlas();
        return f;
    }();
    return font;
}

Font::Face* Font::FaceFor(uint32_t cp) {
    Face* first = nullptr;
    for (const auto& s : m_Stack) {
        Face* f = s->Get();
        if (!f) continue;
        if (!first) first = f;
        if (FT_Get_Char_Index(f->face, cp) != 0) return f;
    }
    return first;  // its missing-glyph box
}

bool Font::HasCharacter(uint32_t codepoint) {
    for (const auto& s : m_Stack)
        if (Face* f = s->Get(); f && FT_Get_Char_Index(f->face, codepoint) != 0) return true;
    return false;
}

namespace {
// Loads the glyph into the face's slot, sized and slanted for the style.
// `pixelSize` is the face's size last set, kept up to date.
bool LoadGlyph(FT_Face face, int& pixelSize, uint32_t cp, int size, int style) {
    if (pixelSize != size) {
        pixelSize = 0;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
        pixelSize = size;
    }
    FT_Matrix shear{0x10000, (style & Italic) ? 0x3800 : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    bool ok = FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP) == 0;
    FT_Set_Transform(face, nullptr, nullptr);
    return ok;
}

float AdvanceOf(FT_GlyphSlot slot, int size, int style) {
    return static_cast<float>(slot->advance.x) / 64.0f + ((style & Bold) ? size / 32.0f : 0);
}
}  // namespace

float Font::Advance(uint32_t cp, int size, int style) {
    size = std::clamp(size, 1, 512);
    style &= 3;
    uint64_t key = Key(cp, size, style);
    if (auto it = m_Entries.find(key); it != m_Entries.end()) return it->second.glyph.advance;
    if (auto it = m_Advances.find(key); it != m_Advances.end()) return it->second;
    if (auto it = m_Blanks.find(key); it != m_Blanks.end()) return it->second.glyph.advance;
    float advance = 0;
    if (Face* f = FaceFor(cp); f && LoadGlyph(f->face, f->pixelSize, cp, size, style)) {
        advance = AdvanceOf(f->face->glyph, size, style);
        // Measured text is mostly drawn next: its outline is kept for that.
        FT_Glyph outline = nullptr;
        if (f->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(f->face->glyph, &outline) == 0) {
            if (m_Outlines.size() >= kMaxOutlines) ForgetOutlines();
            m_Outlines.emplace(key, outline);
        }
    }
    if (m_Advances.size() >= kMaxAdvances) m_Advances.clear();
    m_Advances.emplace(key, advance);
    return advance;
}

Font::Entry* Font::Rasterise(uint64_t key, uint32_t cp, int size, int style) {
    if (m_Overflowed) return nullptr;  // the atlas is emptied before the next pass: nothing would stay
    Entry e;
    // The glyph's outline, as measured just before or loaded now.
    FT_Glyph outline = nullptr;
    bool loaded = false;
    if (auto it = m_Outlines.find(key); it != m_Outlines.end()) {
        outline = it->second;
        m_Outlines.erase(it);
        loaded = true;
    } else if (Face* f = FaceFor(cp); f && LoadGlyph(f->face, f->pixelSize, cp, size, style)) {
        loaded = true;
        if (FT_Get_Glyph(f->face->glyph, &outline) != 0) outline = nullptr;
    }
    struct Done {
        FT_Glyph& g;
        ~Done() {
            if (g) FT_Done_Glyph(g);
        }
    } done{outline};
    if (loaded) {
        // A 16.16 advance, made from the slot's 26.6 one: the same number.
        e.glyph.advance =
            outline ? static_cast<float>(outline->advance.x) / 65536.0f + ((style & Bold) ? size / 32.0f : 0) : 0;
        if (outline && (style & Bold) && outline->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_EmboldenXY(&reinterpret_cast<FT_OutlineGlyph>(outline)->outline, size * 2, 0);
        ++g_Rasterised;
        if (outline && FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
            const FT_Bitmap& bm = bitmap->bitmap;
            e.glyph.left = static_cast<float>(bitmap->left);
            e.glyph.top = static_cast<float>(bitmap->top);
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            if (w > 0 && h > 0) {
                int x = 0, y = 0, shelf = -1;
                if (!Place(w, h, x, y, shelf)) {
                    // Left out for now: the atlas is emptied before the next pass (see the header).
                    if (!m_Overflowed) {
                        m_Overflowed = true;
                        g_Overflowed.push_back(weak_from_this());
                    }
                    return nullptr;
                }
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c)
                        m_Atlas->SetPixel32(x + c, y + h - 1 - r, Color32(255, 255, 255, bm.buffer[r * bm.pitch + c]));
                e.glyph.width = static_cast<float>(w);
                e.glyph.height = static_cast<float>(h);
                const float side = static_cast<float>(m_Size);
                e.glyph.uvMin = {static_cast<float>(x) / side, static_cast<float>(y) / side};
                e.glyph.uvMax = {static_cast<float>(x + w) / side, static_cast<float>(y + h) / side};
                e.shelf = shelf;
                m_Shelves[static_cast<size_t>(shelf)].keys.push_back(key);
                m_Changed = true;
                m_Atlas->ApplyRows(y, y + h);
            }
        }
    }
    m_Advances.erase(key);
    if (e.shelf < 0) {
        // A glyph with no pixels (a blank, or one the faces could not load) is held by no one.
        if (m_Blanks.size() >= kMaxAdvances) m_Blanks.clear();
        return &m_Blanks.emplace(key, e).first->second;
    }
    return &m_Entries.emplace(key, e).first->second;
}

bool Font::Place(int w, int h, int& x, int& y, int& shelf) {
    if (w + 3 > m_Size || h + 3 > m_Size) return false;
    // The tightest shelf of about this height that has room.
    shelf = -1;
    for (size_t i = 0; i < m_Shelves.size(); ++i) {
        const Shelf& s = m_Shelves[i];
        if (s.height < h || s.height > h + std::max(4, h / 4) || s.penX + w + 1 > m_Size) continue;
        if (shelf < 0 || s.height < m_Shelves[static_cast<size_t>(shelf)].height) shelf = static_cast<int>(i);
    }
    if (shelf < 0) {
        int height = std::min((h + 3) / 4 * 4, m_Size - 1 - m_Top);
        if (height >= h) {
            m_Shelves.push_back({m_Top, height, 2, 0, {}});
            m_Top += height + 1;
            shelf = static_cast<int>(m_Shelves.size() - 1);
        } else if (m_Size < kAtlasSize || !EvictShelf(h, shelf)) {
            return false;  // below its largest the atlas grows between passes rather than forgets
        }
    }
    Shelf& s = m_Shelves[static_cast<size_t>(shelf)];
    x = s.penX;
    y = s.y;
    s.penX += w + 1;
    s.lastUse = ++m_Tick;
    return true;
}

bool Font::Grow() {
    if (!m_Atlas || m_Size >= kAtlasSize) return false;
    const int side = std::min(m_Size * 2, kAtlasSize);
    m_Atlas->Resize(side, side, Color32(0, 0, 0, 0));
    m_Atlas->Apply();
    // The same texels at a power of two more: the coordinates scale exactly.
    const float scale = static_cast<float>(m_Size) / static_cast<float>(side);
    for (auto& [key, e] : m_Entries) {
        e.glyph.uvMin = e.glyph.uvMin * scale;
        e.glyph.uvMax = e.glyph.uvMax * scale;
    }
    m_Size = side;
    m_Changed = true;
    return true;
}

bool Font::EvictShelf(int h, int& shelf) {
    // The least recently used shelf tall enough that no text holds a glyph of; one of at most
    // about twice the height before a taller one.
    shelf = -1;
    bool bestSnug = false;
    for (size_t i = 0; i < m_Shelves.size(); ++i) {
        const Shelf& s = m_Shelves[i];
        if (s.height < h) continue;
        bool held = std::any_of(s.keys.begin(), s.keys.end(), [&](uint64_t k) { return m_Entries.at(k).refs > 0; });
        if (held) continue;
        bool snug = s.height <= 2 * h + 8;
        const Shelf* best = shelf < 0 ? nullptr : &m_Shelves[static_cast<size_t>(shelf)];
        if (!best || (snug && !bestSnug) || (snug == bestSnug && s.lastUse < best->lastUse)) {
            shelf = static_cast<int>(i);
            bestSnug = snug;
        }
    }
    if (shelf < 0) return false;
    Shelf& s = m_Shelves[static_cast<size_t>(shelf)];
    for (uint64_t k : s.keys) m_Entries.erase(k);
    s.keys.clear();
    for (int r = s.y; r < s.y + s.height; ++r)
        for (int c = 0; c < s.penX; ++c) m_Atlas->SetPixel32(c, r, Color32(0, 0, 0, 0));
    m_Atlas->ApplyRows(s.y, s.y + s.height);
    s.penX = 2;
    return true;
}

void Font::ClearAtlas() {
    if (!m_Atlas) {
        m_Atlas = std::make_shared<Texture2D>(m_Size, m_Size);
        m_Atlas->setName(name() + " atlas");
    } else {
        m_Atlas->Fill(Color32(0, 0, 0, 0));
        m_Atlas->Apply();
    }
    m_Entries.clear();
    m_Blanks.clear();
    m_Shelves.clear();
    m_Top = 2;
    ++m_Generation;  // what pins held before is forgotten, not given back
    m_Changed = true;
    // The solid square is placed first and always held, so plain shapes can always be drawn.
    uint64_t key = Key(kSolidSquare, 16, Normal);
    if (Entry* e = Rasterise(key, kSolidSquare, 16, Normal)) e->refs = 1;
}

Font::Entry* Font::Find(uint64_t key) {
    if (auto it = m_Entries.find(key); it != m_Entries.end()) return &it->second;
    if (auto it = m_Blanks.find(key); it != m_Blanks.end()) return &it->second;
    return nullptr;
}

void Font::Unpin(Entry* e) {
    if (e->refs > 0) --e->refs;
}

Font::Glyph Font::Acquire(GlyphPins& pins, uint32_t cp, int size, int style) {
    size = std::clamp(size, 1, 512);
    style &= 3;
    if (pins.m_Font.get() != this || pins.m_Generation != m_Generation) {
        pins.Release();
        pins.m_Font = weak_from_this().lock();
        pins.m_Generation = m_Generation;
    }
    Entry* e = Find(Key(cp, size, style));
    if (!e) e = Rasterise(Key(cp, size, style), cp, size, style);
    if (!e) {
        Glyph none;
        none.advance = Advance(cp, size, style);
        return none;
    }
    if (e->shelf >= 0) m_Shelves[static_cast<size_t>(e->shelf)].lastUse = ++m_Tick;
    if (pins.m_Font && e->shelf >= 0) {
        ++e->refs;
        pins.m_Entries.push_back(e);
    }
    return e->glyph;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int size, int style) {
    static const Glyph none{};
    size = std::clamp(size, 1, 512);
    style &= 3;
    Entry* e = Find(Key(cp, size, style));
    if (!e) e = Rasterise(Key(cp, size, style), cp, size, style);
    if (!e) return none;
    if (e->shelf >= 0) m_Shelves[static_cast<size_t>(e->shelf)].lastUse = ++m_Tick;
    return e->glyph;
}

Font::Face* Font::Primary() {
    for (const auto& s : m_Stack)
        if (Face* f = s->Get()) return f;
    return nullptr;
}

float Font::LineHeight(int size) {
    Face* f = Primary();
    FT_Face face = f ? f->face : nullptr;
    if (!face || !face->units_per_EM) return static_cast<float>(size);
    return static_cast<float>(face->height) * static_cast<float>(size) / face->units_per_EM;
}

float Font::Ascender(int size) {
    Face* f = Primary();
    FT_Face face = f ? f->face : nullptr;
    if (!face || !face->units_per_EM) return static_cast<float>(size) * 0.8f;
    return static_cast<float>(face->ascender) * static_cast<float>(size) / face->units_per_EM;
}

bool Font::TakeAtlasChanged() {
    bool c = m_Changed;
    m_Changed = false;
    return c;
}

uint64_t Font::rasterisations() { return g_Rasterised; }
uint64_t Font::atlasResets() { return g_Resets; }

bool Font::ResetFullAtlases(uint64_t frame) {
    bool any = false;
    std::vector<std::weak_ptr<Font>> fonts;
    fonts.swap(g_Overflowed);
    for (const auto& w : fonts) {
        std::shared_ptr<Font> f = w.lock();
        if (!f) continue;
        f->m_Overflowed = false;
        if (f->Grow()) {
            Text::MarkDirtyAllDrawnWith(f.get());
            any = true;
            continue;
        }
        if (f->m_ResetFrame == frame) {
            if (!f->m_ReportedTooMany)
                Log::Error(fmt::format("font {0}: the visible texts need more glyphs than its atlas holds", f->name()));
            f->m_ReportedTooMany = true;
            continue;
        }
        f->m_ResetFrame = frame;
        ++g_Resets;
        f->ClearAtlas();
        Text::MarkDirtyAllDrawnWith(f.get());
        any = true;
    }
    return any;
}

void Font::Describe(Class<Font>& c) { c.Base<Object>(); }
PELLOR_DEFINE_CLASS(Font)

}  // namespace Pellor
