// UITypewriter: reveals a label's text one character (one whole UTF-8 code point) more per
// step, as a tracked routine, and can call back once the whole text is shown. It sits on the
// label's object in a view or item; scripts play and stop it.
#pragma once

#include <string>

#include "core/util/Delegates.h"
#include "engine/routine/Routine.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UILabel;

class UITypewriter : public UIObject {
    PELLOR_CLASS(UITypewriter)
public:
    UITypewriter() = default;

    // Seconds between two steps, of scaled time.
    float duration = 0;
    Pellor::Ref<UILabel> target;

    bool isPlaying() const { return m_MotionID != 0; }

    int32_t Play() { return PlayWithCallback(duration, nullptr); }
    int32_t Play(float dura) { return PlayWithCallback(dura, nullptr); }
    // The routine's handle; 0 when there is no label to type or it is not shown.
    int32_t PlayWithCallback(float dura, DelegateMethod callback);
    // The whole text at once.
    void Stop();

    void Awake() override;

private:
    static Pellor::Routine Type(Pellor::Ref<UITypewriter> self, Pellor::Ref<UILabel> label, std::string text,
                                uint32_t run, DelegateMethod callback);

    std::string m_CacheText;
    int32_t m_MotionID = 0;
    // Which start the running routine belongs to, and the last start whose routine has ended.
    uint32_t m_Run = 0;
    uint32_t m_EndedRun = 0;
};

}  // namespace Varnix
