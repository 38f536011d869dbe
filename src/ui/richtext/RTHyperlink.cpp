/*
 * Links the mesh build to later clicks through a table keyed by the label's instance ID. A build
 * rewrites the label's list with its links and their rectangles, a click searches that list, and a
 * reset hands it back to the pool. Clicks are therefore tested against the layout of the last
 * build. The rectangles are in the label's local space, so moving the label does not make them
 * stale.
 */
#include "ui/richtext/RTHyperlink.h"

#include <cmath>

#include "core/collections/Caches.h"
#include "core/collections/ListPool.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/EventSystem.h"
#include "ui/label/UILabel.h"

namespace Varnix {

std::unordered_map<uint64_t, std::vector<RTHyperlink::HyperlinkDatas>*>& RTHyperlink::s_HyperlinkCacheTable() {
    static auto* table = new std::unordered_map<uint64_t, std::vector<HyperlinkDatas>*>();
    return *table;
}

namespace {
// Two characters belong to different lines when an edge moves this far (label units).
constexpr float kLineThreshold = 10.0f;
}  // namespace

void RTHyperlink::VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                    int32_t startIndex, int32_t glyphs) {
    // A reference to the table's slot: a new label gets a null entry, which the next line fills
    // with a pooled list. Later builds reuse that list.
    auto*& list = s_HyperlinkCacheTable()[label.GetInstanceID()];
    if (!list) list = ListPool<HyperlinkDatas>::Get();
    VX_HandleToken(tokens, *list);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
}

void RTHyperlink::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<HyperlinkDatas>& list) {
    // The list is kept between builds, so old links and their areas must go first.
    list.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_H, false, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        HyperlinkDatas d;
        // A missing key leaves the optional unset, which VX_ClickAt sends as an empty Value,
        // distinct from an empty string.
        if (int32_t h = RichText::VX_KeyIndex(tag, "h="); h >= 0) d.href = RichText::VX_ReadString(tag, h);
        if (int32_t v = RichText::VX_KeyIndex(tag, "v="); v >= 0) d.value = RichText::VX_ReadString(tag, v);
        d.idx = s.idx;
        d.length = s.length;
        list.push_back(std::move(d));
    }
    ListCache<TextSpan>::Release(spans);
}

void RTHyperlink::VX_HandleMesh(const UIVertexStream& uivertexs, std::vector<HyperlinkDatas>& list, int32_t startIndex,
                                int32_t glyphs) {
    if (uivertexs.empty() || list.empty()) return;
    for (HyperlinkDatas& d : list) {
        // Such links stay in the list with no rectangles, so VX_GetLinks shows them but no click
        // can hit them.
        if (d.idx < 0 || d.idx + d.length > glyphs) break;  // this link and the later ones get no areas
        if (d.length <= 0) continue;                        // nothing to click on
        // Of a glyph's six vertices, 0 is the top left corner and 3 the bottom right; these two
        // are enough for its rectangle.
        auto at = [&](int32_t k, int v) { return uivertexs[static_cast<size_t>(k) * 6 + v].position; };
        float left = at(d.idx, 0).x, top = at(d.idx, 0).y;
        float right = at(d.idx, 3).x, bottom = at(d.idx, 3).y;
        for (int32_t k = d.idx + std::max(startIndex, 0); k < d.idx + d.length; ++k) {
            Pellor::Vector3 tl = at(k, 0), br = at(k, 3);
            // Compares the glyph's top with that of the area's first glyph, and its bottom with
            // that of the previous glyph. From top 0 and bottom -20, a glyph at -2 and -22 stays
            // on the line, while one at -30 and -50 closes the area and starts the next.
            if (std::fabs(bottom - br.y) >= kLineThreshold || std::fabs(top - tl.y) >= kLineThreshold) {
                d.box.push_back({left, top, right - left, top - bottom});
                left = tl.x;
                top = tl.y;
            }
            right = br.x;
            bottom = br.y;
        }
        // The loop closes an area when a new line begins, so the last line, or the sole one, is
        // added here. Left 5, right 65, top 0 and bottom -20 give {5, 0, 60, 20}.
        d.box.push_back({left, top, right - left, top - bottom});
    }
}

bool RTHyperlink::VX_OnClick(UILabel& label, Pellor::PointerEventData& eventData) {
    Pellor::RectTransform* rt = label.rectTransform();
    if (!rt) return false;
    // The press position in the label's plane, seen by the press camera (none: screen space).
    Pellor::Vector2 local;
    if (Pellor::Camera* cam = eventData.pressEventCamera()) {
        Pellor::Ray ray = cam->ScreenPointToRay({eventData.position.x, eventData.position.y, 0});
        Pellor::Vector3 n = rt->forward(), p = rt->position();
        float denom = Pellor::Vector3::Dot(ray.direction, n);
        // A ray almost parallel to the label's plane has no usable crossing, and the division
        // below would blow up.
        if (std::fabs(denom) < 1e-6f) return false;
        // Distance along the ray to the plane through p with normal n. From z = -10 looking along
        // +z at a plane at z = 0, t = 10 / 1 = 10.
        float t = Pellor::Vector3::Dot(p - ray.origin, n) / denom;
        Pellor::Vector3 hit = rt->InverseTransformPoint(ray.GetPoint(t));
        local = {hit.x, hit.y};
    } else {
        Pellor::Vector3 hit = rt->InverseTransformPoint({eventData.position.x, eventData.position.y, 0});
        local = {hit.x, hit.y};
    }
    return VX_ClickAt(label, local);
}

// The first hit wins, in link order and then line order. y is the top edge, so {5, 0, 60, 20}
// covers x between 5 and 65 and y between -20 and 0; a point exactly on an edge misses.
bool RTHyperlink::VX_ClickAt(UILabel& label, Pellor::Vector2 p) {
    auto it = s_HyperlinkCacheTable().find(label.GetInstanceID());
    if (it == s_HyperlinkCacheTable().end() || !it->second || it->second->empty()) return false;
    for (const HyperlinkDatas& d : *it->second)
        for (const Pellor::Rect& b : d.box)
            if (b.x < p.x && p.x < b.x + b.width && b.y - b.height < p.y && p.y < b.y) {
                // Copied first: a script handler may reset or destroy the label.
                Pellor::ValueList args{d.href ? Pellor::Value(*d.href) : Pellor::Value(),
                                       d.value ? Pellor::Value(*d.value) : Pellor::Value()};
                MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_UI_OPERA, std::move(args));
                // Leaves both loops at once: the handler may have reset the label, and then d and
                // b no longer refer to live data.
                return true;
            }
    return false;
}

void RTHyperlink::VX_OnReset(UILabel& label) {
    auto it = s_HyperlinkCacheTable().find(label.GetInstanceID());
    if (it == s_HyperlinkCacheTable().end()) return;
    // The table holds raw pointers, so the list has to go back to the pool before its entry is
    // erased. A label with no entry is left alone, which makes a second reset harmless.
    ListPool<HyperlinkDatas>::Release(it->second);
    s_HyperlinkCacheTable().erase(it);
}

// A label whose link step ran without finding links gives an empty list, not null. The pointer is
// good until the label's reset, and the next build rewrites what it points to.
const std::vector<RTHyperlink::HyperlinkDatas>* RTHyperlink::VX_GetLinks(const UILabel& label) {
    auto it = s_HyperlinkCacheTable().find(label.GetInstanceID());
    return it == s_HyperlinkCacheTable().end() ? nullptr : it->second;
}

}  // namespace Varnix
