/*
 * Advances the clock and takes the scene, the routines and the registered stage calls through one
 * frame. The fixed loop and the frame part share Time's delta fields: each fixed step sets them to
 * the step length, and they are overwritten with the frame's own deltas before RunUpdate. Scaled
 * time too short for a whole step waits in m_FixedAccumulator for the next frame.
 */
#include "engine/object/Engine.h"

#include <algorithm>

#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/routine/Routine.h"

namespace Pellor {

Engine& Engine::Get() {
    static Engine e;
    return e;
}

int Engine::AddStageCall(Stage stage, std::function<void()> call) {
    m_Calls.push_back({m_NextId, stage, std::move(call)});
    return m_NextId++;
}

void Engine::RemoveStageCall(int id) {
    m_Calls.erase(std::remove_if(m_Calls.begin(), m_Calls.end(), [id](const Call& c) { return c.id == id; }),
                  m_Calls.end());
}

void Engine::RunStage(Stage s) {
    for (size_t i = 0; i < m_Calls.size(); ++i) {
        if (m_Calls[i].stage != s) continue;
        // A failing call is logged and the loop goes on, so the other calls of the stage still get
        // their turn.
        try {
            m_Calls[i].fn();
        } catch (...) {
            Log::Exception("a frame stage");
        }
    }
}

void Engine::Frame(float realDelta) {
    // The mutex is not recursive: nothing called during the frame may lock it again on this
    // thread.
    std::lock_guard frameLock(m_FrameMutex);
    Scene& scene = Scene::Get();
    float unscaled = std::clamp(realDelta, 0.0f, kMaxDelta);
    // Read once, so a callback that changes the scale does not alter the deltas of the frame under
    // way.
    float scale = Time::timeScale();
    ++Time::frameCount;
    RunStage(Stage::Input);
    RunStage(Stage::PointerEvents);
    scene.RunStarts();

    // Fixed steps follow scaled time: none at scale 0, a capped number per frame. Inside
    // one the delta is the step length, and the unscaled one that over the time scale.
    float step = Time::fixedDeltaTime();
    // With a step of 0.02 and an empty accumulator, a delta of 0.05 at scale 1 runs two steps, if
    // the cap allows, and leaves 0.01.
    m_FixedAccumulator += static_cast<double>(unscaled) * scale;
    int steps = 0;
    while (m_FixedAccumulator >= step && steps < Time::kMaxFixedStepsPerFrame) {
        m_FixedAccumulator -= step;
        ++steps;
        Time::inFixedStep = true;
        Time::fixedTime += step;
        Time::deltaTime = step;
        Time::unscaledDeltaTime = scale > 0 ? step / scale : step;
        scene.RunFixedUpdate();
        RunStage(Stage::Physics);
        RunStage(Stage::TriggerReports);
        Routines::RunFixedPass();
        Time::inFixedStep = false;
        scene.RunStarts();
    }
    // At the cap, the backlog is cut to one step at most; otherwise a long stall would load the
    // following frames with extra steps.
    if (steps == Time::kMaxFixedStepsPerFrame) m_FixedAccumulator = std::min<double>(m_FixedAccumulator, step);

    Time::unscaledDeltaTime = unscaled;
    Time::deltaTime = unscaled * scale;
    Time::unscaledTime += unscaled;
    Time::AdvanceGameTicks();
    Time::time += static_cast<double>(unscaled) * scale;
    scene.RunStarts();
    scene.RunUpdate();
    Routines::RunFramePass();
    scene.RunLateUpdate();
    RunStage(Stage::Layout);
    RunStage(Stage::Meshes);
    RunStage(Stage::Draw);
    RunStage(Stage::GUI);
    RunStage(Stage::Screenshot);
    RunStage(Stage::EndOfFrame);
    // Kept last so that objects destroyed during the frame stay allocated through the stages
    // above.
    scene.FlushDestroyed();
}

}  // namespace Pellor
