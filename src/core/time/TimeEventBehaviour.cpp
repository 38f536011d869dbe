#include "core/time/TimeEventBehaviour.h"

#include <algorithm>

#include "core/time/GTime.h"

namespace Varnix {

void TimeEventBehaviour::Play() {
    float longest = 0;
    for (const TickEvent& e : ListTickEvent) longest = std::max(longest, e.triggerTime);
    mDymicDuration = longest;
    mTickBuffer = 0;
    for (TickEvent& e : ListTickEvent) e.isTriggered = false;
    mIsOver = false;
}

void TimeEventBehaviour::Stop() { mIsOver = true; }

// Deactivation pauses the count; coming back plays the list again when asked to.
void TimeEventBehaviour::OnEnable() {
    if (IsPlayOnActive) Play();
}

void TimeEventBehaviour::Update() {
    if (mIsOver) return;
    mTickBuffer += IngoreTimeScale ? GTime::UnscaleDeltaTime() : GTime::DeltaTime();
    Pellor::Ref<TimeEventBehaviour> self(this);
    // A callback may call Play (later events are then tested against the new count of 0)
    // or destroy this component: look again after each one.
    for (size_t i = 0; i < ListTickEvent.size(); ++i) {
        TickEvent& e = ListTickEvent[i];
        if (e.isTriggered || !(mTickBuffer >= e.triggerTime)) continue;
        e.isTriggered = true;
        e.tickEvent.Invoke();
        if (!self || IsDestroying()) return;
    }
    if (mTickBuffer > mDymicDuration) mIsOver = true;
}

void TimeEventBehaviour::TickEvent::Describe(Pellor::Record<TickEvent>& r) {
    r.Field("desc", &TickEvent::desc)
        .Field("triggerTime", &TickEvent::triggerTime)
        .Field("isTriggered", &TickEvent::isTriggered)
        .Field("tickEvent", &TickEvent::tickEvent);
}

// Named plainly, as authors write it.
const Pellor::RecordInfo& TimeEventBehaviour::TickEvent::StaticRecord() {
    static Pellor::RecordInfo* info = [] {
        auto* i = new Pellor::RecordInfo("TickEvent");
        Pellor::Record<TickEvent> r(*i);
        Describe(r);
        return i;
    }();
    return *info;
}

void TimeEventBehaviour::Describe(Pellor::Class<TimeEventBehaviour>& c) {
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Field("IsPlayOnActive", &TimeEventBehaviour::IsPlayOnActive)
        .Field("IngoreTimeScale", &TimeEventBehaviour::IngoreTimeScale)
        .Authored("ListTickEvent", &TimeEventBehaviour::ListTickEvent)
        .Method<&TimeEventBehaviour::Play>("Play")
        .Method<&TimeEventBehaviour::Stop>("Stop");
}
PELLOR_DEFINE_CLASS(TimeEventBehaviour)

}  // namespace Varnix
