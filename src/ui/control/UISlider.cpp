/*
 * Adds limits, messages, a label readout and timed fills to the toolkit slider. There are two
 * write paths: setValue clamps to the limit range when that is on and goes through Set, which also
 * sends the message, while setRawValue and VX_SetValue call the base Set directly and skip both.
 * StartSmooth tracks one fill at a time in m_HandlerSmooth, and the fill's steps go through
 * setValue. Update polls the value for the readout, so it catches writes from either path.
 */
#include "ui/control/UISlider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/frame/FrameHandle.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/math/Vector.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"
#include "ui/label/UILabel.h"

namespace Varnix {

// The numbers must match the enumerators' values in the class.
const Pellor::EnumInfo& DescribeEnum(UISlider::TextInfoStyle*) {
    static const Pellor::EnumInfo e("TextInfoStyle", {{"Percentage", 0}, {"Decimal", 1}, {"Real", 2}});
    return e;
}

namespace {

// One smooth fill. With `wrap` the value runs from the source by `amount` modulo 1, else
// from the source to `amount`.
Pellor::Routine Smooth(Pellor::Ref<UISlider> slider, float amount, float duration, bool ingoreTimeScale,
                       DelegateMethod callback, bool wrap) {
    UISlider* s = slider.Get();
    if (!s) co_return;
    float source = s->value();
    float elapsed = 0, progress = 0;
    while (true) {
        // Looked up again after each wait, because the slider may have been destroyed in between;
        // the fill then ends without calling back.
        s = slider.Get();
        if (!s) co_return;
        elapsed += ingoreTimeScale ? GTime::UnscaleDeltaTime() : GTime::DeltaTime();
        progress = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // From 0.8 by 0.5, halfway gives 1.05, which wraps to 0.05, and the end is 0.3.
        if (wrap)
            s->setValue(std::fmod(source + progress * amount, 1.0f));
        else
            s->setValue((1 - progress) * source + progress * amount);
        // Decided before the wait, so the final value stands until the next frame before the
        // callback runs.
        bool done = progress >= 1;
        co_await Pellor::NextFrame{};
        if (done) break;
    }
    // The handle is cleared before the callback, so a callback that starts a new fill keeps the
    // new handle and does not try to remove this routine while it is running.
    if (UISlider* end = slider.Get()) end->VX_SmoothEnded();
    if (callback) GHelper::VX_SafeCallDelegate(callback, Pellor::Value());
}

}  // namespace

float UISlider::value() const { return SliderBar::value(); }

void UISlider::setValue(float v) {
    // The limits may be given in either order: 0.8 and 0.2 still turn 0.9 into 0.8.
    if (m_UseLimitValue)
        v = std::clamp(v, std::min(limitMinValue, limitMaxValue), std::max(limitMinValue, limitMaxValue));
    Set(v, true);
}

void UISlider::setRawValue(float v) { SliderBar::Set(v, true); }

void UISlider::setUseLimitValue(bool on) {
    m_UseLimitValue = on;
    // Writing the present value again pulls it into range at once when the limit goes on; the
    // message goes out when it goes off too. Changing the limit fields alone moves nothing until
    // the next setValue.
    setValue(value());
}

void UISlider::Set(float input, bool sendCallback) {
    // Listeners run by the base call may destroy the slider, so its members are read only while
    // this reference holds.
    Pellor::Ref<UISlider> keep(this);
    SliderBar::Set(input, sendCallback);
    // The message goes out for every reported set, changed or not.
    if (!keep || !sendCallback || eValueChange.empty()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    bus->VX_PushParam(Pellor::Value(eValueChange));
    bus->VX_PushParam(Pellor::Value(eParam));
    // Read back after the set, so the message carries the stored value and not the input.
    bus->VX_PushParam(Pellor::Value(value()));
    bus->VX_PushParam(Pellor::Value(static_cast<Pellor::Object*>(this)));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

void UISlider::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UISlider::VX_SetValue(const Pellor::Value& v) {
    if (v.isNil()) return;
    if (!v.isNumber()) throw Pellor::ScriptError("UISlider.SetValue takes a number");
    SliderBar::Set(static_cast<float>(v.AsNumber()), true);
}

int32_t UISlider::StartSmooth(float amount, float duration, bool ingoreTimeScale, DelegateMethod callback, bool wrap) {
    // An inactive slider starts nothing: 0 comes back, the value stays and the callback is not
    // called.
    if (!sceneObject()->activeInHierarchy()) return 0;
    // Written as a negation so that NaN lands here too; Smooth divides by the duration and must
    // get one above zero.
    if (!(duration > 0)) {
        // At once; a running fill goes on.
        if (wrap)
            setValue(std::fmod(value() + amount, 1.0f));
        else
            setValue(std::clamp(amount, 0.0f, 1.0f));
        if (callback) GHelper::VX_SafeCallDelegate(callback, Pellor::Value());
        return 0;
    }
    // The old fill goes before its handle is overwritten; otherwise two fills would write the
    // value and the old one could no longer be stopped.
    VX_StopSmooth();
    m_HandlerSmooth = FrameHandle::VX_AddCoroutine(
        Smooth(Pellor::Ref<UISlider>(this), amount, duration, ingoreTimeScale, std::move(callback), wrap), false);
    return m_HandlerSmooth;
}

int32_t UISlider::VX_SmoothTo(float targetValue, float duration, bool ingoreTimeScale, DelegateMethod callback) {
    return StartSmooth(targetValue, duration, ingoreTimeScale, std::move(callback), false);
}

int32_t UISlider::VX_SmoothOverFlow(float insValue, float duration, bool ingoreTimeScale, DelegateMethod callback) {
    return StartSmooth(insValue, duration, ingoreTimeScale, std::move(callback), true);
}

// The jump to 0 bypasses the limits and the message, while the fill after it uses setValue and so
// obeys both.
int32_t UISlider::VX_TweenToTop(float duration) {
    SliderBar::Set(0, true);
    return VX_SmoothTo(maxValue(), duration, false, nullptr);
}

int32_t UISlider::VX_TweenToBottom(float duration) {
    SliderBar::Set(maxValue(), true);
    return VX_SmoothTo(0, duration, false, nullptr);
}

void UISlider::VX_StopSmooth() {
    if (m_HandlerSmooth == 0) return;
    int32_t h = m_HandlerSmooth;
    // Cleared before the removal, so a nested call finds nothing to stop.
    m_HandlerSmooth = 0;
    FrameHandle::VX_RemoveCouroutine(h, false);
}

// A value of 0.456 at scale 1 reads 45% as Percentage, 0.456 as Decimal and 45 as Real; the
// integer styles cut the fraction and do not round.
std::string UISlider::ReadoutText(float v, float scale, TextInfoStyle style) {
    switch (style) {
        case TextInfoStyle::Percentage:
            return fmt::format("{0}%", Pellor::Mathf::ToInt(std::trunc(v * 100 * scale)));
        case TextInfoStyle::Decimal:
            return fmt::format("{0:.7g}", v * scale);
        case TextInfoStyle::Real:
            return fmt::format("{0}", Pellor::Mathf::ToInt(std::trunc(v * 100 * scale)));
    }
    return {};
}

void UISlider::RefreshReadout() {
    UILabel* label = textInfo.Get();
    if (!label) return;
    std::string text = ReadoutText(value(), scaleInfo, textInfoStyle);
    // The label's own text is compared too, so a text written over the readout from elsewhere is
    // replaced at the next Update.
    if (m_HasReadout && text == m_LastReadout && label->text() == text) return;
    m_HasReadout = true;
    m_LastReadout = text;
    label->setText(std::move(text));
}

void UISlider::Update() { RefreshReadout(); }

void UISlider::OnDestroy() { VX_StopSmooth(); }

// The casts pick one overload each, so scripts can call the fills with or without a callback.
void UISlider::Describe(Pellor::Class<UISlider>& c) {
    using S = UISlider;
    c.Base<Pellor::SliderBar>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &S::m_UpdateKey)
        .Authored("m_UseLimitValue", &S::m_UseLimitValue)
        .Field("textInfo", &S::textInfo)
        .Field("textInfoStyle", &S::textInfoStyle)
        .Field("scaleInfo", &S::scaleInfo)
        .Field("limitMinValue", &S::limitMinValue)
        .Field("limitMaxValue", &S::limitMaxValue)
        .Field("eValueChange", &S::eValueChange)
        .Field("eParam", &S::eParam)
        .Property<&S::value, &S::setValue>("value")
        .Property<&S::rawValue, &S::setRawValue>("rawValue")
        .Property<&S::useLimitValue, &S::setUseLimitValue>("useLimitValue")
        .Property<&S::updateKey, &S::setUpdateKey>("updateKey")
        .Property<&S::rectTransform>("rectTransform")
        .Method<&S::VX_SetActive>("SetActive")
        .Method<&S::VX_SetValue>("SetValue")
        .Method<static_cast<int32_t (S::*)(float, float, bool)>(&S::VX_SmoothTo)>("SmoothTo")
        .Method<static_cast<int32_t (S::*)(float, float, bool, DelegateMethod)>(&S::VX_SmoothTo)>("SmoothTo")
        .Method<static_cast<int32_t (S::*)(float, float, bool)>(&S::VX_SmoothOverFlow)>("SmoothOverFlow")
        .Method<static_cast<int32_t (S::*)(float, float, bool, DelegateMethod)>(&S::VX_SmoothOverFlow)>(
            "SmoothOverFlow")
        .Method<&S::VX_TweenToTop>("TweenToTop")
        .Method<&S::VX_TweenToBottom>("TweenToBottom")
        .Method<&S::VX_StopSmooth>("StopSmooth");
}
PELLOR_DEFINE_CLASS(UISlider)

}  // namespace Varnix
