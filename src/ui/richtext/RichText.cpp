#include "ui/richtext/RichText.h"

#include <fmt/format.h>
#include <utf8.h>

#include <cmath>

#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RTColor.h"
#include "ui/richtext/RTHyperlink.h"
#include "ui/richtext/RTOutline.h"
#include "ui/richtext/RTSprite.h"
#include "ui/richtext/RTUnderLine.h"

namespace Varnix {

std::string RichText::sbChunk, RichText::sbBlock, RichText::s_strBulder;

namespace {

// The generator's font sizes stop at 512; a larger box would only overflow its arithmetic.
constexpr float kMaxQuadSize = 512.0f;

bool Contains(std::string_view tag, std::string_view key) { return tag.find(key) != std::string_view::npos; }

int32_t Units(unsigned char lead) {
    if ((lead & 0xC0) == 0x80) return 0;  // a continuation byte
    return lead >= 0xF0 ? 2 : 1;          // four-byte sequences are a surrogate pair
}

}  // namespace

int32_t RichText::Utf16Length(std::string_view text) {
    int32_t n = 0;
    for (char c : text) n += Units(static_cast<unsigned char>(c));
    return n;
}

uint8_t RichText::ToByte(float channel) {
    if (!(channel > 0)) return 0;  // NaN too
    if (channel >= 1) return 255;
    return static_cast<uint8_t>(channel * 255.0f);
}

int32_t RichText::VX_ParseToken(std::string_view buffer, std::vector<TextToken>& outTokens, std::string& rawchunk,
                                int32_t handlebit) {
    // Broken UTF-8 is mended first, the way the generator mends it, so that both count the
    // same units.
    std::string mended;
    if (!utf8::is_valid(buffer.begin(), buffer.end())) {
        utf8::replace_invalid(buffer.begin(), buffer.end(), std::back_inserter(mended));
        buffer = mended;
    }
    sbChunk.clear();
    sbBlock.clear();
    outTokens.clear();
    bool inTag = false;
    int32_t rawUnits = 0;
    for (char ch : buffer) {
        if (ch == '<') {
            sbBlock += ch;
            inTag = true;
        } else if (ch == '>' && inTag) {
            sbBlock += ch;
            inTag = false;
            std::string_view tag = sbBlock;
            TextToken t;
            t.index = rawUnits;
            if (Contains(tag, "<h=")) {
                t.type = TextTokenType::HEAD_H;
            } else if (tag == "</h>") {
                t.type = TextTokenType::END_H;
            } else if (Contains(tag, "<u=")) {
                t.type = TextTokenType::HEAD_U;
            } else if (tag == "</u>") {
                t.type = TextTokenType::END_U;
            } else if (Contains(tag, "<c=")) {
                t.type = TextTokenType::HEAD_C;
            } else if (tag == "</c>") {
                t.type = TextTokenType::END_C;
            } else if (Contains(tag, "<f=")) {
                t.type = TextTokenType::QUAD;
                // The placeholder gets a size only when "s=" gives a finite, positive one;
                // otherwise the generator gives it the font size.
                std::string placeholder = "<quad>";
                int32_t s = VX_KeyIndex(tag, "s=");
                if (s >= 0) {
                    float size = VX_ReadFloat(tag, s, 0);
                    if (std::isfinite(size) && size > 0)
                        placeholder = fmt::format("<quad size={0}>", std::min(size, kMaxQuadSize));
                }
                sbChunk += placeholder;
                rawUnits += Utf16Length(placeholder);
            } else if (Contains(tag, "<g=")) {
                t.type = TextTokenType::HEAD_G;
            } else if (tag == "</g>") {
                t.type = TextTokenType::END_G;
            } else if (Contains(tag, "<o=")) {
                t.type = TextTokenType::HEAD_O;
            } else if (tag == "</o>") {
                t.type = TextTokenType::END_O;
            } else if (Contains(tag, "<s=")) {
                t.type = TextTokenType::HEAD_S;
            } else if (tag == "</s>") {
                t.type = TextTokenType::END_S;
            }
            if (t.type == TextTokenType::NONE) {
                sbChunk += tag;  // the engine's own tags, and anything else, stay as written
                rawUnits += Utf16Length(tag);
            } else {
                if (t.type > 0) {
                    t.buffer = std::string(tag);
                    handlebit |= t.type;
                }
                outTokens.push_back(std::move(t));
            }
            sbBlock.clear();
        } else if (inTag) {
            sbBlock += ch;
        } else {
            sbChunk += ch;
            rawUnits += Units(static_cast<unsigned char>(ch));
        }
    }
    // An unterminated tag is dropped with everything after its '<'.
    rawchunk = sbChunk;
    return handlebit;
}

std::string RichText::VX_ReadString(std::string_view chunk, int32_t startIdx) {
    s_strBulder.clear();
    if (startIdx < 0 || static_cast<size_t>(startIdx) >= chunk.size()) return s_strBulder;
    for (size_t i = static_cast<size_t>(startIdx); i < chunk.size(); ++i) {
        char c = chunk[i];
        if (c == ' ' || c == '>') break;
        s_strBulder += c;
    }
    return s_strBulder;
}

int32_t RichText::VX_ReadInt(std::string_view chunk, int32_t startIdx, int32_t defaultVal) {
    std::string v = VX_ReadString(chunk, startIdx);
    if (v.empty()) return defaultVal;
    int32_t out = 0;
    return Varnix::Text::TryParseInt(v, out) ? out : 0;
}

float RichText::VX_ReadFloat(std::string_view chunk, int32_t startIdx, float defaultVal) {
    std::string v = VX_ReadString(chunk, startIdx);
    if (v.empty()) return defaultVal;
    auto f = static_cast<float>(Varnix::Text::ParseDouble(v));
    // A value that does not fit a float is no usable number either.
    return std::isfinite(f) ? f : 0.0f;
}

Pellor::Color32 RichText::VX_ReadColor(std::string_view chunk, int32_t startIdx) {
    std::string v = VX_ReadString(chunk, startIdx);
    if (v.empty()) return {255, 255, 255, 255};
    return GHelper::VX_VX_ParseStringToColor32(v);
}

namespace {
template <size_t N>
void ReadPieces(std::string_view chunk, int32_t startIdx, float (&out)[N]) {
    for (float& f : out) f = 0;
    std::string v = RichText::VX_ReadString(chunk, startIdx);
    std::string_view rest = v;
    for (size_t i = 0; i < N && !rest.empty(); ++i) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        auto f = static_cast<float>(Varnix::Text::ParseDouble(piece));
        out[i] = std::isfinite(f) ? f : 0.0f;
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
}
}  // namespace

Pellor::Vector2 RichText::VX_ReadVector2(std::string_view chunk, int32_t startIdx) {
    float p[2];
    ReadPieces(chunk, startIdx, p);
    return {p[0], p[1]};
}

Pellor::Vector3 RichText::VX_ReadVector3(std::string_view chunk, int32_t startIdx) {
    float p[3];
    ReadPieces(chunk, startIdx, p);
    return {p[0], p[1], p[2]};
}

Pellor::Vector4 RichText::VX_ReadVector4(std::string_view chunk, int32_t startIdx) {
    float p[4];
    ReadPieces(chunk, startIdx, p);
    return {p[0], p[1], p[2], p[3]};
}

int32_t RichText::VX_KeyIndex(std::string_view tag, std::string_view key, bool last) {
    size_t at = last ? tag.rfind(key) : tag.find(key);
    if (at == std::string_view::npos) return -1;
    return static_cast<int32_t>(at + key.size());
}

void RichText::VX_PairSpans(const std::vector<TextToken>& tokens, int32_t headType, bool nested,
                            std::vector<TextSpan>& out) {
    out.clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type != headType) continue;
        int depth = 1;
        size_t close = tokens.size();
        for (size_t k = i + 1; k < tokens.size(); ++k) {
            if (tokens[k].type == headType) {
                ++depth;
            } else if (tokens[k].type == -headType) {
                if (depth == 1) {
                    close = k;
                    break;
                }
                --depth;
            }
        }
        if (close == tokens.size()) continue;  // an opener without its closer has no span
        out.push_back({&tokens[i], tokens[i].index, tokens[close].index - tokens[i].index});
        if (!nested) i = close;
    }
}

void RichText::VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs) {
    if (tokens.empty()) return;
    // Span bounds go by the glyphs the generator laid out, counted before any effect adds
    // vertices: no span may reach the underline quads or the outline's copies.
    const int32_t glyphs = static_cast<int32_t>(uivertexs.size() / 6);
    const int32_t bits = label.handleTokenBit();
    if (bits & TextTokenType::HEAD_C) RTColor::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
    if (bits & TextTokenType::HEAD_H) RTHyperlink::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
    if (bits & TextTokenType::HEAD_U) RTUnderLine::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
    if (bits & TextTokenType::QUAD) RTSprite::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
    if (bits & TextTokenType::HEAD_G) RTGradual::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
    size_t before = uivertexs.size();
    int32_t shadowStart = 0;
    if (bits & TextTokenType::HEAD_O) {
        RTOutline::VX_OnPopulateMesh(label, tokens, uivertexs, 0, glyphs);
        shadowStart = static_cast<int32_t>(uivertexs.size() - before);
    }
    if (bits & TextTokenType::HEAD_S) RTShadow::VX_OnPopulateMesh(label, tokens, uivertexs, shadowStart, glyphs);
}

void RichText::VX_OnStart(UILabel& label) {
    if (label.handleTokenBit() & TextTokenType::QUAD) RTSprite::VX_OnStart(label);
}

void RichText::VX_OnClick(UILabel& label, Pellor::PointerEventData& eventData) {
    if (label.handleTokenBit() & TextTokenType::HEAD_H) RTHyperlink::VX_OnClick(label, eventData);
}

void RichText::VX_OnReset(UILabel& label) {
    if (label.handleTokenBit() & TextTokenType::HEAD_H) RTHyperlink::VX_OnReset(label);
    if (label.handleTokenBit() & TextTokenType::QUAD) RTSprite::VX_OnReset(label);
}

}  // namespace Varnix
