// UIEffect: hosts particle effects inside a view. As a sorting object it gives every
// renderer below it the order of its place in the view, so particles draw above their
// view and below the views stacked over it. It plays the particle systems authored below
// it as a whole, and effects made by asset name through the effect manager, hung below it.
// It keeps no record: what it drives is found below its object at each call. Views own it
// through their templates; the effects it makes stay the entity system's.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "ui/sorting/UISortingObject.h"

namespace Varnix {

class UIEffect : public UISortingObject, public IOnReset {
    PELLOR_CLASS(UIEffect)
public:
    UIEffect() = default;

    // True plays, false stops, a non-empty text plays that effect; the rest does nothing.
    void VX_SetValue(const Pellor::Value& value) override;
    void Play();
    void Stop();
    void Play(const std::string& fxname);
    // Releases the effect entities below the element; authored particles stay.
    void Clear();
    void VX_OnReset() override { Clear(); }

protected:
    void OnApplySortingOrder() override;
};

}  // namespace Varnix
