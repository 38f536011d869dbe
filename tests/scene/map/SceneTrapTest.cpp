// A trap and the effect library behind its seam: effects are collected once, when the trap
// is first made; each hand-out plays them once (or stops them); each simulation step runs
// them by the logic step while the trap plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/time/GTime.h"
#include "engine/object/Scene.h"
#include "scene/map/SceneTrap.h"

using Varnix::SceneTrap;

namespace {

struct Calls {
    static inline std::string log;
};

class Trap : public ::testing::Test {
protected:
    void SetUp() override {
        Calls::log.clear();
        saved = SceneTrap::s_Effects;
        SceneTrap::s_Effects.collect = [](Pellor::SceneObject* root, SceneTrap::EffectList& out) {
            Calls::log += "collect;";
            out.emplace_back(root->GetComponent<Pellor::Behaviour>());
        };
        SceneTrap::s_Effects.play = [](const SceneTrap::EffectList& e) {
            Calls::log += "play" + std::to_string(e.size()) + ";";
        };
        SceneTrap::s_Effects.stop = [](const SceneTrap::EffectList&) { Calls::log += "stop;"; };
        SceneTrap::s_Effects.run = [](const SceneTrap::EffectList&, float dt, float udt) {
            Calls::log += "run" + std::to_string(static_cast<int>(dt * 1000)) + "/" +
                          std::to_string(static_cast<int>(udt * 1000)) + ";";
        };
        Varnix::GTime::setRunDeltaTime(0.016f);
        door = Pellor::Scene::Get().CreateObject("door")->AddComponent<SceneTrap>();
    }
    void TearDown() override {
        SceneTrap::s_Effects = saved;
        Pellor::Scene::Get().Clear();
    }
    Varnix::SceneTrapEffects saved;
    SceneTrap* door = nullptr;
};

TEST_F(Trap, ADoorFiresOnceAtEachHandOutAndRunsWhilePlaying) {
    door->VX_OnAwake();  // the entity system, when it first makes the trap
    door->VX_OnStart();  // at the hand-out
    door->VX_OnSyncUpdate();
    door->VX_OnSyncUpdate();
    EXPECT_EQ(Calls::log, "collect;play1;run16/16;run16/16;");
    EXPECT_TRUE(door->isPlay());

    Calls::log.clear();
    door->VX_Stop();
    door->VX_OnSyncUpdate();
    EXPECT_EQ(Calls::log, "stop;") << "a stopped trap runs nothing";

    // Back from the pool: played again, its effects not collected again.
    Calls::log.clear();
    door->VX_OnStart();
    EXPECT_EQ(Calls::log, "play1;");
}

TEST_F(Trap, ATrapNotPlayedOnStartIsStoppedUntilPlayed) {
    door->isPlayOnStart = false;
    door->VX_OnAwake();
    door->VX_OnStart();
    door->VX_OnSyncUpdate();
    door->VX_Play();
    door->VX_OnSyncUpdate();
    EXPECT_EQ(Calls::log, "collect;stop;play1;run16/16;");
}

TEST_F(Trap, WithoutTheEffectLibraryATrapKeepsItsStateAndMovesNothing) {
    SceneTrap::s_Effects = {};
    door->VX_OnAwake();
    door->VX_OnStart();
    door->VX_OnSyncUpdate();
    EXPECT_TRUE(door->isPlay());
    EXPECT_TRUE(door->effects().empty());
    EXPECT_EQ(Calls::log, "");
}

}  // namespace
