// The frame loop. One call to Frame() runs, in order: input and native messages; pointer
// events; zero or more fixed steps, each [fixed callbacks, physics, trigger reports,
// routines waiting for the step]; starts and frame callbacks; routines; late callbacks;
// layout; mesh rebuild; draw; the immediate-mode GUI; screenshots; deferred destruction.
// Later systems hook into their stage; the loop itself knows none of them.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Pellor {

class Engine {
public:
    enum class Stage {
        Input,
        PointerEvents,
        Physics,
        TriggerReports,
        Layout,
        Meshes,
        Draw,
        GUI,
        Screenshot,
        EndOfFrame
    };

    static Engine& Get();
    // Registers a call for a stage; calls run in registration order. Returns an id.
    int AddStageCall(Stage stage, std::function<void()> call);
    void RemoveStageCall(int id);

    // Advances the clock by `realDelta` seconds of unscaled game time and runs one frame.
    void Frame(float realDelta);
    // Held for the length of every frame. A thread that must touch the scene between frames
    // (the script module loader) takes it.
    std::mutex& FrameMutex() { return m_FrameMutex; }
    // A frame's unscaled delta is capped (a stall does not make a burst of steps).
    static constexpr float kMaxDelta = 1.0f / 3.0f;

private:
    Engine() = default;
    void RunStage(Stage s);
    struct Call {
        int id;
        Stage stage;
        std::function<void()> fn;
    };
    std::vector<Call> m_Calls;
    int m_NextId = 1;
    double m_FixedAccumulator = 0;
    std::mutex m_FrameMutex;
};

}  // namespace Pellor
