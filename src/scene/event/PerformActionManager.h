// PerformActionManager: manager #15. Plays perform actions, the named timelines of clip
// events authored in the asset "obj_perform_action": each play advances by the logic step
// in the simulation step, and each event that comes due and passes its chance test is sent
// as message 106 (E_PERFORM_ACTION_CLIP) with [uid, pValue, param, event name, event param].
// The manager owns its plays; each holds its own copy of the clip. A reboot drops them.
// The handlers of message 106 run inside the tick and may play, stop and clear.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collections/TStack.h"
#include "core/frame/HandleSingleton.h"
#include "resources/AssetPerformAction.h"

namespace Varnix {

class PerformActionManager : public HandleSingleton<PerformActionManager>,
                             public IOnStart,
                             public IOnSyncUpdate,
                             public IOnReset {
    PELLOR_CLASS(PerformActionManager)
public:
    static constexpr const char* PERFORM_ASSET = "obj_perform_action";
    static constexpr int POOL_CAPACITY = 32;

    // One playing action.
    struct PerformPlayNode {
        int uid = 0;
        int pValue = 0;
        int playedIdx = 0;  // events already reported in this round
        float curTime = 0;
        std::string param;
        std::shared_ptr<const PerformActionClip> clip;
        bool listed = false;  // in the play list
        uint64_t pass = 0;    // the last tick pass that stepped it
        void Clear();
    };

    void VX_OnStart() override;
    // The uid of the new play, or 0 when there is no package or no clip of that name.
    int VX_Play(const std::string& pName, int pValue, const std::string& param);
    void VX_Stop(int uid);
    void VX_Clear();
    void VX_SetSeed(int seed);
    void VX_OnSyncUpdate() override;
    // A reboot: the plays go back to the pool and the package is loaded again at start.
    void VX_OnReset() override;

    int tickTimes() const { return m_TickTimes; }
    void setTickTimes(int v) { m_TickTimes = v; }
    int actionCount() const { return static_cast<int>(m_ListPerformPlay.size()); }
    bool hasPackage() const { return m_PerformPkg != nullptr; }

private:
    friend class HandleSingleton<PerformActionManager>;
    PerformActionManager() = default;

    using NodePtr = std::shared_ptr<PerformPlayNode>;
    static NodePtr Acquire();
    static void Recycle(NodePtr node);
    // The position of the node in the play list (looked for from `hint`), or -1.
    int IndexOf(const PerformPlayNode* node, size_t hint) const;
    // False when the node was stopped or cleared by the handlers meanwhile.
    static bool StillPlaying(const PerformPlayNode& node, int uid) { return node.listed && node.uid == uid; }
    void VX_Report(const PerformPlayNode& node, const ClipEvent& e);

    std::shared_ptr<Assets::AssetPerformAction> m_PerformPkg;
    std::vector<NodePtr> m_ListPerformPlay;
    int m_TickTimes = 0;
    uint64_t m_Pass = 0;
    uint64_t m_ListVersion = 0;  // counts the changes of the play list's membership

    static inline int s_UidIdx = 0;
    static TStack<NodePtr>& Pool();
};

}  // namespace Varnix
