/*
 * Turns authored or scripted text into a clip's modes, orders its timed events, and registers the
 * record and its two enumerations. Both mode setters go through ParseEnum with the table from the
 * matching DescribeEnum, and change the clip only after the text has been recognised.
 */
#include "scene/avatar/AnimatorClip.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/util/Text.h"

namespace Varnix {

namespace {
// A value's name, or its number when the text is one of the enumeration's numbers.
bool ParseEnum(const Pellor::EnumInfo& info, const std::string& text, int64_t& out) {
    // Names are tried first, then numbers, and a number counts only if the table holds it: for the
    // wrap mode "4" gives PingPong, while "3" is refused.
    if (info.Parse(text, out)) return true;
    int32_t n = 0;
    if (!Text::TryParseInt(text, n)) return false;
    for (const auto& [name, v] : info.values())
        if (v == n) {
            out = v;
            return true;
        }
    return false;
}
}  // namespace

const Pellor::EnumInfo& DescribeEnum(AnimatorClip::WrapMode*) {
    // Once and Clamp share the value 1, so either text sets the same mode.
    static const Pellor::EnumInfo info(
        "WrapMode", {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    return info;
}

const Pellor::EnumInfo& DescribeEnum(AnimatorClip::CrossMode*) {
    static const Pellor::EnumInfo info("CrossMode", {{"Direct", 0}, {"CrossFabe", 1}});
    return info;
}

// Leaves playingSpeed alone, since the start of a queued play writes it anew.
void AnimatorClip::ResetPlayingState() {
    playingAcitveEvent = false;
    playingCallback = nullptr;
    playingParam.clear();
}

bool AnimatorClip::VX_SetCrossMode(const std::string& mode) {
    int64_t v = 0;
    // The null pointer is never read; its type alone selects the DescribeEnum overload.
    if (!ParseEnum(DescribeEnum(static_cast<CrossMode*>(nullptr)), mode, v)) {
        Debugger::VX_Error(fmt::format("AnimatorClip[{0}] has no cross mode named {1}", m_Name, mode));
        return false;
    }
    crossMode = static_cast<CrossMode>(v);
    return true;
}

bool AnimatorClip::VX_SetWrapMode(const std::string& mode) {
    int64_t v = 0;
    if (!ParseEnum(DescribeEnum(static_cast<WrapMode*>(nullptr)), mode, v)) {
        Debugger::VX_Error(fmt::format("AnimatorClip[{0}] has no wrap mode named {1}", m_Name, mode));
        return false;
    }
    wrapMode = static_cast<WrapMode>(v);
    return true;
}

void AnimatorClip::VX_SortClipEvents() {
    size_t n = m_ClipEvents.size();
    if (n < 2) return;
    // Neighbours swap only when the left one comes strictly later: equal triggers keep
    // their authored order.
    for (size_t pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        // Each pass carries the latest trigger to the end, so the range shrinks by one. Triggers
        // 0.8, 0.2, 0.5 become 0.2, 0.5, 0.8 in the first pass; the second swaps nothing and
        // stops.
        for (size_t i = 0; i + 1 < n - pass; ++i) {
            if (m_ClipEvents[i].trigger > m_ClipEvents[i + 1].trigger) {
                std::swap(m_ClipEvents[i], m_ClipEvents[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void AnimatorClip::Describe(Pellor::Record<AnimatorClip>& r) {
    // The playing fields are not registered: they belong to a running play, not to the authored
    // table.
    r.Field("m_Name", &AnimatorClip::m_Name)
        .Field("clipName", &AnimatorClip::clipName)
        .Field("wrapMode", &AnimatorClip::wrapMode)
        .Field("crossMode", &AnimatorClip::crossMode)
        .Field("speed", &AnimatorClip::speed)
        .Field("fadeFactor", &AnimatorClip::fadeFactor)
        .Field("param", &AnimatorClip::param)
        .Field("length", &AnimatorClip::length)
        .Field("m_ClipEvents", &AnimatorClip::m_ClipEvents);
}
PELLOR_DEFINE_RECORD(AnimatorClip)

}  // namespace Varnix
