// ClipEvent: a timed event inside a clip: the progress (0 to 1) at which it comes due, the
// name and parameter sent to the scripts, and a chance in 10000 that only perform actions
// consult (character clips fire every event). A plain value record, copied with its clip.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/Class.h"

namespace Varnix {

struct ClipEvent {
    PELLOR_RECORD(ClipEvent)
    float trigger = 0;
    std::string name;
    std::string param;
    int32_t rate = 0;

    ClipEvent() = default;
    ClipEvent(std::string strName, std::string strParams, float fTrigger)
        : trigger(fTrigger), name(std::move(strName)), param(std::move(strParams)) {}
    ClipEvent(std::string strName, std::string strParams, float fTrigger, int32_t fRate)
        : trigger(fTrigger), name(std::move(strName)), param(std::move(strParams)), rate(fRate) {}
    ClipEvent Clone() const { return *this; }
};

}  // namespace Varnix
