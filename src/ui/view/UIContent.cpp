/*
 * Hosts one view at a time under the slot's transform and forwards key calls to it. A show reuses
 * the hosted view when the name matches, else gives it back and creates another, at once or
 * through a background load that ends in VX_OnLoaded. m_Content, m_IsClosed and m_IsLoadProcess
 * carry the state between these paths. A reset raises m_IsClosed, so a show has to clear it after
 * the reset, or the arriving view would be turned away.
 */
#include "ui/view/UIContent.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/CEntitySystem.h"
#include "ui/view/UIView.h"

namespace Varnix {

namespace {
void Send(int id, Pellor::Value arg) {
    MessageSystem::VX_GetInstance()->VX_Send(id, Pellor::ValueList{std::move(arg)});
}

// What the entity system handed over, as a view; anything else goes straight back.
UIView* AsView(Pellor::Object* entity) {
    if (!entity || entity->IsDestroying()) return nullptr;
    // Views are entities too, so this test comes before the entity one, which would mark a good
    // view released.
    if (auto* view = dynamic_cast<UIView*>(entity)) return view;
    if (auto* e = dynamic_cast<IEntityHnadle*>(entity)) e->setIsReleased(true);
    return nullptr;
}
}  // namespace

// The reference points into whichever object supplied the name, so copy it before a call that may
// swap the view.
const std::string& UIContent::name() const {
    if (UIView* v = target()) return v->componentName();
    return componentName();
}

UIView* UIContent::target() const {
    UIView* v = m_Content.Get();
    // A view being destroyed counts as no view, though m_Content may still refer to it.
    return v && !v->IsDestroying() ? v : nullptr;
}

IUIUpdate* UIContent::VX_GetUI(const std::string& updateKey) {
    if (UIView* v = target()) return v->VX_GetUI(updateKey);
    // With no target, name() yields the slot's own name, so the log tells which slot was empty.
    Debugger::VX_Error(fmt::format("UIContent[{0}] is null,VX_GetUI[{1}] Failed", name(), updateKey));
    return nullptr;
}

bool UIContent::VX_SetKValue(const std::string& key, const Pellor::Value& value) {
    if (UIView* v = target()) return v->VX_SetKValue(key, value);
    Debugger::VX_Error(fmt::format("UIContent[{0}] is null,VX_SetKValue[{1}] Failed", name(), key));
    return false;
}

bool UIContent::VX_SetKActive(const std::string& key, bool value) {
    if (UIView* v = target()) return v->VX_SetKActive(key, value);
    Debugger::VX_Error(fmt::format("UIContent[{0}] is null,VX_SetKActive[{1}] Failed", name(), key));
    return false;
}

void UIContent::VX_SetValue(const Pellor::Value& value) {
    switch (value.kind()) {
        case Pellor::Value::Kind::Nil:
            VX_Close();
            break;
        case Pellor::Value::Kind::Bool:
            VX_Display(value.AsBool());
            break;
        default:
            // Other kinds are turned into text and taken as a view name, so the number 5 asks for
            // a view called "5".
            VX_Show(Pellor::ToText(value), nullptr);
            break;
    }
}

void UIContent::VX_Display(bool value) {
    if (UIView* v = target()) v->VX_SetActive(value);
}

void UIContent::VX_Show(const std::string& contentName) {
    m_IsClosed = false;
    VX_Show(contentName, nullptr);
}

void UIContent::VX_Show(const std::string& contentName, DelegateObject callback) {
    if (contentName.empty()) {
        Debugger::VX_Warn("UIContent AsyncShow Failed! contentName is Null");
        return;
    }
    // The view of that name is already here: it is only activated again, and the callback runs
    // before this call returns.
    if (UIView* v = target(); v && v->componentName() == contentName) {
        m_IsClosed = false;
        v->VX_SetActive(true);
        // The callback may destroy the view; the show event is then skipped.
        Pellor::Ref<UIView> keep(v);
        GHelper::VX_SafeCallDelegate(callback, v);
        if (UIView* still = keep.Get())
            Send(DefineEvent::E_UI_SHOW, Pellor::Value(static_cast<Pellor::Object*>(still)));
        return;
    }
    // The former view goes back before the loading check, so it is gone even when the request is
    // refused below.
    if (target()) VX_OnReset();
    m_IsClosed = false;
    // One background load at a time: after Show("A"), a Show("B") made before A arrives is
    // refused, and A is still the one that gets hosted.
    if (m_IsLoadProcess) {
        Debugger::VX_Error(fmt::format("UIContent AsyncShow Failed! Content[{0}] is in loading!", contentName));
        return;
    }
    // Raised before the request, so that a completion running inside the call could still clear
    // it.
    m_IsLoadProcess = true;
    try {
        // The slot may be destroyed before the load ends: the completion checks that it lives.
        Pellor::Ref<UIContent> self(this);
        CEntitySystem::VX_GetInstance()->VX_AsyncCreate(contentName, [self, callback](Pellor::Object* entity) {
            if (UIContent* slot = self.Get(); slot && !slot->IsDestroying()) {
                slot->VX_OnLoaded(entity, callback);
            } else if (auto* e = dynamic_cast<IEntityHnadle*>(entity)) {
                // With the slot gone nobody else holds the entity, so it is marked released here;
                // a failed load's null fails the cast and is skipped.
                e->setIsReleased(true);
            }
        });
    } catch (const std::exception& e) {
        // Left set, this flag would make each later background load be refused as still loading.
        m_IsLoadProcess = false;
        Debugger::VX_Error("UIContent AstncShow Exception:");
        Debugger::VX_Exception(e);
    }
}

// Ends a background load: it drops the result, or hosts it and tells the callback and the
// listeners. A failed load or an entity that is no view ends without the callback.
void UIContent::VX_OnLoaded(Pellor::Object* entity, const DelegateObject& callback) {
    // Cleared before any return, and before the callback, which may itself start another show.
    m_IsLoadProcess = false;
    if (!entity) return;
    UIView* view = AsView(entity);
    if (!view) return;  // not a view: given back, as a failed load
    // Closed meanwhile: given back, not hosted.
    if (m_IsClosed) {
        view->setIsReleased(true);
        return;
    }
    // A synchronous show hosted another meanwhile: that one goes back, not astray.
    if (target()) {
        // Example: Show("A") is loading, SyncShow("B") hosts B, then A arrives: B is given back
        // with its close event and A takes its place. The reset marks the slot closed, hence the
        // flag is cleared again.
        VX_OnReset();
        m_IsClosed = false;
    }
    VX_Host(view);
    GHelper::VX_SafeCallDelegate(callback, this);
    // The callback may have destroyed the slot, in which case no show event goes out.
    if (!IsDestroying()) Send(DefineEvent::E_UI_SHOW, Pellor::Value(static_cast<Pellor::Object*>(this)));
}

// Does not look at m_IsLoadProcess, so it works while a background load is pending. Returns null
// on an empty name or a failed creation; a view hosted before is already given back by then.
UIView* UIContent::VX_SyncShow(const std::string& contentName) {
    if (contentName.empty()) {
        Debugger::VX_Error("UIContent SyncShow Failed! contentName is Null");
        return nullptr;
    }
    UIView* view = target();
    if (view && view->componentName() == contentName) {
        m_IsClosed = false;
        view->VX_SetActive(true);
    } else {
        if (view) {
            m_IsClosed = true;
            VX_OnReset();
        }
        view = AsView(CEntitySystem::VX_GetInstance()->VX_CreateObject(contentName));
        if (!view) {
            Debugger::VX_Warn(fmt::format("UIContent SyncShow Failed! Can not load View[{0}]", contentName));
            return nullptr;
        }
        m_IsClosed = false;
        VX_Host(view);
    }
    Send(DefineEvent::E_UI_SHOW, Pellor::Value(static_cast<Pellor::Object*>(view)));
    return view;
}

// Callers must have given back any earlier view: the assignment at the end replaces the reference
// without releasing anything.
void UIContent::VX_Host(UIView* view) {
    view->VX_SetActive(true);
    Pellor::Transform* t = view->transform();
    t->SetParent(transform(), true);
    // Reset after the parent is set, since these values are relative to the slot; a pooled view
    // may bring others from its last use.
    t->setLocalPosition({0, 0, 0});
    t->setLocalScale({1, 1, 1});
    if (autoAdaptLayout) {
        if (Pellor::RectTransform* r = view->rectTransform()) {
            r->setSizeDelta({0, 0});
            r->setAnchoredPosition({0, 0});
        }
    }
    m_Content = Pellor::Ref<UIView>(view);
}

// On an empty slot this sends no close event, but it still turns away a view that is loading.
void UIContent::VX_Close() {
    m_IsClosed = true;
    VX_OnReset();
}

void UIContent::VX_OnReset() {
    // A reset closes the slot too: a page still loading then goes back when it arrives
    // instead of being hosted in a view that was pooled meanwhile.
    m_IsClosed = true;
    UIView* view = target();
    // Emptied before the release and the message, so a listener that shows another view from the
    // close event finds a free slot.
    m_Content = {};
    if (!view) return;
    // Copied while the view is still the slot's, because the event carries the name and not the
    // view.
    std::string viewName = view->componentName();
    view->setIsReleased(true);
    Send(DefineEvent::E_UI_CLOSE, Pellor::Value(viewName));
}

Pellor::Object* UIContent::ScriptGetUI(const std::string& key) {
    // A cross-cast from the interface to the object type; a missing key gives null.
    return dynamic_cast<Pellor::Object*>(static_cast<IUIUpdateGroup*>(this)->VX_GetUI(key));
}

bool UIContent::ScriptSetUI(const std::string& key, const Pellor::Value& value) {
    IUIUpdate* ui = static_cast<IUIUpdateGroup*>(this)->VX_GetUI(key);
    if (!ui) return false;
    // A boolean switches the element on or off and never reaches its VX_SetValue; other kinds, nil
    // included, do.
    if (value.kind() == Pellor::Value::Kind::Bool)
        ui->VX_SetActive(value.AsBool());
    else
        ui->VX_SetValue(value);
    return true;
}

PELLOR_DEFINE_CLASS(UIContent)
void UIContent::Describe(Pellor::Class<UIContent>& c) {
    using S = UIContent;
    // ".gui" and "GetUI" reach the same function. The casts pick one overload of VX_Show each,
    // both bound as "Show".
    c.Base<UIObject>()
        .Implements<IUIUpdateGroup, IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Field("autoAdaptLayout", &S::autoAdaptLayout)
        .Property<&S::name>("name")
        .Property<&S::target>("target")
        .Method<&S::ScriptGetUI>(".gui")
        .Method<&S::ScriptSetUI>(".sui")
        .Method<&S::ScriptGetUI>("GetUI")
        .Method<&S::VX_SetKValue>("SetKValue")
        .Method<&S::VX_SetKActive>("SetKActive")
        .Method<&S::VX_Display>("Display")
        .Method<static_cast<void (S::*)(const std::string&)>(&S::VX_Show)>("Show")
        .Method<static_cast<void (S::*)(const std::string&, DelegateObject)>(&S::VX_Show)>("Show")
        .Method<&S::VX_SyncShow>("SyncShow")
        .Method<&S::VX_Close>("Close")
        .Method<&S::VX_OnReset>("OnReset");
}

}  // namespace Varnix
