// ETweenBase: a timed effect element that can drive itself. With `isSelfCtrl` it
// initialises when the engine first starts it, runs each frame (or each fixed step with
// `isFixedRun`) and, with `playOnActive`, restarts whenever its object is activated. With
// `playSynctSibling` its play restarts the other tweens on its object (those without the
// flag). The tweens of the scene and of the UI derive from it; an owner that lists a tween
// advances it too. The scene object owns it.
#pragma once

#include "scene/effect/EffectBase.h"

namespace Varnix {

class ETweenBase : public EffectBase {
    PELLOR_CLASS(ETweenBase)
public:
    bool isSelfCtrl = true;
    bool isFixedRun = false;
    bool playOnActive = false;
    bool playSynctSibling = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnEnable() override;

protected:
    void VX_OnPlay() override;
};

}  // namespace Varnix
