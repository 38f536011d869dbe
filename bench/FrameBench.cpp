// The frame loop at rest: an idle frame of the framework, and resuming routines, should
// allocate nothing once warm. Each benchmark reports "allocs" per iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../tests/app/MinimalGame.h"
#include "AllocationCounter.h"
#include "app/Player.h"
#include "core/frame/GameMain.h"
#include "core/settings/GlobalPath.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/routine/Routine.h"

namespace {

// One turn of the loop with a fixed step of 1/60 s, whatever time has really passed. Native
// messages go out before the engine runs, so what their receiver changes is already in place for
// that frame's engine work.
void Frame() {
    Pellor::Device::BeginFrame();
    Pellor::Device::DeliverNativeMessages();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

// A started framework: managers registered, start-up ended.
void StartFramework() {
    // The process has one framework, so whichever benchmark runs first builds it and later calls
    // return at once. The flag is set before the work, so a start that fails is not tried again.
    static bool started = false;
    if (started) return;
    started = true;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "varnix-bench-app";
    fs::create_directories(dir / "shipped");
    // An installed game with no update to look for.
    std::ofstream(dir / "shipped" / "settings.ini")
        << "[APP]\nAPP_VERSION=1.0\nASSET_VERSION=0\n[DEBUG]\nNO_HOTFIX=1\n";
    Varnix::Support::WriteMinimalGame(dir / "data" / "BundleAssets", dir / "data" / "Runtimes");
    Varnix::GlobalPath::Configure(dir.string(), (dir / "shipped").string(), (dir / "data").string(),
                                  (dir / "data" / ".cache").string());
    Varnix::App::InstallFramework();
    // GameMain::Instance() is looked up when a message arrives, not here, so the receiver can be
    // installed before the component is added below.
    Pellor::Device::SetNativeReceiver(
        [](std::string_view m) { Varnix::GameMain::Instance()->NativeEventMsgReceive(m); });
    Pellor::Scene::Get().CreateObject("Main")->AddComponent<Varnix::GameMain>();
    Pellor::Device::PostNativeMessage("SDK_INFO;" + Pellor::Device::SdkInfoText());
    // Settings files load on the web loader's thread, so start-up takes real time.
    for (int i = 0; i < 5000 && Varnix::GameMain::startState() != Varnix::GameMain::StartState::Started; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 120; ++i) Frame();  // warm
}

void BM_IdleFrame(benchmark::State& state) {
    StartFramework();
    if (Varnix::GameMain::startState() != Varnix::GameMain::StartState::Started) {
        state.SkipWithError("start-up did not end");
        return;
    }
    size_t before = Bench::Allocations();
    for (auto _ : state) Frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame);

// Never returns by itself: each resume adds one to ticks and suspends again. It holds ticks by
// reference, so the caller must stop it while that variable still lives.
Pellor::Routine Ticking(int& ticks) {
    for (;;) {
        ++ticks;
        co_await Pellor::NextFrame{};
    }
}

void BM_ResumeRoutines(benchmark::State& state) {
    StartFramework();
    int ticks = 0;
    std::vector<Pellor::RoutineId> ids;
    for (int i = 0; i < state.range(0); ++i)
        ids.push_back(Pellor::Routines::Start(Varnix::GameMain::Instance(), Ticking(ticks)));
    // These frames run before the count is taken, so what the routines allocate while starting is
    // not charged to resuming them.
    for (int i = 0; i < 10; ++i) Frame();
    size_t before = Bench::Allocations();
    for (auto _ : state) Frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    // The number of routines started, 1000 here, not a figure measured from ticks.
    state.counters["resumes"] = benchmark::Counter(static_cast<double>(state.range(0)));
    // The routines were started on the GameMain instance, which outlives this function, while
    // ticks does not; left running, they would write to a dead local in a later Frame().
    for (auto id : ids) Pellor::Routines::Stop(id);
}
BENCHMARK(BM_ResumeRoutines)->Arg(1000);

}  // namespace
