// TimeEventBehaviour: a component authors put on a scene object to fire a list of authored
// events at set times after it is played. It plays by itself each time it becomes active
// (when IsPlayOnActive is set) or through Play and Stop, which authored events can call.
// The engine drives it once per frame while it is active; no framework code calls it.
// Its scene object owns it.
#pragma once

#include <string>
#include <vector>

#include "engine/object/AuthoredEvent.h"
#include "engine/object/Component.h"

namespace Varnix {

class TimeEventBehaviour : public Pellor::Behaviour {
    PELLOR_CLASS(TimeEventBehaviour)
public:
    struct TickEvent {
        PELLOR_RECORD(TickEvent)
        std::string desc;          // for authors only
        float triggerTime = 0;     // seconds after Play
        bool isTriggered = false;  // fired in the current run
        Pellor::AuthoredEvent tickEvent;
    };

    bool IsPlayOnActive = true;
    bool IngoreTimeScale = false;          // count real frame time, not scaled
    std::vector<TickEvent> ListTickEvent;  // tested in this order each frame

    // Starts a run from 0 with every event re-armed, from either state.
    void Play();
    // Ends the run; events not yet fired stay unfired.
    void Stop();

    bool isOver() const { return mIsOver; }
    float tickBuffer() const { return mTickBuffer; }
    float duration() const { return mDymicDuration; }

    void OnEnable() override;
    void Update() override;

private:
    float mDymicDuration = 0;  // the largest trigger time, at least 0
    float mTickBuffer = 0;     // counted since Play
    bool mIsOver = true;       // not running
};

}  // namespace Varnix
