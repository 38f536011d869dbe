// The audio manager and its sound entities, made here the way the entity system delivers
// them, with the frames that time their sounds and fades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "scene/AudioController.h"
#include "scene/AudioManager.h"

using Varnix::AudioController;
using Varnix::AudioManager;
using Varnix::AudioPlayMode;

namespace {

std::shared_ptr<Pellor::AudioClip> Clip(float seconds) {
    int frames = static_cast<int>(48000 * seconds);
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + static_cast<uint32_t>(frames) * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(1), u32(48000), u32(96000), u16(2), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<uint32_t>(frames) * 2);
    b.resize(b.size() + static_cast<size_t>(frames) * 2, 0x10);
    return Pellor::AudioClip::Decode("tone", b);
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        Pellor::Audio::Install();  // the stage that times the sounds
        Varnix::Debugger::IsActive = true;
        logger().VX_ClearMessage();
    }
    void TearDown() override {
        am->VX_OnReset();
        am->VX_SetGlobalVolume(1);
        Pellor::Scene::Get().Clear();
        Varnix::Debugger::IsActive = false;
    }
    static Varnix::MsgLoger& logger() { return Varnix::Debugger::VX_GetInstance()->logger(); }
    // A sound entity as the entity system hands it over: instantiated, awake, delivered.
    AudioController* Arrive(const std::string& name, int type, float seconds, AudioPlayMode mode = AudioPlayMode::ONCE,
                            bool isStatic = false, float sourceVolume = 1, bool withSource = true) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject(name);
        auto* a = o->AddComponent<AudioController>();
        if (withSource) {
            auto* s = o->AddComponent<Pellor::SoundSource>();
            s->setPlayOnAwake(false);
            if (seconds > 0) s->setClip(Clip(seconds));
            s->setVolume(sourceVolume);
            a->audioSource = s;
        }
        a->audioType = type;
        a->playMode = mode;
        a->isStatic = isStatic;
        a->VX_OnAwake();
        am->VX_EventAudioLoadFinish(a);
        return a;
    }
    static float SourceVolume(AudioController* a) { return a->audioSource.Get()->volume(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Pellor::Engine::Get().Frame(1.0f / 60);
    }
    AudioManager* am = AudioManager::VX_GetInstance();
};

TEST_F(Audio, ArrivalVolumesAndTheGlobalVolume) {
    am->VX_SetTypeVolume(41, 0.5f);  // before any entity of the group: kept
    AudioController* a = Arrive("snd_a", 41, 1, AudioPlayMode::ONCE, false, 0.8f);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->sceneObject()->transform()->parent() &&
                a->sceneObject()->transform()->parent()->sceneObject()->name() == "Wav_Root");
    EXPECT_FLOAT_EQ(a->volume(), 0.5f);
    EXPECT_FLOAT_EQ(SourceVolume(a), 0.4f) << "times the source's authored volume";
    AudioController* b = Arrive("snd_b", 42, 1);
    EXPECT_FLOAT_EQ(am->TypeVolume(42), 1) << "a new group starts at 1";
    struct Case {
        float set, global;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1}, {-0.2f, 0}, {NAN, 0}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        am->VX_SetGlobalVolume(c.set);
        EXPECT_FLOAT_EQ(am->globalVolume(), c.global) << c.set;
        EXPECT_FLOAT_EQ(a->volume(), 0.5f * c.global);
        EXPECT_FLOAT_EQ(b->volume(), c.global);
    }
    // The same value again touches no entity.
    a->setVolume(0.9f);
    am->VX_SetGlobalVolume(0.25f);
    EXPECT_FLOAT_EQ(a->volume(), 0.9f);
    // The target volume reaches only idle or static entities of the name.
    am->VX_SetTargetVolume("snd_a", 1);
    EXPECT_FLOAT_EQ(a->volume(), 0.9f) << "a playing one-shot keeps its volume";
    a->VX_Stop();
    am->VX_SetTargetVolume("snd_a", 1);
    EXPECT_FLOAT_EQ(a->volume(), 0.5f * 0.25f);
    EXPECT_EQ(am->VX_Find("snd_a", false), a);
    EXPECT_EQ(am->VX_Find("snd_b", false), nullptr);
    EXPECT_EQ(am->VX_Find("snd_b", true), b);
    am->VX_Stop("snd_b");
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(Audio, HousekeepingReleasesEndedSoundsAndKeepsLoops) {
    AudioController* once = Arrive("snd_once", 1, 0.1f);
    AudioController* loop = Arrive("snd_loop", 1, 0.1f, AudioPlayMode::LOOP);
    AudioController* stat = Arrive("snd_static", 1, 0.5f, AudioPlayMode::ONCE, true);
    EXPECT_TRUE(loop->audioSource.Get()->loop());
    Frames(10);  // the one-shot has ended
    EXPECT_FALSE(once->isPlaying());
    // A static entity is found while it plays, and played again from its start.
    EXPECT_EQ(am->VX_Find("snd_static", false), stat);
    float before = stat->audioSource.Get()->time();
    am->VX_Play("snd_static");
    EXPECT_LT(stat->audioSource.Get()->time(), before);
    am->VX_ClearUesless();
    EXPECT_TRUE(once->isReleased());
    EXPECT_FALSE(loop->isReleased());
    EXPECT_FALSE(stat->isReleased());
    EXPECT_EQ(am->Count(), 2);
    EXPECT_EQ(am->ToString(),
              "Audio  Count:2 \n\t snd_loop  | Type:1  |  State:True\n\t snd_static  | Type:1  |  State:True\n");
    // Destroyed behind the manager's back: skipped everywhere, dropped by the next sweep.
    Pellor::Scene::Get().Destroy(stat->sceneObject());
    Frames(1);
    am->VX_SetGlobalVolume(0.5f);
    EXPECT_EQ(am->VX_Find("snd_static", true), nullptr);
    am->VX_ClearUesless();
    EXPECT_EQ(am->Count(), 1);
    // A reboot stops and releases what is left; the volumes stay.
    am->VX_SetTypeVolume(1, 0.7f);
    am->VX_OnReset();
    EXPECT_EQ(am->Count(), 0);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(loop->isReleased());
    EXPECT_FLOAT_EQ(am->globalVolume(), 0.5f);
    EXPECT_FLOAT_EQ(am->TypeVolume(1), 0.7f);
}

TEST_F(Audio, FadesInOutAndToAVolume) {
    AudioController* a = Arrive("snd_fade", 5, 5);
    EXPECT_EQ(a->VX_SmoothVolume(a->volume(), 1), 0) << "already there";
    EXPECT_EQ(a->VX_SmoothPlay(0, 0), 0);
    EXPECT_TRUE(a->isPlaying());
    // Fade in from 0 to the volume it had, over half a second.
    ASSERT_GT(a->VX_SmoothPlay(0.5f, 0), 0);
    EXPECT_LT(a->volume(), 0.1f) << "the first step runs at once";
    Frames(15);
    EXPECT_GT(a->volume(), 0.3f);
    EXPECT_LT(a->volume(), 0.7f);
    Frames(20);
    EXPECT_FLOAT_EQ(a->volume(), 1);
    // To a volume: ends exactly there.
    ASSERT_GT(a->VX_SmoothVolume(0.2f, 0.25f), 0);
    Frames(20);
    EXPECT_FLOAT_EQ(a->volume(), 0.2f);
    // Fade out: stopped at the end, its volume back where it began.
    ASSERT_GT(a->VX_SmoothStop(0.25f, 0), 0);
    Frames(8);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_LT(a->volume(), 0.2f);
    Frames(15);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->volume(), 0.2f);
    a->VX_Play();
    EXPECT_EQ(a->VX_SmoothStop(0, 0), 0);
    EXPECT_FALSE(a->isPlaying()) << "no duration stops at once";
    // A fade to a volume does nothing to a sound that does not play.
    a->VX_SmoothVolume(0.9f, 0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(a->volume(), 0.2f);
}

TEST_F(Audio, AFadeEndsWhenItsEntityIsDestroyed) {
    AudioController* a = Arrive("snd_gone", 6, 5);
    int id = a->VX_SmoothStop(1, 0);
    ASSERT_GT(id, 0);
    int g = am->VX_SmoothGlobalVolume(0.5f, 0.1f);
    ASSERT_GT(g, 0);
    Frames(2);
    Pellor::Scene::Get().Destroy(a->sceneObject());
    Frames(2);
    EXPECT_FALSE(Varnix::FrameHandle::IsTracked(id)) << "the fade ended with its entity";
    Frames(10);
    EXPECT_FALSE(Varnix::FrameHandle::IsTracked(g));
    EXPECT_FLOAT_EQ(am->globalVolume(), 0.5f);
    EXPECT_EQ(am->VX_SmoothGlobalVolume(0.8f, 0), 0);
    EXPECT_FLOAT_EQ(am->globalVolume(), 0.8f);
}

TEST_F(Audio, MissingSourceOrClipIsLoggedAndHarmless) {
    AudioController* none = Arrive("snd_nosource", 7, 0, AudioPlayMode::ONCE, false, 1, false);
    EXPECT_NE(logger().VX_GetTagMessage("Error").find("AudioController[snd_nosource]"), std::string::npos);
    none->setVolume(0.3f);
    EXPECT_FLOAT_EQ(none->volume(), 1);
    EXPECT_FLOAT_EQ(none->lenght(), 0);
    AudioController* noclip = Arrive("snd_noclip", 7, 0);
    EXPECT_NE(logger().VX_GetTagMessage("Warn").find("AudioController[snd_noclip]"), std::string::npos);
    logger().VX_ClearMessage();
    noclip->VX_Play();
    EXPECT_NE(logger().VX_GetTagMessage("Error").find("AudioController[snd_noclip]"), std::string::npos);
    EXPECT_FALSE(noclip->isPlaying());
    // Empty names and batches with empty pieces play nothing and log nothing.
    logger().VX_ClearMessage();
    am->VX_Play("");
    am->VX_BatchPlay("");
    am->VX_Stop("");
    am->VX_EventAudioLoadFinish(nullptr);
    am->VX_EventAudioLoadFinish(noclip->sceneObject());  // not an AudioController
    am->VX_AddToWavRoot(nullptr);
    EXPECT_EQ(logger().VX_GetTagCount("Error"), 0);
}

}  // namespace
