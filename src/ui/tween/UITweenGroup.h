// UITweenGroup: plays, reverses, stops, pauses and continues a list of tweens together, in
// list order, and plays them when its element is enabled with `playOnActive`. Views own it
// through their templates; it holds the tweens by handles and skips those that are gone.
#pragma once

#include <vector>

#include "scene/effect/ETweenBase.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UITweenGroup : public UIObject {
    PELLOR_CLASS(UITweenGroup)
public:
    UITweenGroup() = default;

    bool playOnActive = false;
    // Authored; entries whose tween is gone are skipped.
    std::vector<Pellor::Ref<ETweenBase>> m_ListTween;

    void Play();
    void Reverse();
    void Stop();
    void Pause();
    void Continue();

    void OnEnable() override;

private:
    template <typename F>
    void Each(F&& f);
};

}  // namespace Varnix
