// Start-up: a minimal installed game (settings.ini, the two data assets every game starts
// with, so the start logs no error, and a Main.lua that prints in MainStart and quits)
// started headless until it exits, against a program that only loads the same
// shared libraries. The game is packed and installed into its data folder once, before the
// timing; each iteration starts a fresh process and waits for it, then the bare program, so
// that both meet the machine as it is at that moment. bench/run shows their ratio,
// and the frames and game time (GTime.Time) the stepped player took to reach "MainStart".
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program to its end; its standard output and error come back in `out`.
int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        if (out) out->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The packed and installed game, made once per run of the benchmark program.
struct InstalledGame {
    fs::path dir;
    std::string error;

    InstalledGame() {
        dir = fs::temp_directory_path() / ("varnix-startup-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "project" / "Runtimes");
        fs::create_directories(dir / "project" / "Assets");
        // No update server: without NO_HOTFIX the failed version check would wait on its dialog.
        std::ofstream(dir / "project" / "settings.ini")
            << "[APP]\nAPP_VERSION=0.1.0\nASSET_VERSION=1\nINS_MODE=raw\n[DEBUG]\nNO_HOTFIX=1\n";
        // An empty language table and perform-action list.
        std::ofstream(dir / "project" / "Assets" / "obj_landatabase.json")
            << R"({"type": "AssetsLanDataBase", "m_LanDatas": []})";
        std::ofstream(dir / "project" / "Assets" / "obj_perform_action.json")
            << R"({"type": "AssetPerformAction", "m_ListClips": []})";
        std::ofstream(dir / "project" / "Runtimes" / "Main.lua")
            << "function MainAwake() end\n"
               "function MainStart()\n"
               "  print(string.format(\"MainStart %d %.6f\", Varnix.GTime.FrameCount, Varnix.GTime.Time))\n"
               "  Pellor.Device.Send(\"quit 0\")\n"
               "end\n"
               "function OnHandleEvent() end function OnHandleProtocol() end\n";
        std::string out;
        if (Run({VARNIX_PROGRAM, "pack", (dir / "project").string(), "-o", (dir / "app").string()}, &out) != 0) {
            error = "pack failed: " + out;
            return;
        }
        out.clear();
        // The first start installs the game into the data folder; the timed ones find it there.
        if (Start(&out) != 0 || out.find("MainStart") == std::string::npos)
            error = "the game did not start: " + out;
        else if (out.find("[Error]") != std::string::npos)
            error = "the game started with an error: " + out;
    }
    ~InstalledGame() { fs::remove_all(dir); }

    std::vector<std::string> Command() const {
        return {VARNIX_PROGRAM, "run", (dir / "app").string(), "--headless", "--data", (dir / "data").string()};
    }
    int Start(std::string* out) const { return Run(Command(), out); }
    // One start through the yardstick program, which reports the game's peak memory.
    double PeakMiB() const {
        std::vector<std::string> args = Command();
        args.insert(args.begin(), VARNIX_BARE_PROGRAM);
        std::string out;
        if (Run(args, &out) != 0) return -1;
        size_t at = out.rfind("peak_kib ");
        return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 9) / 1024.0;
    }
};

const InstalledGame& Game() {
    static InstalledGame game;
    return game;
}

void BM_StartupToMainStart(benchmark::State& state) {
    const InstalledGame& game = Game();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    int frames = -1;
    double gameTime = -1;
    using Clock = std::chrono::steady_clock;
    Clock::duration played{}, yardstick{};
    for (auto _ : state) {
        std::string out;
        auto t0 = Clock::now();
        if (game.Start(&out) != 0 || out.find("MainStart") == std::string::npos) {
            state.SkipWithError("the game did not reach MainStart");
            return;
        }
        auto t1 = Clock::now();
        // The bare process right after, outside the timing: `vs_bare` is their ratio.
        state.PauseTiming();
        auto t2 = Clock::now();
        if (Run({VARNIX_BARE_PROGRAM}) != 0) {
            state.SkipWithError("the bare program failed");
            return;
        }
        auto t3 = Clock::now();
        state.ResumeTiming();
        played += t1 - t0;
        yardstick += t3 - t2;
        // Stepped, every start takes the same frames: the last one's count stands for all.
        for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
            if (std::sscanf(out.c_str() + at, "MainStart %d %lf", &frames, &gameTime) == 2) break;
            if (out.find('\n', at) == std::string::npos) break;
        }
    }
    if (yardstick.count() > 0)
        state.counters["vs_bare"] = std::chrono::duration<double>(played) / std::chrono::duration<double>(yardstick);
    state.counters["frames"] = frames;
    state.counters["game_time"] = gameTime;
    state.counters["peak_mib"] = game.PeakMiB();
}
BENCHMARK(BM_StartupToMainStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartupBareProcess(benchmark::State& state) {
    for (auto _ : state)
        if (Run({VARNIX_BARE_PROGRAM}) != 0) {
            state.SkipWithError("the bare program failed");
            return;
        }
}
BENCHMARK(BM_StartupBareProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
