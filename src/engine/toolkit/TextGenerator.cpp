/*
 * Lays out a string as textured quads, one for each UTF-16 unit on a visible line and a closing
 * one at the pen. Populate works in passes: it converts the text and reads tags into styled units,
 * splits them into lines, measures widths and heights, aligns the block in the rectangle, and then
 * emits vertices. Units carry their style, line and pen offset from pass to pass. The
 * preferred-size functions run the same passes on a temporary generator that takes no glyphs from
 * the font.
 */
#include "engine/toolkit/TextGenerator.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>

namespace Pellor {

// Several names may share a number, as "center" and "MiddleCenter" do. The numbers themselves
// matter: Populate takes the column from the remainder by 3 and the row from the quotient.
const EnumInfo& DescribeEnum(TextAnchor*) {
    static const EnumInfo e("TextAnchor", {{"UpperLeft", 0},
                                           {"UpperCenter", 1},
                                           {"UpperRight", 2},
                                           {"MiddleLeft", 3},
                                           {"MiddleCenter", 4},
                                           {"MiddleRight", 5},
                                           {"LowerLeft", 6},
                                           {"LowerCenter", 7},
                                           {"LowerRight", 8},
                                           {"upperleft", 0},
                                           {"center", 4},
                                           {"left", 3},
                                           {"right", 5}});
    return e;
}

namespace {

// The values in force at one point of the text. Tags push changed copies on a stack, so closing
// one restores what was there before.
struct Style {
    int size;
    int style;
    Color color;
};

// One UTF-16 unit as the layout sees it.
struct Unit {
    uint32_t cp = 0;     // the character (a pair's first unit holds the whole code point)
    bool drawn = false;  // gets a glyph (else a zero-sized quad at the pen)
    bool breakLine = false;
    bool space = false;
    bool quad = false;  // a placeholder box
    float quadSize = 0, quadWidth = 1;
    Style st{};
    // Stays 0 for the units of a tag and for a pair's second half, so they take no room on the
    // line.
    float advance = 0;
    int line = 0;
    // Measured from the start of the line; the alignment offset is added only when vertices are
    // made.
    float penX = 0;
};

// Characters from these blocks may be separated at a line end without a space between them.
bool IsCJK(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x3000 && c <= 0x303F);
}

bool ParseColor(std::u16string_view v, Color& out) {
    static const std::pair<const char*, Color> names[] = {{"red", Color::red()},
                                                          {"green", Color(0, 0.5f, 0, 1)},
                                                          {"blue", Color::blue()},
                                                          {"white", Color::white()},
                                                          {"black", Color::black()},
                                                          {"yellow", Color(1, 1, 0, 1)},
                                                          {"cyan", Color::cyan()},
                                                          {"grey", Color::gray()},
                                                          {"gray", Color::gray()},
                                                          {"orange", Color(1, 0.65f, 0, 1)},
                                                          {"purple", Color(0.5f, 0, 0.5f, 1)},
                                                          {"magenta", Color(1, 0, 1, 1)},
                                                          {"lime", Color(0, 1, 0, 1)}};
    std::string s;
    // A character outside ASCII becomes a question mark, which no colour name or hex digit
    // matches.
    for (char16_t c : v) s += static_cast<char>(c < 128 ? c : '?');
    for (auto& [n, c] : names)
        if (s == n) {
            out = c;
            return true;
        }
    // A hash with six digits, or eight when alpha is given. Failure leaves the output colour
    // untouched.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float ch[4] = {0, 0, 0, 1};
    // Reads two digits a step, from just after the hash: "#ff8000" gives 255, 128 and 0, divided
    // by 255, and alpha keeps its 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

float Number(std::u16string_view v, bool& ok) {
    std::string s;
    for (char16_t c : v) s += static_cast<char>(c < 128 ? c : '?');
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole string has to be a number: "12" passes, while "12px" and an empty value do not.
    ok = !s.empty() && end == s.c_str() + s.size() && std::isfinite(d);
    return static_cast<float>(d);
}

// A tag at `i` (the '<'), or 0: its length in units, and what it does to the style stack.
size_t ParseTag(const std::u16string& t, size_t i, std::vector<Style>& stack, const Style& base, Unit& first) {
    size_t close = t.find(u'>', i + 1);
    if (close == std::u16string::npos) return 0;
    std::u16string_view body(t.data() + i + 1, close - i - 1);
    auto top = [&]() -> Style { return stack.empty() ? base : stack.back(); };
    auto starts = [&](std::u16string_view p) { return body.substr(0, p.size()) == p; };
    size_t len = close - i + 1;
    if (body == u"b" || body == u"i") {
        Style s = top();
        // Flags are added to those in force, so italic inside bold gives both.
        s.style |= body == u"b" ? Bold : Italic;
        stack.push_back(s);
        return len;
    }
    if (body == u"/b" || body == u"/i" || body == u"/color" || body == u"/size") {
        // A closing tag takes off the top style without comparing names; with nothing open it is
        // still consumed as a tag.
        if (!stack.empty()) stack.pop_back();
        return len;
    }
    if (starts(u"color=")) {
        Style s = top();
        // Returning 0 makes the caller show the tag as ordinary characters.
        if (!ParseColor(body.substr(6), s.color)) return 0;
        stack.push_back(s);
        return len;
    }
    if (starts(u"size=")) {
        bool ok = false;
        float n = Number(body.substr(5), ok);
        if (!ok || !(n > 0)) return 0;
        Style s = top();
        // The fraction is dropped and the size kept within 1 to 512, so 20.7 becomes 20.
        s.size = std::clamp(static_cast<int>(n), 1, 512);
        stack.push_back(s);
        return len;
    }
    if (starts(u"quad")) {
        // <quad size=N width=W ...>: attributes in any order; others are kept for their user.
        float size = static_cast<float>(top().size), width = 1;
        std::u16string_view rest = body.substr(4);
        while (!rest.empty()) {
            size_t sp = rest.find(u' ');
            std::u16string_view attr = rest.substr(0, sp);
            // With no further space the rest becomes empty, which ends the loop.
            rest = sp == std::u16string_view::npos ? std::u16string_view() : rest.substr(sp + 1);
            bool ok = false;
            if (attr.substr(0, 5) == u"size=") {
                float n = Number(attr.substr(5), ok);
                if (ok && n > 0) size = n;  // a size that is not finite and positive is the font size
            } else if (attr.substr(0, 6) == u"width=") {
                float n = Number(attr.substr(6), ok);
                if (ok && n > 0) width = n;
            }
        }
        // Only the box is reported; the style stack is left alone, so a quad needs no closing tag.
        first.quad = true;
        first.quadSize = size;
        first.quadWidth = width;
        return len;
    }
    return 0;  // unknown: plain text
}

}  // namespace

void TextGenerator::Populate(const std::string& text, const TextGenerationSettings& st) {
    m_Verts.clear();
    m_Lines.clear();
    m_Chars.clear();
    m_Spare.Release();
    Font* font = st.font.get();
    std::u16string t;
    try {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(t));
    } catch (const std::exception&) {
        // The conversion may have written part of the text before it threw, so the output is
        // emptied before the mended copy is converted.
        t.clear();
        std::string fixed;
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(fixed));
        utf8::utf8to16(fixed.begin(), fixed.end(), std::back_inserter(t));
    }
    Style base{std::clamp(st.fontSize, 1, 512), st.fontStyle & 3, st.color};
    std::vector<Style> stack;
    // Indexed like the UTF-16 text, tags included, so positions in the results match positions in
    // the string.
    std::vector<Unit> units(t.size());
    // Characters and tags.
    for (size_t i = 0; i < t.size();) {
        Unit& u = units[i];
        u.st = stack.empty() ? base : stack.back();
        if (st.richText && t[i] == u'<') {
            Unit probe;
            // The tag is tried on copies; if it is not valid, neither the stack nor the unit has
            // changed and the '<' is laid out as a character.
            std::vector<Style> trial = stack;
            size_t len = ParseTag(t, i, trial, base, probe);
            if (len > 0) {
                stack = std::move(trial);
                // The tag's own units are not drawn. They carry the style from before the tag; the
                // new one applies from the next unit on.
                for (size_t k = i; k < i + len; ++k) units[k].st = u.st;
                if (probe.quad) {
                    // The first unit of the tag stands for the whole box, and the rest stay empty.
                    u.quad = true;
                    u.quadSize = probe.quadSize;
                    u.quadWidth = probe.quadWidth;
                    u.advance = probe.quadSize * probe.quadWidth;
                }
                i += len;
                continue;
            }
        }
        char16_t c = t[i];
        if (c == u'\n') {
            u.breakLine = true;
            ++i;
            continue;
        }
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // second unit keeps cp 0 and is not drawn.
            cp = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            n = 2;
            units[i + 1].st = u.st;
        }
        u.cp = cp;
        u.space = cp == ' ' || cp == '\t' || cp == 0x3000;
        u.drawn = !u.space && cp >= 0x20;
        // A tab is as wide as four spaces. Without a font the advance stays 0.
        if (font) u.advance = font->Advance(cp == '\t' ? ' ' : cp, u.st.size, u.st.style) * (cp == '\t' ? 4 : 1);
        i += n;
    }
    // Lines.
    float maxWidth = st.horizontalOverflow == HorizontalWrapMode::Wrap ? st.generationExtents.x : 1e30f;
    // Seeded with one line, so the indexes below are valid from the start and an empty text still
    // has a line.
    std::vector<float> lineWidth{0}, lineSize{0};
    std::vector<int> lineStart{0};
    int line = 0;
    float pen = 0;
    size_t lastBreak = SIZE_MAX;  // a unit after which the line may break
    for (size_t i = 0; i < units.size(); ++i) {
        Unit& u = units[i];
        bool visible = u.drawn || u.space || u.quad;
        // Spaces never cause a wrap and may run past the edge. The test for a pen above 0 keeps a
        // character wider than the rectangle on its line instead of leaving an empty one before
        // it.
        if (visible && pen + u.advance > maxWidth && pen > 0 && !u.space) {
            // Break at the last space or CJK boundary of this line, else before this character.
            size_t from =
                (lastBreak != SIZE_MAX && lastBreak >= static_cast<size_t>(lineStart[line])) ? lastBreak + 1 : i;
            ++line;
            lineStart.push_back(static_cast<int>(from));
            lineWidth.push_back(0);
            lineSize.push_back(0);
            pen = 0;
            // Units after the break were already placed on the old line, so they are moved and
            // measured again. At width 50 with advances of 10, "ab cdef" overflows at e: the break
            // is the space at index 2, c and d move to offsets 0 and 10, and e follows at 20.
            for (size_t k = from; k < i; ++k) {
                units[k].line = line;
                units[k].penX = pen;
                pen += units[k].advance;
                if (units[k].drawn || units[k].quad)
                    lineSize[line] = std::max(lineSize[line],
                                              static_cast<float>(units[k].quad ? units[k].quadSize : units[k].st.size));
            }
            // The old break lies on the line above, and the units just moved came after it, so
            // they hold no other.
            lastBreak = SIZE_MAX;
        }
        u.line = line;
        u.penX = pen;
        pen += u.advance;
        if (u.drawn || u.quad || u.space)
            lineSize[line] = std::max(
                lineSize[line],
                static_cast<float>(u.quad ? std::max<float>(u.quadSize, static_cast<float>(u.st.size)) : u.st.size));
        lineWidth[line] = std::max(lineWidth[line], pen);
        // A break is allowed after a space, and on either side of a CJK character.
        if (u.space || (u.drawn && IsCJK(u.cp)) || (i + 1 < units.size() && IsCJK(units[i + 1].cp))) lastBreak = i;
        // The newline unit stays on the line it ends. A text that ends with one therefore has an
        // empty last line, which adds to the height.
        if (u.breakLine) {
            ++line;
            lineStart.push_back(static_cast<int>(i + 1));
            lineWidth.push_back(0);
            lineSize.push_back(0);
            pen = 0;
            lastBreak = SIZE_MAX;
        }
    }
    // Recompute line widths after the rewraps moved units.
    for (auto& w : lineWidth) w = 0;
    // Only drawn units and boxes count, so spaces at the end of a line do not shift centred or
    // right-aligned text.
    for (const Unit& u : units)
        if (u.drawn || u.quad) lineWidth[u.line] = std::max(lineWidth[u.line], u.penX + u.advance);
    // Heights: every line at least the base size (the empty text is one line high).
    int lines = line + 1;
    std::vector<float> heights(lines), ascent(lines);
    float total = 0;
    for (int l = 0; l < lines; ++l) {
        // A larger size on the line makes it taller; a smaller one does not shrink it below the
        // base size.
        int size = static_cast<int>(std::max(lineSize[l], static_cast<float>(base.size)));
        heights[l] = (font ? font->LineHeight(size) : size) * st.lineSpacing;
        // Without a font, the size itself is the line height and 0.8 of it lies above the
        // baseline.
        ascent[l] = font ? font->Ascender(size) : size * 0.8f;
        total += heights[l];
    }
    m_Width = 0;
    for (float w : lineWidth) m_Width = std::max(m_Width, w);
    m_Height = total;
    // Placement in the rectangle (pivot-relative), aligned.
    Vector2 ext = st.generationExtents;
    // The origin is the pivot and y points up: a 200 by 100 rectangle with its pivot in the centre
    // has left at -100 and top at 50.
    float left = -st.pivot.x * ext.x, top = (1 - st.pivot.y) * ext.y;
    int a = static_cast<int>(st.alignment);
    // MiddleRight is 5: remainder 2 gives 1.0 across, quotient 1 gives 0.5 down.
    float hAlign = (a % 3) * 0.5f, vAlign = (a / 3) * 0.5f;
    // For 40 of text in 100 of height, centred with top at 50, the first line starts at 50 - 60 *
    // 0.5 = 20. Text taller than the rectangle makes the difference negative, so centred text
    // spills evenly at both ends.
    float y = top - (ext.y - total) * vAlign;
    std::vector<float> lineTop(lines), baseline(lines), xOff(lines);
    for (int l = 0; l < lines; ++l) {
        lineTop[l] = y;
        baseline[l] = y - ascent[l];
        xOff[l] = left + (ext.x - lineWidth[l]) * hAlign;
        y -= heights[l];
        m_Lines.push_back({lineStart[l], heights[l], lineTop[l]});
    }
    float bottom = top - ext.y;
    // A truncated line is dropped whole once its lower edge passes the bottom; the small margin
    // absorbs rounding when the text fits exactly.
    auto visibleLine = [&](int l) {
        return st.verticalOverflow == VerticalWrapMode::Overflow || lineTop[l] - heights[l] >= bottom - 0.01f;
    };
    m_Verts.reserve(units.size() * 4 + 4);
    m_Chars.reserve(units.size());
    // With no units the pen stays on the first baseline at the left edge, whatever the alignment.
    Vector2 endPen{left, lines ? baseline[0] : top};
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        int l = u.line;
        Vector2 p{xOff[l] + u.penX, baseline[l]};
        // Recorded before the visibility test, so there is an entry for each unit even where no
        // vertices are made.
        m_Chars.push_back({p, u.advance});
        if (!visibleLine(l)) continue;  // cut off by the rectangle
        Color32 c = Color32::FromColor(u.st.color);
        // While measuring, drawn characters fall through to the empty quads below, and no glyph is
        // requested from the font.
        if (u.drawn && font && !m_MeasureOnly) {
            // Glyphs are gathered in m_Spare while m_Pins still holds the last layout's, so one
            // used by both is held throughout.
            const Font::Glyph g = font->Acquire(m_Spare, u.cp, u.st.size, u.st.style);
            float x0 = p.x + g.left, y1 = p.y + g.top, x1 = x0 + g.width, y0 = y1 - g.height;
            // The corners go top left, top right, bottom right, bottom left, the order that
            // Text::OnPopulateMesh relies on for its triangles.
            m_Verts.push_back({{x0, y1, 0}, c, {g.uvMin.x, g.uvMax.y}});
            m_Verts.push_back({{x1, y1, 0}, c, {g.uvMax.x, g.uvMax.y}});
            m_Verts.push_back({{x1, y0, 0}, c, {g.uvMax.x, g.uvMin.y}});
            m_Verts.push_back({{x0, y0, 0}, c, {g.uvMin.x, g.uvMin.y}});
        } else if (u.quad) {
            // The placeholder's box stands on the baseline, as wide as its width says.
            float w = u.quadSize * u.quadWidth, h = u.quadSize;
            m_Verts.push_back({{p.x, p.y + h, 0}, c, {0, 0}});
            m_Verts.push_back({{p.x + w, p.y + h, 0}, c, {0, 0}});
            m_Verts.push_back({{p.x + w, p.y, 0}, c, {0, 0}});
            m_Verts.push_back({{p.x, p.y, 0}, c, {0, 0}});
        } else {
            // Four equal vertices keep the count at four a unit, so a quad's number is its unit's
            // index as long as no line before it was cut off.
            for (int k = 0; k < 4; ++k) m_Verts.push_back({{p.x, p.y, 0}, c, {0, 0}});
        }
        endPen = {p.x + u.advance, p.y};
    }
    Color32 c = Color32::FromColor(st.color);
    // The closing quad marks the pen after the last visible unit; TextEntry::PlaceCaret reads its
    // position.
    for (int k = 0; k < 4; ++k) m_Verts.push_back({{endPen.x, endPen.y, 0}, c, {0, 0}});
    // The new layout's glyphs are held; the last one's are given back.
    m_Pins.Swap(m_Spare);
    m_Spare.Release();
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    // Without wrapping, the result is the widest line as split by newlines alone.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator g;
    g.m_MeasureOnly = true;
    g.Populate(text, s);
    return g.m_Width;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    // The horizontal setting is kept, so a wrapping text is measured at the width in the settings:
    // "ab cdef" at width 50 with advances of 10 counts two lines.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator g;
    g.m_MeasureOnly = true;
    g.Populate(text, s);
    return g.m_Height;
}

}  // namespace Pellor
