/*
 * Extends the toolkit's button so that pointer events also reach the UIEventClicker, which sends
 * the messages. Each pointer handler stores the position, runs the toolkit's part, then the
 * clicker's. Listeners may destroy the button at any of these points, so a checked reference to it
 * is tested before members are used again. Grey state is passed on to the elements below through
 * UIColorTools.
 */
#include "ui/control/UIButton.h"

#include "core/collections/Caches.h"
#include "engine/object/SceneObject.h"
#include "ui/color/UIColorTools.h"

namespace Varnix {

using Pellor::PointerEventData;

// The position is stored before the toolkit's part runs, so anything called from there already
// reads the new one.
void UIButton::OnPointerDown(PointerEventData& e) {
    Pellor::Ref<UIButton> keep(this);
    m_PressPosition = e.position;
    ClickButton::OnPointerDown(e);
    if (keep) m_EventClicker.VX_OnDown(this);
}

// Overwrites the position of the press: after a release, pressPosition gives the point of release.
void UIButton::OnPointerUp(PointerEventData& e) {
    Pellor::Ref<UIButton> keep(this);
    m_PressPosition = e.position;
    ClickButton::OnPointerUp(e);
    if (keep) m_EventClicker.VX_OnUp(this);
}

void UIButton::OnPointerClick(PointerEventData& e) {
    // Also guards clicks handed on by a click-through button, and calls from scripts.
    if (!enabled()) return;
    Pellor::Ref<UIButton> keep(this);
    m_ClickPosition = e.position;
    ClickButton::OnPointerClick(e);
    if (!keep) return;
    // A click taken as a double click sends no single click message. `keep` is tested after the
    // double-click call, since that call may run code that destroys the button.
    if (!m_EventClicker.VX_OnDoubleClick(this) && keep) m_EventClicker.VX_OnClick(this);
    if (keep && ingoreMask) {
        // The event is marked unused again so that the next handler can take it as a fresh click.
        e.used = false;
        VX_OnIngoreMask(e);
    }
}

// With hits A, this button, B, C the click goes to B; with this button last it goes nowhere. Only
// that one object is tried, and only its first active component that handles clicks. If that is
// another UIButton with `ingoreMask`, the click travels on from there in the same way.
void UIButton::VX_OnIngoreMask(PointerEventData& e) {
    Pellor::EventSystem* es = Pellor::EventSystem::current();
    if (!es) return;
    auto* hits = ListCache<Pellor::RaycastResult>::Acquire();
    es->RaycastAll(e, *hits);
    // The next hit below this button's own, or the topmost when the button is not hit.
    Pellor::SceneObject* self = sceneObject();
    Pellor::Ref<Pellor::SceneObject> next;
    bool found = false;
    for (size_t i = 0; i < hits->size(); ++i)
        if ((*hits)[i].sceneObject.Get() == self) {
            found = true;
            if (i + 1 < hits->size()) next = (*hits)[i + 1].sceneObject;
            break;
        }
    if (!found && !hits->empty()) next = hits->front().sceneObject;
    // `next` is a checked reference of its own, so the list can go back before the handler runs.
    ListCache<Pellor::RaycastResult>::Release(hits);
    Pellor::SceneObject* target = next.Get();
    if (!target) return;
    for (Pellor::Component* c : target->components())
        if (auto* b = dynamic_cast<Pellor::Behaviour*>(c); b && b->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Pellor::IPointerClickHandler*>(c)) {
                h->OnPointerClick(e);
                return;
            }
}

void UIButton::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UIButton::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    m_EventClicker.VX_SetEParam(Pellor::ToText(value));
}

// Only the grey state is reset; the key, the parameters and the enabled state stay.
void UIButton::VX_OnReset() { VX_SetGrey(false); }

// An unchanged state returns early and saves the walk over the children. Elements added below a
// grey button are therefore not greyed by a repeated call with true.
void UIButton::VX_SetGrey(bool opera) {
    if (opera == m_IsGrey) return;
    m_IsGrey = opera;
    UIColorTools::VX_SetGrey(sceneObject(), opera);
}

// Disabling also greys the button, while VX_SetGrey alone changes the look and leaves it
// clickable.
void UIButton::VX_SetEnable(bool opera) {
    setEnabled(opera);
    VX_SetGrey(!opera);
}

// Invokes the listeners directly instead of going through OnPointerClick, so the stored positions
// stay as they were and nothing is handed on to an element behind.
void UIButton::Click() {
    Pellor::Ref<UIButton> keep(this);
    m_OnClick.Invoke();
    if (keep) m_EventClicker.VX_OnClick(this);
}

// The eventClicker property yields a copy, so changes to it do not reach the button; the eParam
// properties and SetEParam do.
void UIButton::Describe(Pellor::Class<UIButton>& c) {
    using B = UIButton;
    c.Base<Pellor::ClickButton>()
        .Implements<IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &B::m_UpdateKey)
        .Authored("m_EventClicker", &B::m_EventClicker)
        .Field("ingoreMask", &B::ingoreMask)
        .Property<&B::clickPosition>("clickPosition")
        .Property<&B::pressPosition>("pressPosition")
        .Property<&B::updateKey, &B::setUpdateKey>("updateKey")
        .Property<&B::eventClickerCopy>("eventClicker")
        .Property<&B::rectTransform>("rectTransform")
        .Property<&B::ePressClick, &B::setEPressClick>("ePressClick")
        .Property<&B::eParamA, &B::setEParamA>("eParamA")
        .Property<&B::eParamB, &B::setEParamB>("eParamB")
        .Property<&B::eParamC, &B::setEParamC>("eParamC")
        .Property<&B::grey, &B::VX_SetGrey>("grey")
        .Property<&B::enable, &B::VX_SetEnable>("enable")
        .Method<&B::VX_SetActive>("SetActive")
        .Method<&B::VX_SetValue>("SetValue")
        .Method<&B::SetEParam>("SetEParam")
        .Method<&B::VX_SetGrey>("SetGrey")
        .Method<&B::VX_SetEnable>("SetEnable")
        .Method<&B::Click>("Click")
        .Method<&B::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIButton)

}  // namespace Varnix
