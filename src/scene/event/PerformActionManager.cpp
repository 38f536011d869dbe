#include "scene/event/PerformActionManager.h"

#include <fmt/format.h>

#include <limits>

#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/math/Random.h"
#include "resources/RefObjectManager.h"

namespace Varnix {

void PerformActionManager::PerformPlayNode::Clear() {
    uid = 0;
    pValue = 0;
    playedIdx = 0;
    curTime = 0;
    param.clear();
    clip.reset();
    listed = false;
    // A record taken from the pool is a new one: a handler that stops its own record and
    // plays another gets one that this pass still steps.
    pass = 0;
}

TStack<PerformActionManager::NodePtr>& PerformActionManager::Pool() {
    static TStack<NodePtr> pool(POOL_CAPACITY);
    return pool;
}

PerformActionManager::NodePtr PerformActionManager::Acquire() {
    NodePtr node = Pool().Pop();
    if (!node) node = std::make_shared<PerformPlayNode>();
    node->uid = ++s_UidIdx;
    return node;
}

void PerformActionManager::Recycle(NodePtr node) {
    if (!node) return;
    node->Clear();
    Pool().Push(std::move(node));  // a full pool warns and drops it
}

int PerformActionManager::IndexOf(const PerformPlayNode* node, size_t hint) const {
    if (hint < m_ListPerformPlay.size() && m_ListPerformPlay[hint].get() == node) return static_cast<int>(hint);
    for (size_t i = 0; i < m_ListPerformPlay.size(); ++i)
        if (m_ListPerformPlay[i].get() == node) return static_cast<int>(i);
    return -1;
}

void PerformActionManager::VX_OnStart() {
    m_PerformPkg = std::dynamic_pointer_cast<Assets::AssetPerformAction>(
        RefObjectManager::VX_GetInstance()->VX_LoadRefObject<Assets::AssetPerformAction>(PERFORM_ASSET, true));
    if (!m_PerformPkg) Debugger::VX_Error("Can not load perform package");
}

int PerformActionManager::VX_Play(const std::string& pName, int pValue, const std::string& param) {
    if (!m_PerformPkg) {
        Debugger::VX_Warn("AssetPerformAction Not been Load,Play Failed");
        return 0;
    }
    const PerformActionClip* clip = m_PerformPkg->VX_Get(pName);
    if (!clip) {
        Debugger::VX_Warn(fmt::format("Can not find perform[{0}] in AssetPerformAction", pName));
        return 0;
    }
    NodePtr node = Acquire();
    // The play's own copy: unloading the package leaves it whole.
    node->clip = std::make_shared<const PerformActionClip>(*clip);
    node->pValue = pValue;
    node->param = param;
    node->listed = true;
    int uid = node->uid;
    m_ListPerformPlay.push_back(std::move(node));
    ++m_ListVersion;
    return uid;
}

void PerformActionManager::VX_Stop(int uid) {
    for (size_t i = 0; i < m_ListPerformPlay.size(); ++i)
        if (m_ListPerformPlay[i]->uid == uid) {
            NodePtr node = std::move(m_ListPerformPlay[i]);
            m_ListPerformPlay.erase(m_ListPerformPlay.begin() + static_cast<std::ptrdiff_t>(i));
            Recycle(std::move(node));
            ++m_ListVersion;
            return;
        }
}

void PerformActionManager::VX_Clear() {
    for (const NodePtr& node : m_ListPerformPlay) node->listed = false;
    m_ListPerformPlay.clear();
    ++m_ListVersion;
}

void PerformActionManager::VX_SetSeed(int seed) { Pellor::Random::InitState(seed); }

void PerformActionManager::VX_OnReset() {
    std::vector<NodePtr> plays;
    plays.swap(m_ListPerformPlay);
    for (NodePtr& node : plays) Recycle(std::move(node));
    ++m_ListVersion;
    m_PerformPkg.reset();
}

void PerformActionManager::VX_Report(const PerformPlayNode& node, const ClipEvent& e) {
    if (e.rate >= 1) {
        int32_t r = Pellor::Random::Range(1, 10000);
        if (r > e.rate) return;
    }
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_PERFORM_ACTION_CLIP,
                                             Pellor::ValueList{node.uid, node.pValue, node.param, e.name, e.param});
}

void PerformActionManager::VX_OnSyncUpdate() {
    // Saturating: a script may set the count to the largest value.
    if (m_TickTimes < std::numeric_limits<int>::max()) ++m_TickTimes;
    const float dt = GTime::RunDeltaTime();
    // Each record is stepped once a pass, marked with the pass's number, so a handler that
    // plays, stops or clears cannot make the walk skip or repeat one; a record it adds is
    // stepped in the same pass.
    const uint64_t pass = ++m_Pass;
    size_t i = 0;
    while (i < m_ListPerformPlay.size()) {
        NodePtr node = m_ListPerformPlay[i];  // held through the handlers
        if (node->pass == pass) {
            ++i;
            continue;
        }
        node->pass = pass;
        if (!node->clip) {
            m_ListPerformPlay.erase(m_ListPerformPlay.begin() + static_cast<std::ptrdiff_t>(i));
            Recycle(std::move(node));
            continue;
        }
        const int uid = node->uid;
        std::shared_ptr<const PerformActionClip> clip = node->clip;
        node->curTime += dt;
        float k = clip->length > 0 ? node->curTime / clip->length : 1;
        const uint64_t version = m_ListVersion;
        bool stopped = false;
        const auto& events = clip->m_ClipEvents;
        for (size_t e = static_cast<size_t>(std::max(0, node->playedIdx)); e < events.size(); ++e) {
            if (!(k >= events[e].trigger)) continue;
            node->playedIdx += 1;
            VX_Report(*node, events[e]);
            if (!StillPlaying(*node, uid)) {
                stopped = true;
                break;
            }
        }
        if (!stopped && node->curTime >= clip->length) {
            if (clip->loop) {
                node->playedIdx = 0;
                node->curTime = 0;
            } else {
                int at = IndexOf(node.get(), i);
                if (at >= 0) m_ListPerformPlay.erase(m_ListPerformPlay.begin() + at);
                Recycle(std::move(node));
                if (at >= 0 && static_cast<size_t>(at) != i) ++m_ListVersion;
            }
        }
        // Handlers may have changed the list: look again from the start (stepped records
        // are passed over). Otherwise the walk goes on after this record, or at it when it
        // was removed.
        if (m_ListVersion != version)
            i = 0;
        else if (i < m_ListPerformPlay.size() && m_ListPerformPlay[i]->pass == pass)
            ++i;
    }
}

void PerformActionManager::Describe(Pellor::Class<PerformActionManager>& c) {
    using M = PerformActionManager;
    c.Module("Varnix")
        .Implements<IOnStart, IOnSyncUpdate, IOnReset>()
        .Method<&M::VX_GetInstance>("GetInstance")
        .Method<&M::VX_OnStart>("OnStart")
        .Method<&M::VX_Play>("Play")
        .Method<&M::VX_Stop>("Stop")
        .Method<&M::VX_Clear>("Clear")
        .Method<&M::VX_SetSeed>("SetSeed")
        .Method<&M::VX_OnSyncUpdate>("OnSyncUpdate")
        .Property<&M::tickTimes, &M::setTickTimes>("tickTimes")
        .Property<&M::actionCount>("actionCount");
}
PELLOR_DEFINE_CLASS(PerformActionManager)

}  // namespace Varnix
