// RTHyperlink: the markup's links. At each mesh build it measures the click areas of every
// link span, one rectangle per text line, in the label's local space; a click on the label
// that lands in one sends the link's target and value to the scripts as a UI operation
// message. The areas of each label live in a static table from its first link mesh step
// until its reset. Static; main thread only.
#pragma once

#include <optional>
#include <unordered_map>

#include "ui/richtext/RichText.h"

namespace Varnix {

class RTHyperlink {
public:
    struct HyperlinkDatas {
        std::optional<std::string> href;
        std::optional<std::string> value;
        int32_t idx = 0;
        int32_t length = 0;
        // x left, y top, width, and height downward from the top.
        std::vector<Pellor::Rect> box;
    };
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<HyperlinkDatas>& listHyperlinkDatas);
    static void VX_HandleMesh(const UIVertexStream& uivertexs, std::vector<HyperlinkDatas>& listHyperlinkDatas,
                              int32_t startIndex, int32_t glyphs);
    // Sends [href, value] for the first area under the press; true when one was hit.
    static bool VX_OnClick(UILabel& label, Pellor::PointerEventData& eventData);
    // The same for a point in the label's local space.
    static bool VX_ClickAt(UILabel& label, Pellor::Vector2 local);
    static void VX_OnReset(UILabel& label);
    // The label's links as last measured; null when it has none.
    static const std::vector<HyperlinkDatas>* VX_GetLinks(const UILabel& label);

private:
    // Each label's links by instance. Never destroyed: the lists in it come from a pool that
    // outlives every static, and a label torn down at exit still finds its entry.
    static std::unordered_map<uint64_t, std::vector<HyperlinkDatas>*>& s_HyperlinkCacheTable();
};

}  // namespace Varnix
