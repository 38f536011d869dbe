// UIEventClicker: the event names, click sound and text parameters of one clickable
// control (a UIButton or a UIToggle, which makes it, authors it and owns it), and the steps
// that turn clicks, double clicks, presses and releases into UI operation messages:
// message 0 with the event name, every parameter in order (holes stay nil), then the widget.
// An empty name sends nothing. Not script-visible: scripts reach it through its owner.
#pragma once

#include <string>
#include <vector>

#include "engine/object/Class.h"

namespace Varnix {

struct UIEventClicker {
    PELLOR_RECORD(UIEventClicker)

    // The longest gap, in seconds of unscaled time, between two clicks of a double click.
    static inline float IntervalDoubleClick = 0.25f;
    // Parameters a script may ask for, at most: an index beyond is refused.
    static constexpr int MAX_PARAMS = 256;

    std::string ePressClick;
    std::string ePressDClick;
    std::string ePressDown;
    std::string ePressUp;
    std::string eSound = "wav_click";
    std::vector<Pellor::Value> eParams{Pellor::Value(std::string())};
    float m_ClickLastTime = 0;

    // "" when there is no parameter at that index (or it is a hole).
    std::string VX_GetParam(int index) const;
    void VX_SetEParam(std::string param);
    // Grows the list to index + 1, holes nil; a negative or too large index is a script
    // error and changes nothing.
    void VX_SetEParam(int index, std::string param);
    void VX_ClearEParams();

    void VX_OnClick(Pellor::Object* target);
    // True when this click completed a double click and its name was sent.
    bool VX_OnDoubleClick(Pellor::Object* target);
    void VX_OnDown(Pellor::Object* target);
    void VX_OnUp(Pellor::Object* target);

private:
    void VX_SendUIOperaMessage(const std::string& eventName, Pellor::Object* target);
};

}  // namespace Varnix
