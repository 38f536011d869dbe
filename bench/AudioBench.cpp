// The audio stage with the loopback mix: one frame's mix of N looping sources. Reports
// "realtime", seconds of sound mixed per second of work, and "allocs" per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"

namespace {

// A second of a stereo 44.1 kHz clip, so that the mix resamples.
std::shared_ptr<Pellor::AudioClip> Clip() {
    // Two channels of 16-bit samples make four bytes a frame, 176,400 bytes in all, placed after a
    // 44-byte WAV header.
    const uint32_t frames = 44100, bytes = frames * 4;
    std::vector<uint8_t> b(44 + bytes);
    // Copies the value in the machine's byte order. WAV fields are little-endian, so this relies
    // on a little-endian machine.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    std::memcpy(b.data(), "RIFF", 4);
    // The RIFF size leaves out the first eight bytes of the file: 44 - 8 = 36, plus the samples.
    put32(4, 36 + bytes);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(b.data() + 36, "data", 4);
    put32(40, bytes);
    // A rising ramp that wraps at 16384, so samples stay between 0 and 16383, about half of full
    // scale. Left and right samples alternate.
    for (uint32_t i = 0; i < frames * 2; ++i) put16(44 + 2 * i, static_cast<uint16_t>((i * 37) & 0x3FFF));
    return Pellor::AudioClip::Decode("bench", b);
}

void BM_LoopbackFrame(benchmark::State& state) {
    Pellor::Audio::Install();
    std::string error;
    if (!Pellor::Audio::OpenLoopback(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto clip = Clip();
    std::vector<Pellor::SceneObject*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("source");
        auto* s = o->AddComponent<Pellor::SoundSource>();
        s->setClip(clip);
        s->setLoop(true);
        // Kept low because the sources add up: 64 of them at 0.01 come to 0.64.
        s->setVolume(0.01f);
        s->Play();
        objects.push_back(o);
    }
    for (int i = 0; i < 10; ++i) Pellor::Engine::Get().Frame(1.0f / 60);  // warm
    size_t before = Bench::Allocations();
    for (auto _ : state) Pellor::Engine::Get().Frame(1.0f / 60);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    // Each iteration mixes a sixtieth of a second. 600 iterations are 10 seconds of sound, and if
    // they take 0.1 seconds the counter reads 100.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
    for (Pellor::SceneObject* o : objects) Pellor::Scene::Get().Destroy(o);
    // One more frame runs after the sources are destroyed and before the audio is shut down.
    Pellor::Engine::Get().Frame(1.0f / 60);
    Pellor::Audio::Shutdown();
}
BENCHMARK(BM_LoopbackFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
