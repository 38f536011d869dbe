// GameMain: the main behaviour, on the root scene object. It registers the managers at
// creation and forwards every engine call to FrameHandle; it owns the start routine and
// the reboot routine. What lies above the core (the hot update, resources, scripts) joins
// through the hooks that app/ fills, in their given place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/object/Component.h"

namespace Varnix {

class GameMain : public Pellor::Behaviour {
    PELLOR_CLASS(GameMain)
public:
    enum class StartState { NotStarted, Starting, Started, Failed };

    // Filled by app/ before the main behaviour is created.
    struct Hooks {
        // The managers, in registration order.
        std::vector<std::function<IFrameHandle*()>> managers;
        // Start-up steps 3 to 6: hot update, asset system, language table, scripts.
        std::vector<std::function<Pellor::Routine()>> startSteps;
        // Reboot steps 3 and 4: clear the entities, then the asset system.
        std::function<void()> clearEntities, clearAssets;
        // A full garbage collection (the script interpreter's).
        std::function<void()> collectGarbage;
    };
    static Hooks& hooks();

    static GameMain* Instance();
    static Pellor::SceneObject* Root();
    static StartState startState() { return s_StartState; }

    // Starts the start routine again.
    void VX_GameStart();
    // Starts the reboot routine. A request during start-up waits for its end; requests
    // made while one is pending merge into it.
    void VX_GameReboot();
    Pellor::Routine VX_CoGameStart();
    Pellor::Routine VX_CoGameReboot();

    // Engine calls that are not hooks of every behaviour.
    void OnGUI();
    void OnApplicationPause(bool state);
    void OnApplicationQuit();
    // The platform side's text messages, addressed to the root object.
    void NativeEventMsgReceive(std::string_view msg);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline GameMain* s_GameMaim = nullptr;
    static inline Pellor::Ref<Pellor::SceneObject> s_Root;
    static inline StartState s_StartState = StartState::NotStarted;
    bool m_RebootPending = false;
    int m_GuiStage = 0;
};

}  // namespace Varnix
