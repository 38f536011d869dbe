// UISlider: the framework's slider, the toolkit slider with an update key, a limit range
// that user drags and the `value` setter honour, a readout on a label refreshed every
// frame, a value-change message, and two smooth fills run as tracked routines: toward a
// target, or by an amount that wraps over the top (an experience bar passing a level).
// Views own sliders through their templates; the upgrade view drives its progress bar
// through `rawValue`.
#pragma once

#include <string>

#include "core/util/Delegates.h"
#include "engine/toolkit/SliderBar.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UILabel;

class UISlider : public Pellor::SliderBar, public virtual IUIUpdate {
    PELLOR_CLASS(UISlider)
public:
    enum class TextInfoStyle { Percentage = 0, Decimal = 1, Real = 2 };

    UISlider() = default;

    Pellor::Ref<UILabel> textInfo;
    TextInfoStyle textInfoStyle = TextInfoStyle::Percentage;
    float scaleInfo = 1;
    float limitMinValue = 0;
    float limitMaxValue = 1;
    std::string eValueChange;
    std::string eParam;

    // Read: the stored value. Write: into the limit range when it is on, then reported.
    float value() const override;
    void setValue(float v) override;
    float rawValue() const { return value(); }
    // The toolkit's own set: the slider's range only, its listeners, no message.
    void setRawValue(float v);
    bool useLimitValue() const { return m_UseLimitValue; }
    void setUseLimitValue(bool on);

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Control::rectTransform(); }
    void VX_SetActive(bool active) override;
    // A number, set like rawValue; anything else but nil is a script error.
    void VX_SetValue(const Pellor::Value& value) override;

    // `ingoreTimeScale` true steps by the unscaled frame time, false by the scaled one.
    int32_t VX_SmoothTo(float targetValue, float duration, bool ingoreTS) {
        return VX_SmoothTo(targetValue, duration, ingoreTS, nullptr);
    }
    int32_t VX_SmoothTo(float targetValue, float duration, bool ingoreTimeScale, DelegateMethod callback);
    int32_t VX_SmoothOverFlow(float insValue, float duration, bool ingoreTimeScale) {
        return VX_SmoothOverFlow(insValue, duration, ingoreTimeScale, nullptr);
    }
    int32_t VX_SmoothOverFlow(float insValue, float duration, bool ingoreTimeScale, DelegateMethod callback);
    int32_t VX_TweenToTop(float duration);
    int32_t VX_TweenToBottom(float duration);
    void VX_StopSmooth();
    int32_t handlerSmooth() const { return m_HandlerSmooth; }
    // The running fill has ended by itself.
    void VX_SmoothEnded() { m_HandlerSmooth = 0; }

    // The readout's text for a value.
    static std::string ReadoutText(float v, float scale, TextInfoStyle style);

    void Update() override;
    void OnDestroy() override;

protected:
    void Set(float input, bool sendCallback) override;

private:
    int32_t StartSmooth(float amount, float duration, bool ingoreTimeScale, DelegateMethod callback, bool wrap);
    void RefreshReadout();

    int32_t m_HandlerSmooth = 0;
    bool m_UseLimitValue = false;
    std::string m_UpdateKey;
    std::string m_LastReadout;
    bool m_HasReadout = false;
};

const Pellor::EnumInfo& DescribeEnum(UISlider::TextInfoStyle*);

}  // namespace Varnix
