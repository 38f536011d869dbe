// Sources play, loop, pause and end on the engine's clock, with or without a device; the
// loopback device mixes them into memory frame by frame.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/SoundSource.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"

using namespace Pellor;
using AudioTest::Constant;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrameSamples = Audio::kMixFrequency / 60;  // 800 per frame

class SoundSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Install();
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind) { log.emplace_back(m); });
    }
    void TearDown() override {
        Scene::Get().Clear();
        Audio::SetMixReceiver(nullptr);
        Audio::Shutdown();
        AudioListener::setVolume(1);
        Log::SetHandler(nullptr);
    }
    SoundSource* MakeSource(std::shared_ptr<AudioClip> clip, const char* name = "speaker") {
        SceneObject* o = Scene::Get().CreateObject(name);
        auto* s = o->AddComponent<SoundSource>();
        s->setPlayOnAwake(false);
        s->setClip(std::move(clip));
        return s;
    }
    // Runs frames until the source stops; the count of frames it was heard in.
    static int FramesUntilEnd(SoundSource* s, int limit = 1000) {
        int n = 0;
        while (s->isPlaying() && n < limit) {
            Engine::Get().Frame(kFrame);
            ++n;
        }
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(SoundSourceTest, HeadlessASourcePlaysUntilItsClipEndsAtItsPitch) {
    ASSERT_FALSE(Audio::HasDevice());
    // Half a second at 8 kHz: 30 frames of 1/60 s; twice as fast at pitch 2.
    struct Case {
        float pitch;
        int frames;
    };
    for (Case c : {Case{1, 30}, Case{2, 15}, Case{0.5f, 60}}) {
        SoundSource* s = MakeSource(Constant(1, 8000, 4000, 100));
        s->setPitch(c.pitch);
        EXPECT_FALSE(s->isPlaying());
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << "straight after Play";
        EXPECT_EQ(FramesUntilEnd(s), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(s->time(), 0.0f);
    }
    // Playing again restarts; time reads and seeks within the clip.
    SoundSource* s = MakeSource(Constant(1, 8000, 4000, 100));
    s->Play();
    for (int i = 0; i < 12; ++i) Engine::Get().Frame(kFrame);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->setTime(0.4f);
    s->setTime(7);  // outside the clip: refused
    EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
    EXPECT_EQ(FramesUntilEnd(s), 6);
    s->Play();
    EXPECT_EQ(FramesUntilEnd(s), 30);
}

TEST_F(SoundSourceTest, WithTheDefaultDeviceOrNoneSourcesEndOnTheSameFrame) {
    bool opened = Audio::OpenDevice();  // a machine without sound has none, and that is no error
    EXPECT_EQ(Audio::HasDevice(), opened);
    EXPECT_FALSE(Audio::IsLoopback());
    SoundSource* s = MakeSource(Constant(2, 44100, 22050, 0));  // half a second of silence
    s->Play();
    EXPECT_EQ(FramesUntilEnd(s), 30);
    SoundSource* l = MakeSource(Constant(1, 44100, 4410, 0));
    l->setLoop(true);
    l->Play();
    for (int i = 0; i < 20; ++i) Engine::Get().Frame(kFrame);
    EXPECT_TRUE(l->isPlaying());
    for (const std::string& line : log) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

TEST_F(SoundSourceTest, LoopingPausingAndOneShots) {
    auto clip = Constant(1, 8000, 800, 100);  // 0.1 s
    SoundSource* s = MakeSource(clip);
    s->setLoop(true);
    s->Play();
    for (int i = 0; i < 100; ++i) Engine::Get().Frame(kFrame);
    EXPECT_TRUE(s->isPlaying()) << "a loop never ends by itself";
    EXPECT_NEAR(s->time(), 0.0667f, 1e-3f) << "100 frames are 16 loops and 2/3 of one";

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    float at = s->time();
    for (int i = 0; i < 10; ++i) Engine::Get().Frame(kFrame);
    EXPECT_EQ(s->time(), at) << "a paused source keeps its place";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    // A one-shot plays over the clip for its own length and keeps the source playing.
    SoundSource* o = MakeSource(Constant(1, 8000, 800, 100));
    o->PlayOneShot(Constant(1, 8000, 2400, 100), 0.5f);  // 0.3 s: 18 frames
    EXPECT_TRUE(o->isPlaying());
    EXPECT_EQ(FramesUntilEnd(o), 18);
    o->PlayOneShot(clip, 1);
    o->Stop();
    EXPECT_FALSE(o->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(SoundSourceTest, DeactivatingDisablingOrDestroyingStopsIt) {
    auto clip = Constant(1, 8000, 8000, 100);
    SoundSource* a = MakeSource(clip, "a");
    a->Play();
    a->sceneObject()->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    log.clear();
    a->Play();
    EXPECT_FALSE(a->isPlaying()) << "an inactive source does not play";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"a\""), std::string::npos) << log[0];

    SoundSource* b = MakeSource(clip, "b");
    b->Play();
    b->setEnabled(false);
    EXPECT_FALSE(b->isPlaying());

    SoundSource* c = MakeSource(clip, "c");
    c->PlayOneShot(clip, 1);
    Scene::Get().Destroy(c->sceneObject());
    EXPECT_FALSE(c->isPlaying()) << "stopped from the destroy call on";
    Engine::Get().Frame(kFrame);

    // With playOnAwake the source plays each time it is enabled.
    SoundSource* d = MakeSource(clip, "d");
    d->setPlayOnAwake(true);
    d->setEnabled(false);
    d->setEnabled(true);
    EXPECT_TRUE(d->isPlaying());
}

TEST_F(SoundSourceTest, LoopbackMixesOverlappingClipsAtTheirVolumes) {
    std::string error;
    ASSERT_TRUE(Audio::OpenLoopback(error)) << error;
    std::vector<int16_t> mix;
    Audio::SetMixReceiver([&](std::span<const int16_t> s) { mix.insert(mix.end(), s.begin(), s.end()); });
    // A: 0.25 full scale for 0.5 s at volume 0.5; B: 0.5 for 0.25 s at volume 0.5, from frame 10.
    SoundSource* a = MakeSource(Constant(2, 48000, 24000, 8192));
    SoundSource* b = MakeSource(Constant(2, 48000, 12000, 16384));
    a->setVolume(0.5f);
    b->setVolume(0.5f);
    a->Play();
    for (int f = 0; f < 40; ++f) {
        if (f == 10) b->Play();
        Engine::Get().Frame(kFrame);
    }
    ASSERT_EQ(mix.size(), static_cast<size_t>(40 * kFrameSamples * 2)) << "each frame mixes exactly its time";
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    // Mid-frame probes of the left and right channels.
    auto at = [&](int frame, int channel) {
        return mix[static_cast<size_t>(frame * kFrameSamples + 400) * 2 + channel];
    };
    struct Probe {
        int frame;
        int level;
    };
    for (Probe p : {Probe{2, 4096}, Probe{9, 4096}, Probe{10, 12288}, Probe{24, 12288}, Probe{25, 4096},
                    Probe{29, 4096}, Probe{30, 0}, Probe{39, 0}})
        for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(at(p.frame, ch), p.level, 2) << "frame " << p.frame;

    // Mute, the listener's volume, and silence straight after Stop. A change of gain
    // glides over the frame it is made in, so probes look at the frame after.
    mix.clear();
    a->setLoop(true);
    a->Play();
    AudioListener::setVolume(0.5f);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    };
    frames(1);
    a->setMute(true);
    frames(2);
    a->setMute(false);
    frames(2);
    a->Stop();
    frames(2);
    for (auto [frame, level] : {std::pair{0, 2048}, {2, 0}, {4, 2048}, {5, 0}, {6, 0}})
        EXPECT_NEAR(at(frame, 0), level, 2) << "frame " << frame;
}

TEST_F(SoundSourceTest, LoopbackPlaysMonoAtFullLevelOnBothSidesAtAnyRate) {
    std::string error;
    ASSERT_TRUE(Audio::OpenLoopback(error)) << error;
    std::vector<int16_t> mix;
    Audio::SetMixReceiver([&](std::span<const int16_t> s) { mix.insert(mix.end(), s.begin(), s.end()); });
    SoundSource* m = MakeSource(Constant(1, 22050, 11025, 16384));  // 0.5 s
    m->Play();
    EXPECT_EQ(FramesUntilEnd(m), 30);
    size_t mid = static_cast<size_t>(15 * kFrameSamples) * 2;
    EXPECT_NEAR(mix[mid], 16384, 2) << "full level on the left";
    EXPECT_NEAR(mix[mid + 1], 16384, 2) << "and on the right";
    EXPECT_NEAR(mix.back(), 0, 200) << "ended with the clock";
}

}  // namespace
