/*
 * Turns the pointer steps passed on by an owning widget into UI operation messages, with an
 * optional sound on press. Each step checks its event name and, if it is set, hands it to
 * VX_SendUIOperaMessage, which places the shared eParams between the name and the widget. The
 * parameter setters shape that list and so decide the widget's position in the message.
 */
#include "ui/control/UIEventClicker.h"

#include <fmt/format.h>

#include "core/message/MessageSystem.h"
#include "engine/object/Time.h"
#include "scene/AudioManager.h"

namespace Varnix {

// Numbers and other values that are not text also read as an empty string.
std::string UIEventClicker::VX_GetParam(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= eParams.size()) return {};
    const Pellor::Value& v = eParams[static_cast<size_t>(index)];
    return v.isString() ? v.AsString() : std::string();
}

void UIEventClicker::VX_SetEParam(std::string param) {
    if (eParams.empty()) {
        eParams.assign(1, Pellor::Value(std::move(param)));
        return;
    }
    eParams[0] = Pellor::Value(std::move(param));
}

void UIEventClicker::VX_SetEParam(int index, std::string param) {
    if (index < 0 || index >= MAX_PARAMS)
        throw Pellor::ScriptError(
            fmt::format("UIEventClicker param index {0} is out of 0..{1}", index, MAX_PARAMS - 1));
    auto at = static_cast<size_t>(index);
    // Setting index 3 on a list of one grows it to four, with slots 1 and 2 nil; an index already
    // inside the list only overwrites.
    if (at >= eParams.size()) eParams.resize(at + 1);
    eParams[at] = Pellor::Value(std::move(param));
}

// One empty text stays, so a message still has a parameter between the name and the widget.
void UIEventClicker::VX_ClearEParams() { eParams.assign(1, Pellor::Value(std::string())); }

void UIEventClicker::VX_SendUIOperaMessage(const std::string& eventName, Pellor::Object* target) {
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    // The names and parameters are copied out first: a listener may change them.
    std::vector<Pellor::Value> params = eParams;
    bus->VX_BeginSend();
    bus->VX_PushParam(Pellor::Value(eventName));
    for (Pellor::Value& p : params) bus->VX_PushParam(std::move(p));
    bus->VX_PushParam(Pellor::Value(target));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

void UIEventClicker::VX_OnClick(Pellor::Object* target) {
    if (!ePressClick.empty()) VX_SendUIOperaMessage(std::string(ePressClick), target);
}

bool UIEventClicker::VX_OnDoubleClick(Pellor::Object* target) {
    float now = static_cast<float>(Pellor::Time::unscaledTime);
    // With a gap of 0.25, clicks at 10.0 and 10.2 make a pair; clearing the time then lets a click
    // at 10.3 start a new pair instead of completing a second one. A pair without an event name is
    // used up too, but returns false.
    if (now - m_ClickLastTime <= IntervalDoubleClick) {
        m_ClickLastTime = 0;
        if (ePressDClick.empty()) return false;
        VX_SendUIOperaMessage(std::string(ePressDClick), target);
        return true;
    }
    m_ClickLastTime = now;
    return false;
}

void UIEventClicker::VX_OnDown(Pellor::Object* target) {
    // Copied before the send, since a listener may change eSound or destroy the owner; after the
    // send no member is read.
    std::string sound = eSound;
    if (!ePressDown.empty()) VX_SendUIOperaMessage(std::string(ePressDown), target);
    if (!sound.empty()) AudioManager::VX_GetInstance()->VX_Play(sound);
}

void UIEventClicker::VX_OnUp(Pellor::Object* target) {
    if (!ePressUp.empty()) VX_SendUIOperaMessage(std::string(ePressUp), target);
}

void UIEventClicker::Describe(Pellor::Record<UIEventClicker>& r) {
    r.Field("ePressClick", &UIEventClicker::ePressClick)
        .Field("ePressDClick", &UIEventClicker::ePressDClick)
        .Field("ePressDown", &UIEventClicker::ePressDown)
        .Field("ePressUp", &UIEventClicker::ePressUp)
        .Field("eSound", &UIEventClicker::eSound)
        .Field("eParams", &UIEventClicker::eParams);
}

const Pellor::RecordInfo& UIEventClicker::StaticRecord() {
    // Built once on first use and never deleted, so the returned reference stays valid until the
    // program ends.
    static Pellor::RecordInfo* info = [] {
        auto* i = new Pellor::RecordInfo("UIEventClicker");
        Pellor::Record<UIEventClicker> r(*i);
        Describe(r);
        return i;
    }();
    return *info;
}

}  // namespace Varnix
