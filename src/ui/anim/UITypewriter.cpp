#include "ui/anim/UITypewriter.h"

#include "core/frame/FrameHandle.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "ui/label/UILabel.h"

namespace Varnix {

namespace {

// The byte length of the first `count` code points of `text`.
size_t PrefixBytes(const std::string& text, size_t count) {
    size_t at = 0;
    while (at < text.size() && count > 0) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        --count;
    }
    return at;
}

size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void UITypewriter::Awake() {
    UIObject::Awake();
    if (!target) target = Pellor::Ref<UILabel>(sceneObject()->GetComponent<UILabel>());
}

Pellor::Routine UITypewriter::Type(Pellor::Ref<UITypewriter> self, Pellor::Ref<UILabel> label, std::string text,
                                   uint32_t run, DelegateMethod callback) {
    size_t length = CodePoints(text);
    for (size_t k = 1; k <= length; ++k) {
        UILabel* l = label.Get();
        UITypewriter* s = self.Get();
        if (!l || !s) co_return;
        l->setText(text.substr(0, PrefixBytes(text, k)));
        // A step of 0 or less takes no time.
        if (s->duration > 0) co_await Pellor::Seconds{s->duration};
    }
    if (UITypewriter* s = self.Get()) {
        s->m_EndedRun = run;
        if (s->m_Run == run) s->m_MotionID = 0;
    }
    if (callback) GHelper::VX_SafeCallDelegate(callback, Pellor::Value());
}

int32_t UITypewriter::PlayWithCallback(float dura, DelegateMethod callback) {
    UILabel* label = target.Get();
    if (!label || !label->sceneObject()->activeInHierarchy()) return 0;
    Stop();
    label->setSupportRichText(false);
    duration = dura;
    m_CacheText = label->text();
    uint32_t run = ++m_Run;
    Pellor::Ref<UITypewriter> keep(this);
    int32_t id = FrameHandle::VX_AddCoroutine(
        Type(keep, Pellor::Ref<UILabel>(label), m_CacheText, run, std::move(callback)), false);
    // The routine may have ended inside the start (an empty text, steps of no time); then
    // there is nothing running to point at.
    if (keep && m_EndedRun != run && m_Run == run) m_MotionID = id;
    return id;
}

void UITypewriter::Stop() {
    if (m_MotionID == 0) return;
    int32_t id = m_MotionID;
    m_MotionID = 0;
    ++m_Run;  // whatever the stopped routine would still do is no longer ours
    FrameHandle::VX_RemoveCouroutine(id, false);
    if (UILabel* label = target.Get()) label->setText(m_CacheText);
}

void UITypewriter::Describe(Pellor::Class<UITypewriter>& c) {
    using S = UITypewriter;
    c.Base<UIObject>()
        .Module("Varnix")
        .Property<&S::isPlaying>("isPlaying")
        .Field("duration", &S::duration)
        .Field("target", &S::target)
        .Method<static_cast<int32_t (S::*)()>(&S::Play)>("Play")
        .Method<static_cast<int32_t (S::*)(float)>(&S::Play)>("Play")
        .Method<&S::PlayWithCallback>("PlayWithCallback")
        .Method<&S::Stop>("Stop");
}
PELLOR_DEFINE_CLASS(UITypewriter)

}  // namespace Varnix
