// AnimatorClip: one entry of a character's clip table: the name scripts play it by, the
// animator state it shows, how it is entered and repeated, its speed, authored length and
// timed events, and the state of its current play. A value record: every character holds
// its own copy of its table, so plays never share state between characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/Delegates.h"
#include "engine/object/Class.h"
#include "resources/ClipEvent.h"

namespace Varnix {

struct AnimatorClip {
    PELLOR_RECORD(AnimatorClip)
    enum WrapMode : int32_t { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
    enum CrossMode : int32_t { Direct = 0, CrossFabe = 1 };

    AnimatorClip() = default;
    explicit AnimatorClip(std::string strName) : m_Name(std::move(strName)) {}

    std::string m_Name = "New Clip";
    std::string clipName;
    WrapMode wrapMode = Default;
    CrossMode crossMode = Direct;
    float speed = 1;
    float fadeFactor = 0.3f;
    std::string param;
    float length = 0;
    std::vector<ClipEvent> m_ClipEvents;

    // The current play's state.
    std::string playingParam;
    float playingSpeed = 0;
    bool playingAcitveEvent = false;
    DelegateVoid playingCallback;

    const std::string& name() const { return m_Name; }
    bool isLoop() const { return wrapMode == Loop; }
    void ResetPlayingState();
    // From a value's name (or its number); false, with an error, for a text naming none.
    bool VX_SetCrossMode(const std::string& mode);
    bool VX_SetWrapMode(const std::string& mode);
    // Ascending trigger; events with equal triggers keep their order.
    void VX_SortClipEvents();
};

const Pellor::EnumInfo& DescribeEnum(AnimatorClip::WrapMode*);
const Pellor::EnumInfo& DescribeEnum(AnimatorClip::CrossMode*);

}  // namespace Varnix
