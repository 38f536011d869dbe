/*
 * Feeds a string and its style through a TextGenerator and copies the resulting quads into the
 * graphic's mesh. Setters mark the graphic dirty, and OnPopulateMesh later lays the text out
 * afresh with the settings gathered by GetGenerationSettings. Enabled texts are also kept in one
 * shared list, so that MarkDirtyAllDrawnWith can reach those that use a given font.
 */
#include "engine/toolkit/Text.h"

#include "engine/render/Texture.h"

namespace Pellor {

// Each of these may change the preferred size too, so the layout around the text is queued.
#define VARNIX_SETTER(NAME, FIELD, TYPE) \
    void Text::NAME(TYPE v) {            \
        if (FIELD == v) return;          \
        FIELD = std::move(v);            \
        SetAllDirty();                   \
    }
// Assigning an equal value returns early and queues no rebuild; fonts compare by pointer, not by
// content.
VARNIX_SETTER(setText, m_Text, std::string)
VARNIX_SETTER(setFont, m_Font, std::shared_ptr<Font>)
VARNIX_SETTER(setFontStyle, m_FontStyle, FontStyle)
VARNIX_SETTER(setSupportRichText, m_RichText, bool)
VARNIX_SETTER(setAlignment, m_Alignment, TextAnchor)
VARNIX_SETTER(setLineSpacing, m_LineSpacing, float)
VARNIX_SETTER(setHorizontalOverflow, m_HorizontalOverflow, HorizontalWrapMode)
VARNIX_SETTER(setVerticalOverflow, m_VerticalOverflow, VerticalWrapMode)
#undef VARNIX_SETTER

void Text::setFontSize(int s) {
    // Clamped before the comparison, so asking for 600 when the size is already 512 changes
    // nothing.
    s = std::clamp(s, 1, 512);
    if (s == m_FontSize) return;
    m_FontSize = s;
    SetAllDirty();
}

TextGenerationSettings Text::GetGenerationSettings() const {
    TextGenerationSettings s;
    s.font = m_Font ? m_Font : Font::Default();
    s.fontSize = m_FontSize;
    s.fontStyle = m_FontStyle;
    s.color = m_Color;
    s.richText = m_RichText;
    s.alignment = m_Alignment;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.lineSpacing = m_LineSpacing;
    // Without a rect transform the extents and pivot keep the defaults of the settings type.
    if (RectTransform* rt = rectTransform()) {
        Rect r = rt->rect();
        s.generationExtents = {r.width, r.height};
        s.pivot = rt->pivot();
    }
    return s;
}

Font* Text::drawnFont() const { return m_Font ? m_Font.get() : Font::Default().get(); }

Texture* Text::mainTexture() const {
    Font* f = drawnFont();
    return f ? f->texture() : nullptr;
}

namespace {
// Unordered. Each listed text stores its own index in m_EnabledSlot, and the two must be changed
// together.
std::vector<Ref<Text>> g_EnabledTexts;
}

void Text::OnEnable() {
    Graphic::OnEnable();
    // SIZE_MAX means not listed; the test keeps a repeated enable from adding the text twice.
    if (m_EnabledSlot == SIZE_MAX) {
        m_EnabledSlot = g_EnabledTexts.size();
        g_EnabledTexts.emplace_back(this);
    }
}

void Text::OnDisable() {
    Graphic::OnDisable();
    if (m_EnabledSlot < g_EnabledTexts.size()) {
        // Removal without shifting: the last entry takes the freed slot and learns its new index.
        // With three texts, removing slot 0 moves the one from slot 2 there. If this text is
        // itself the last, it is written over itself and popped, so its own slot may be reset only
        // afterwards.
        g_EnabledTexts[m_EnabledSlot] = g_EnabledTexts.back();
        if (Text* moved = g_EnabledTexts[m_EnabledSlot].Get()) moved->m_EnabledSlot = m_EnabledSlot;
        g_EnabledTexts.pop_back();
    }
    m_EnabledSlot = SIZE_MAX;
    ReleaseGlyphs();
}

// Compares the font in use, so texts that fall back on the default font are found too. Only
// vertices are marked, not the layout around the text.
void Text::MarkDirtyAllDrawnWith(const Font* font) {
    for (const Ref<Text>& r : g_EnabledTexts)
        if (Text* t = r.Get(); t && t->drawnFont() == font) t->SetVerticesDirty();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    m_Generator.Populate(m_Text, GetGenerationSettings());
    const auto& v = m_Generator.verts();
    // Four vertices make a quad, and the generator's closing quad is copied too: "ab" gives 12
    // vertices and 6 triangles. Indices are offset by what the helper already holds.
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        int start = vh.currentVertCount();
        for (int k = 0; k < 4; ++k) vh.AddVert(v[q + k].position, v[q + k].color, v[q + k].uv0);
        // Top left, top right, bottom right, bottom left: clockwise from the front.
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 2, start + 3, start);
    }
}

// Measured with a temporary generator, so m_Generator keeps the vertices and glyphs of the layout
// on screen.
float Text::preferredWidth() { return TextGenerator().GetPreferredWidth(m_Text, GetGenerationSettings()); }
float Text::preferredHeight() { return TextGenerator().GetPreferredHeight(m_Text, GetGenerationSettings()); }

void Text::Describe(Class<Text>& c) {
    c.Base<Graphic>()
        .Authored("text", &Text::m_Text)
        .Authored("font", &Text::m_Font)
        .Authored("fontSize", &Text::m_FontSize)
        .Authored("fontStyle", &Text::m_FontStyle)
        .Authored("richText", &Text::m_RichText)
        .Authored("alignment", &Text::m_Alignment)
        .Authored("lineSpacing", &Text::m_LineSpacing)
        .Property<&Text::text, &Text::setText>("text")
        .Property<&Text::fontSize, &Text::setFontSize>("fontSize")
        .Property<&Text::fontStyle, &Text::setFontStyle>("fontStyle")
        .Property<&Text::supportRichText, &Text::setSupportRichText>("supportRichText")
        .Property<&Text::alignment, &Text::setAlignment>("alignment")
        .Property<&Text::lineSpacing, &Text::setLineSpacing>("lineSpacing")
        .Property<&Text::preferredWidth>("preferredWidth")
        .Property<&Text::preferredHeight>("preferredHeight");
}
PELLOR_DEFINE_CLASS(Text)

}  // namespace Pellor
