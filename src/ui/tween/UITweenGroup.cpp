/*
 * Forwards each playback call to the listed tweens through one shared loop, Each, which also
 * passes over tweens that are being destroyed. OnEnable uses the same Play as outside callers.
 */
#include "ui/tween/UITweenGroup.h"

namespace Varnix {

// By index and by handle: a tween's hooks may edit the scene, and scripts the list's tweens.
template <typename F>
void UITweenGroup::Each(F&& f) {
    Pellor::Ref<UITweenGroup> self(this);
    // The group's handle is tested before every step, because a tween's call may destroy the
    // group. The size is read afresh as well, so a list that shrinks is not overrun and a tween
    // appended during the loop still gets the call.
    for (size_t i = 0; self && i < m_ListTween.size(); ++i)
        if (ETweenBase* t = m_ListTween[i].Get(); t && !t->IsDestroying()) f(*t);
}

void UITweenGroup::Play() {
    Each([](ETweenBase& t) { t.Play(); });
}
void UITweenGroup::Reverse() {
    Each([](ETweenBase& t) { t.Reverse(); });
}
void UITweenGroup::Stop() {
    Each([](ETweenBase& t) { t.Stop(); });
}
void UITweenGroup::Pause() {
    Each([](ETweenBase& t) { t.Pause(); });
}
void UITweenGroup::Continue() {
    Each([](ETweenBase& t) { t.Continue(); });
}

void UITweenGroup::OnEnable() {
    UIObject::OnEnable();
    if (playOnActive) Play();
}

PELLOR_DEFINE_CLASS(UITweenGroup)
void UITweenGroup::Describe(Pellor::Class<UITweenGroup>& c) {
    using G = UITweenGroup;
    c.Base<UIObject>()
        .Module("Varnix")
        .Field("playOnActive", &G::playOnActive)
        .Authored("m_ListTween", &G::m_ListTween)
        .Method<&G::Play>("Play")
        .Method<&G::Reverse>("Reverse")
        .Method<&G::Stop>("Stop")
        .Method<&G::Pause>("Pause")
        .Method<&G::Continue>("Continue");
}

}  // namespace Varnix
