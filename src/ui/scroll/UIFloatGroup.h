// UIFloatGroup: a stack of floating elements, such as damage numbers or tips. Each new
// element starts at the group's origin and pushes the earlier ones up by a fixed distance
// along a curve; each is given back (released to its pool, or reset) after a fixed lifetime.
// The group owns only its records, which it reuses; the elements stay their pools'.
#pragma once

#include <memory>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/object/Curve.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIFloatGroup : public UIObject, public IOnReset {
    PELLOR_CLASS(UIFloatGroup)
public:
    // One floating element on its way: time left, progress toward its target, and where it
    // goes from and to (local positions).
    struct FloatObject {
        float life = 0;
        float progress = 0;
        Pellor::Vector3 directPos;
        Pellor::Vector3 sourcePos;
        Pellor::Ref<Pellor::Object> ui;  // an IUIUpdate
    };

    UIFloatGroup() = default;

    float space = 30;
    float decayTime = 3;
    float speedFloat = 4;
    Pellor::FloatCurve curve;

    void VX_AddFloat(IUIUpdate* ui);
    // An element is added; anything else is ignored.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_OnReset() override;

    // Newest first.
    const std::vector<std::unique_ptr<FloatObject>>& floats() const { return mListFloat; }

    void Update() override;

private:
    // Clears the record and gives back its element, returned so that the caller can hand it
    // back once the lists are settled.
    static Pellor::Ref<Pellor::Object> ResetRecord(FloatObject& record);
    static void GiveBack(Pellor::Object* element);

    std::vector<std::unique_ptr<FloatObject>> mListFloat;
    std::vector<std::unique_ptr<FloatObject>> mStackFloatBuffer;
};

}  // namespace Varnix
