// UIModel: a live 3D model (a character or any pooled entity) shown inside a view and drawn
// by the UI camera between the view's other elements. It parents the entity under itself,
// switches a character's capsule off and faces it forward, gives every renderer below it
// its sorting order, turns the model when the user drags and reports a short press as a UI
// operation message. The entity stays the entity system's: the element only releases it,
// also when it is destroyed without a reset.
// Views own the element through their templates; the element carries the collider that
// its press test hits.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/object/Value.h"
#include "engine/physics/Physics.h"
#include "resources/EntityObject.h"
#include "ui/color/IUIColorable.h"
#include "ui/sorting/UISortingObject.h"

namespace Varnix {

class UIModel : public UISortingObject, public IOnReset, public IUIColorable {
    PELLOR_CLASS(UIModel)
public:
    UIModel() = default;

    bool alignedCenter = false;
    bool useDragRotate = false;
    float speedRotate = 10;
    float deadZoomClick = 200;
    bool useClickAnimate = false;
    std::string presetAnimation = "attack;idle";
    std::string ePressClick;
    std::string eParam;

    void VX_SetModel(EntityObject* model);
    EntityObject* VX_GetModel() const;
    void VX_Clear() { VX_OnReset(); }
    void VX_OnReset() override;
    // An entity is hosted; any other object empties the element; nil changes nothing.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_PlayAnimation(const std::string& action);
    void VX_SetGrey(bool value) override;
    void VX_SetAlpha(float) override {}
    void VX_SetColor(Pellor::Color) override {}
    void VX_SetEuler(Pellor::Vector3 value);

    bool isDrag() const { return m_IsDrag; }
    int32_t lastClickTime() const { return m_LastClickTime; }
    float soundAngle() const { return m_SoundAngle; }

    // Whether a press made at tick `pressTick` and released at `nowTick` is a click. Ticks
    // are whole milliseconds that wrap at 32 bits, so their difference is taken unsigned.
    static bool IsShortPress(int32_t pressTick, int32_t nowTick, float deadZone);

    void OnDisable() override;
    void Update() override;
    // Destroyed without a reset, it still gives its model back to the pool: the model is
    // taken out of the doomed tree before that is marked (or, when the element alone goes,
    // when it is freed).
    void OnDestroying() override;
    void OnDestroy() override;

protected:
    void OnApplySortingOrder() override;

private:
    void GiveBack();
    void VX_UpdateRotate();
    bool VX_OnInputDown();
    void VX_OnInputUp();

    bool m_IsDrag = false;
    Pellor::Ref<EntityObject> m_Target;
    int32_t m_LastClickTime = 0;
    float m_SoundAngle = 0;
    Pellor::RaycastHit m_RayHit;
};

}  // namespace Varnix
