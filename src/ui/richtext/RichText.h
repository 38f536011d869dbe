// RichText: the label markup's parser and the dispatch of its mesh effects. A label's text
// becomes its raw text (the framework's tags removed, the engine text's own tags kept, a
// quad placeholder for each inline sprite) and a list of tokens that say where each tag
// stood, counted in UTF-16 units of the raw text, the units the text generator makes one
// quad for. After the generator has laid the raw text out, the effects work on the label's
// vertex stream, six vertices per character (top left, top right, bottom right, bottom right,
// bottom left, top left). RichText keeps no per-label state; the label owns its tokens, raw
// text and effect bits. Main thread only: the builders and scratch lists are shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/toolkit/Graphic.h"
#include "ui/richtext/TextToken.h"

namespace Pellor {
class PointerEventData;
}

namespace Varnix {

class UILabel;
using UIVertexStream = std::vector<Pellor::UIVertex>;

// A paired opener and closer: the raw-text characters between the two tags.
struct TextSpan {
    const TextToken* opener = nullptr;
    int32_t idx = 0;
    int32_t length = 0;
};

class RichText {
public:
    // Fills outTokens and rawchunk from buffer; ORs the bits of the openers met into
    // handlebit and gives it back. Never fails: an unterminated tag drops the rest, any
    // other tag the framework does not know goes to the raw text unchanged.
    static int32_t VX_ParseToken(std::string_view buffer, std::vector<TextToken>& outTokens, std::string& rawchunk,
                                 int32_t handlebit);

    // Value readers: a value runs from startIdx to the first blank or '>'.
    static std::string VX_ReadString(std::string_view chunk, int32_t startIdx);
    // An empty value gives the default; one that is no number gives 0.
    static int32_t VX_ReadInt(std::string_view chunk, int32_t startIdx, int32_t defaultVal);
    static float VX_ReadFloat(std::string_view chunk, int32_t startIdx, float defaultVal);
    // RRGGBBAA; an empty value gives opaque white, missing digits those of 000000FF.
    static Pellor::Color32 VX_ReadColor(std::string_view chunk, int32_t startIdx);
    static Pellor::Vector2 VX_ReadVector2(std::string_view chunk, int32_t startIdx);
    static Pellor::Vector3 VX_ReadVector3(std::string_view chunk, int32_t startIdx);
    static Pellor::Vector4 VX_ReadVector4(std::string_view chunk, int32_t startIdx);

    // The position just after the first (or last) occurrence of key in the tag; -1 without.
    static int32_t VX_KeyIndex(std::string_view tag, std::string_view key, bool last = false);
    // The spans of one kind. nested: keep looking from the token after each opener (spans
    // inside a span of the same kind are found too, after it); else from after its closer.
    static void VX_PairSpans(const std::vector<TextToken>& tokens, int32_t headType, bool nested,
                             std::vector<TextSpan>& out);

    // Runs the effects whose bits the label has over its stream, in their fixed order.
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs);
    static void VX_OnStart(UILabel& label);
    static void VX_OnClick(UILabel& label, Pellor::PointerEventData& eventData);
    static void VX_OnReset(UILabel& label);

    // Float colour to a byte: clamped to 0..1, times 255, truncated (NaN gives 0).
    static uint8_t ToByte(float channel);
    // UTF-16 units of a UTF-8 text.
    static int32_t Utf16Length(std::string_view text);

private:
    static std::string sbChunk, sbBlock, s_strBulder;
};

}  // namespace Varnix
