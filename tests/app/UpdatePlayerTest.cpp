// The hot update as players meet it: the real player on an empty persistent folder, every
// install mode, a package made by `varnix patch` and served by nginx, a script's check
// and reboot, and start-ups killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include <zip.h>

#include "engine/render/Texture.h"
#include "support/ChildProcess.h"
#include "support/StaticServer.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using namespace TestSupport;

// `diskBudget` at 0 or above: the disk is full after that many bytes (see FullDisk.cpp).
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err, int64_t diskBudget = -1) {
    ChildEnv env;
    if (diskBudget >= 0) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        env = {{"LD_PRELOAD", VARNIX_FULL_DISK},
               {"VARNIX_DISK_BUDGET", std::to_string(diskBudget)},
               {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    }
    return SpawnVarnix(args, out, err, env);
}

// Every file under a folder with its bytes, the player's own records left out.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel == "user_setting.ini") continue;
        out[rel] = ReadFile(e.path());
    }
    return out;
}

class UpdatePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::StaticServer::Available()) GTEST_SKIP() << "nginx is not installed";
        dir = fs::temp_directory_path() / ("varnix-update-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "www");
        server = std::make_unique<TestSupport::StaticServer>(dir / "www", dir / "nginx");
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(dir);
    }
    // A game whose scripts say which version runs; version 2 adds a module and drops one.
    fs::path Project(int version, const std::string& mode) {
        fs::path p = dir / ("project-" + mode + "-" + std::to_string(version));
        WriteFile(p / "settings.ini",
                  "[APP]\nAPP_VERSION=1.0\nASSET_VERSION=" + std::to_string(version) + "\nINS_MODE=" + mode +
                      "\nRES_BKEY=77\n[NETWORK]\nURL_ASSET_UPGRADE=" + server->url() + "\n[DEBUG]\nCONSOLE=1\n");
        std::string extra = version == 1 ? "Lua/work/old.lua" : "Lua/work/added.lua";
        WriteFile(p / "Runtimes" / extra, "-- " + extra + "\nreturn {}\n");
        WriteFile(p / "Runtimes/Main.lua",
                  "local frames = 0\n"
                  "function MainAwake() end\n"
                  "function MainStart() print('game: v" +
                      std::to_string(version) +
                      "') end\n"
                      "function MainUpdate()\n"
                      "  frames = frames + 1\n"
                      "  if frames % 30 == 0 and not asked then\n"
                      "    Varnix.GlobalSettings.RequestCheckUpgrade(function(has)\n"
                      "      if has and not asked then asked = true print('game: update found') "
                      "Varnix.GlobalSettings.AppReboot() end\n"
                      "    end)\n"
                      "  end\n"
                      "end\n"
                      "function OnHandleEvent() end function OnHandleProtocol() end\n");
        return p;
    }
    fs::path Pack(const fs::path& project) {
        fs::path app = dir / ("app-" + project.filename().string());
        pid_t pid = Spawn({"pack", project.string(), "-o", app.string()}, dir / "pack.out", dir / "pack.err");
        EXPECT_EQ(Wait(pid), 0) << ReadFile(dir / "pack.err");
        return app;
    }
    void Patch(const fs::path& from, const fs::path& to) {
        pid_t pid = Spawn({"patch", from.string(), to.string(), "-o", (dir / "www").string()}, dir / "patch.out",
                          dir / "patch.err");
        ASSERT_EQ(Wait(pid), 0) << ReadFile(dir / "patch.err");
    }
    std::vector<std::string> RunArgs(const fs::path& app, const fs::path& data, const std::string& obb = "") {
        std::vector<std::string> a = {"run", app.string(), "--headless", "--data", data.string(), "--frames", "5"};
        if (!obb.empty()) a.insert(a.end(), {"--native-info", "{OBB_PATH=\"" + obb + "\"}"});
        return a;
    }
    // The package's list rewritten by `edit`, and the version file's line for it made to
    // state the new size (its hash, now another's, left out).
    void EditList(const std::string& package, const std::function<std::string(const std::string&)>& edit) {
        const fs::path zipPath = dir / "www" / (package + ".zip");
        int err = 0;
        zip_t* za = zip_open(zipPath.c_str(), 0, &err);
        ASSERT_NE(za, nullptr);
        zip_int64_t at = zip_name_locate(za, "res_version.txt", 0);
        ASSERT_GE(at, 0);
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, static_cast<zip_uint64_t>(at), 0, &st), 0);
        std::string list(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(at), 0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(zip_fread(f, list.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        const std::string edited = edit(list);
        zip_source_t* src = zip_source_buffer(za, edited.data(), edited.size(), 0);
        ASSERT_EQ(zip_file_replace(za, static_cast<zip_uint64_t>(at), src, 0), 0);
        ASSERT_EQ(zip_close(za), 0);
        std::string version = ReadFile(dir / "www/res_version.txt");
        size_t line = version.find(package + ";");
        ASSERT_NE(line, std::string::npos) << version;
        size_t end = version.find('\n', line);
        version.replace(line, end - line, package + ";" + std::to_string(fs::file_size(zipPath)) + ";");
        WriteFile(dir / "www/res_version.txt", version);
    }
    // What the server was asked since `from`: one line a request.
    std::vector<std::string> Requests(size_t from) {
        std::vector<std::string> out;
        std::string log = server->log().substr(from);
        for (size_t at = 0, end; at < log.size(); at = end + 1) {
            end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            if (end > at) out.push_back(log.substr(at, end - at));
        }
        return out;
    }
    // Starts the player and kills it as soon as `ready` holds (polled often); false when
    // the player ended first.
    bool KillWhen(const std::vector<std::string>& args, const std::function<bool()>& ready) {
        pid_t pid = Spawn(args, dir / "kout.txt", dir / "kerr.txt");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            if (ready()) {
                if (pid > 0) kill(pid, SIGKILL);
                Wait(pid);
                return true;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (pid > 0) kill(pid, SIGKILL);
        Wait(pid);
        return false;
    }
    fs::path dir;
    std::unique_ptr<TestSupport::StaticServer> server;
};

}  // namespace

// A package whose list can never apply (a file to patch that is not there) leaves nothing to
// replay: the player that met it is killed, and the next start asks the server again, gets the
// package the server has mended meanwhile, and plays it.
TEST_F(UpdatePlayer, AListThatCanNeverApplyIsDroppedAndTheNextStartFetchesTheMendedOne) {
    fs::path v1 = Pack(Project(1, "base")), v2 = Pack(Project(2, "base"));
    Patch(v1, v2);
    EditList("res-2", [](const std::string& list) { return list + "M\tRuntimes#Lua#work#ghost.lua.patch\n"; });
    fs::path data = dir / "data";
    // The failure is offered to the user to retry: the player waits there, and is killed.
    ASSERT_TRUE(KillWhen(RunArgs(v1, data), [&] {
        return ReadFile(dir / "kerr.txt").find("Failed to update") != std::string::npos;
    })) << ReadFile(dir / "kerr.txt");
    ASSERT_NE(ReadFile(dir / "kerr.txt").find("cannot apply"), std::string::npos) << ReadFile(dir / "kerr.txt");
    EXPECT_EQ(ReadFile(data / "res_version.txt").substr(0, 1), "1");
    EXPECT_FALSE(fs::exists(data / "Cache/pending.txt"));
    EXPECT_FALSE(fs::exists(data / "Cache/res-2.zip"));
    // The server mends the package.
    fs::remove_all(dir / "www");
    fs::create_directories(dir / "www");
    Patch(v1, v2);
    const size_t before = server->log().size();
    ASSERT_EQ(WaitAtMost(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt"), 60), 0)
        << ReadFile(dir / "err.txt");
    std::vector<std::string> asked = Requests(before);
    ASSERT_GE(asked.size(), 2u) << server->log();
    EXPECT_NE(asked[0].find("GET /res_version.txt"), std::string::npos) << "the server is asked first: " << asked[0];
    EXPECT_NE(server->log().substr(before).find("GET /res-2.zip"), std::string::npos) << server->log();
    EXPECT_NE(ReadFile(dir / "out.txt").find("game: v2"), std::string::npos) << ReadFile(dir / "err.txt");
    EXPECT_EQ(ReadFile(data / "res_version.txt"), "2");
    EXPECT_TRUE(fs::exists(data / "Runtimes/Lua/work/added.lua"));
}

// Killed while a package is being applied, the next start finishes it from its archive and
// writes the version of the package's line in the version file; the list's own first line
// (999 here) is only logged, so the game stays open to later packages.
TEST_F(UpdatePlayer, KilledWhileApplyingTheNextStartWritesThePackageLinesVersion) {
    fs::path p2 = Project(2, "base");
    // Enough files that applying them takes a while, to be killed in the middle of it.
    for (int i = 0; i < 400; ++i)
        WriteFile(p2 / "Runtimes/Lua/work/many" / ("m" + std::to_string(i) + ".lua"),
                  "return " + std::to_string(i) + "\n");
    fs::path v1 = Pack(Project(1, "base")), v2 = Pack(p2);
    Patch(v1, v2);
    EditList("res-2", [](const std::string& list) {
        const size_t end = list.find('\n');
        return std::string("999") + list.substr(end);
    });
    fs::path data = dir / "data";
    bool caught = false;
    for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
        fs::remove_all(data);
        // Installed first, with nothing to update yet.
        std::string full = ReadFile(dir / "www/res_version.txt");
        WriteFile(dir / "www/res_version.txt", "version=1\n");
        ASSERT_EQ(WaitAtMost(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt"), 60), 0);
        WriteFile(dir / "www/res_version.txt", full);
        const fs::path some = data / "Runtimes/Lua/work/many/m0.lua";
        KillWhen(RunArgs(v1, data), [&] { return fs::exists(data / "Cache/pending.txt") && fs::exists(some); });
        caught = fs::exists(data / "Cache/pending.txt") && ReadFile(data / "res_version.txt").substr(0, 1) == "1";
    }
    ASSERT_TRUE(caught) << "no kill fell while the package was being applied";
    ASSERT_EQ(WaitAtMost(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt"), 60), 0)
        << ReadFile(dir / "err.txt");
    EXPECT_EQ(ReadFile(data / "res_version.txt"), "2") << ReadFile(dir / "err.txt");
    EXPECT_TRUE(fs::exists(data / "Runtimes/Lua/work/many/m399.lua"));
    EXPECT_NE(ReadFile(dir / "out.txt").find("game: v2"), std::string::npos) << ReadFile(dir / "err.txt");
    EXPECT_FALSE(fs::exists(data / "Cache/pending.txt"));
}

// Killed while the package downloads, then the server replaces the package with another of
// the same version: the resume asks for the rest only if the file is still the one it began
// (If-Range), so the new package comes whole at once, not spliced onto the old one's start.
TEST_F(UpdatePlayer, KilledWhileDownloadingAReplacedPackageComesWholeOnResume) {
    server.reset();
    server = std::make_unique<TestSupport::StaticServer>(dir / "www", dir / "nginx", 400000);
    auto project = [&](const std::string& name, unsigned seed) {
        fs::path p = Project(2, "base");
        fs::rename(p, dir / name);
        std::mt19937 rng(seed);
        std::string blob = "return [=[";
        for (int i = 0; i < 1200000; ++i) blob += static_cast<char>('A' + rng() % 52);
        WriteFile(dir / name / "Runtimes/Lua/work/blob.lua", blob + "]=]\n");
        return dir / name;
    };
    fs::path v1 = Pack(Project(1, "base"));
    fs::path first = Pack(project("v2-first", 7));
    Patch(v1, first);
    fs::path data = dir / "data";
    std::string full = ReadFile(dir / "www/res_version.txt");
    WriteFile(dir / "www/res_version.txt", "version=1\n");
    ASSERT_EQ(WaitAtMost(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt"), 60), 0);
    WriteFile(dir / "www/res_version.txt", full);
    const fs::path part = data / "Cache/res-2.zip";
    ASSERT_TRUE(KillWhen(RunArgs(v1, data), [&] {
        std::error_code ec;
        return fs::file_size(part, ec) > 200000 && !ec;
    })) << ReadFile(dir / "kerr.txt");
    // The server's package is replaced by another of the same version.
    fs::path second = Pack(project("v2-second", 8));
    fs::remove_all(dir / "www");
    fs::create_directories(dir / "www");
    Patch(v1, second);
    fs::last_write_time(dir / "www/res-2.zip", fs::last_write_time(dir / "www/res-2.zip") + std::chrono::hours(1));
    const size_t before = server->log().size();
    ASSERT_EQ(WaitAtMost(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt"), 60), 0)
        << ReadFile(dir / "err.txt");
    std::vector<std::string> fetches;
    for (const std::string& r : Requests(before))
        if (r.find("GET /res-2.zip") != std::string::npos) fetches.push_back(r);
    ASSERT_EQ(fetches.size(), 1u) << "fetched once, not spliced and fetched again:\n" << server->log().substr(before);
    EXPECT_NE(fetches[0].find("range=\"bytes="), std::string::npos) << "a resume: " << fetches[0];
    EXPECT_EQ(fetches[0].find("if_range=\"-\""), std::string::npos) << "with If-Range: " << fetches[0];
    EXPECT_NE(fetches[0].find("\" 200 "), std::string::npos) << "the new package whole: " << fetches[0];
    EXPECT_EQ(ReadFile(data / "res_version.txt"), "2");
    EXPECT_NE(ReadFile(dir / "out.txt").find("game: v2"), std::string::npos) << ReadFile(dir / "err.txt");
}

TEST_F(UpdatePlayer, EveryInstallModeStartsFromAnEmptyFolderAndRunsTheUpdatedScripts) {
    for (std::string mode : {"raw", "base", "net", "obb"}) {
        fs::remove_all(dir / "www");
        fs::create_directories(dir / "www");
        fs::path v1 = Pack(Project(1, mode)), v2 = Pack(Project(2, mode));
        Patch(v1, v2);
        fs::path data = dir / ("data-" + mode);
        std::string obb = mode == "obb" ? (v1 / "base.zip").string() : "";
        pid_t pid = Spawn(RunArgs(v1, data, obb), dir / "out.txt", dir / "err.txt");
        EXPECT_EQ(Wait(pid), 0) << mode << ReadFile(dir / "err.txt");
        std::string out = ReadFile(dir / "out.txt"), err = ReadFile(dir / "err.txt");
        EXPECT_NE(out.find("game: v2"), std::string::npos) << mode << "\n" << out << err;
        EXPECT_EQ(ReadFile(data / "res_version.txt"), "2") << mode;
        EXPECT_TRUE(fs::exists(data / "Runtimes/Lua/work/added.lua")) << mode;
        EXPECT_FALSE(fs::exists(data / "Runtimes/Lua/work/old.lua")) << mode;
        EXPECT_FALSE(fs::exists(data / "Cache/res-2.zip")) << mode;
    }
}

TEST_F(UpdatePlayer, AScriptFindsANewPackageAndRebootsIntoIt) {
    fs::path v1 = Pack(Project(1, "raw")), v2 = Pack(Project(2, "raw"));
    Patch(v1, v2);
    std::string full = ReadFile(dir / "www/res_version.txt");
    WriteFile(dir / "www/res_version.txt", "version=1\n");  // nothing to update at start-up
    fs::path data = dir / "data";
    std::vector<std::string> args = {"run", v1.string(), "--headless", "--realtime", "--data", data.string()};
    pid_t pid = Spawn(args, dir / "out.txt", dir / "err.txt");
    auto waitFor = [&](const std::string& text) {
        for (int i = 0; i < 400; ++i) {
            if (ReadFile(dir / "out.txt").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };
    EXPECT_TRUE(waitFor("game: v1")) << ReadFile(dir / "err.txt");
    WriteFile(dir / "www/res_version.txt", full);
    EXPECT_TRUE(waitFor("game: update found")) << ReadFile(dir / "err.txt");
    EXPECT_TRUE(waitFor("game: v2")) << ReadFile(dir / "out.txt") << ReadFile(dir / "err.txt");
    if (pid > 0) kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0);
}

// Kills at random moments of install and update; the next start must end where an
// undisturbed one does, byte for byte. VARNIX_KILLS sets the count (the long run: 200).
TEST_F(UpdatePlayer, KilledAtRandomMomentsTheNextStartEndsAsAnUndisturbedRun) {
    const char* env = std::getenv("VARNIX_KILLS");
    const int kills = env ? std::atoi(env) : 20;
    fs::path v1 = Pack(Project(1, "base")), v2 = Pack(Project(2, "base"));
    Patch(v1, v2);
    fs::path reference = dir / "reference";
    ASSERT_EQ(Wait(Spawn(RunArgs(v1, reference), dir / "out.txt", dir / "err.txt")), 0) << ReadFile(dir / "err.txt");
    const auto want = Snapshot(reference);
    ASSERT_EQ(want.at("res_version.txt"), "2");
    // How long an undisturbed start takes, to spread the kills over it.
    auto t0 = std::chrono::steady_clock::now();
    fs::remove_all(reference);
    Wait(Spawn(RunArgs(v1, reference), dir / "out.txt", dir / "err.txt"));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    std::mt19937 rng(12345);
    fs::path data = dir / "data";
    for (int k = 0; k < kills; ++k) {
        if (k % 5 == 0) fs::remove_all(data);  // now and then from nothing again
        pid_t pid = Spawn(RunArgs(v1, data), dir / "kout.txt", dir / "kerr.txt");
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % std::max<int64_t>(1, span.count())));
        if (pid > 0) kill(pid, SIGKILL);  // never -1: that would signal every process of ours
        Wait(pid);
        if (k % 2 == 1) {  // a kill may also follow another kill
            ASSERT_EQ(Wait(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt")), 0) << ReadFile(dir / "err.txt");
            ASSERT_EQ(Snapshot(data), want) << "after kill " << k << "\n" << ReadFile(dir / "kerr.txt");
        }
    }
}

// The disk fills up at random points of install and update: the player never crashes, and
// once there is room again the next start ends where an undisturbed one does, byte for
// byte. VARNIX_FULL_DISKS sets the count (default 10). A player that met the full disk waits
// for the user to retry, so it is stopped after a few seconds.
TEST_F(UpdatePlayer, WithTheDiskFullAtRandomPointsTheNextStartEndsAsAnUndisturbedRun) {
    const char* env = std::getenv("VARNIX_FULL_DISKS");
    const int runs = env ? std::atoi(env) : 10;
    fs::path v1 = Pack(Project(1, "base")), v2 = Pack(Project(2, "base"));
    Patch(v1, v2);
    fs::path reference = dir / "reference";
    ASSERT_EQ(Wait(Spawn(RunArgs(v1, reference), dir / "out.txt", dir / "err.txt")), 0) << ReadFile(dir / "err.txt");
    const auto want = Snapshot(reference);
    // The budgets spread over what the install and the update write: the installed files,
    // the archives they came from and the temporary copies.
    int64_t written = 0;
    for (const auto& [name, bytes] : want) written += static_cast<int64_t>(bytes.size());
    written = written * 3 + static_cast<int64_t>(fs::file_size(v1 / "app.zip"));
    std::mt19937 rng(4242);
    fs::path data = dir / "data";
    for (int k = 0; k < runs; ++k) {
        fs::remove_all(data);
        if (k % 3 == 2) {  // installed, the update still to come
            ASSERT_EQ(Wait(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt")), 0);
            WriteFile(data / "res_version.txt", "1");
        }
        const int64_t budget = static_cast<int64_t>(rng() % static_cast<uint64_t>(written));
        int status = WaitAtMost(Spawn(RunArgs(v1, data), dir / "fout.txt", dir / "ferr.txt", budget), 5);
        EXPECT_TRUE(status == -1 || status < 128) << "budget " << budget << " ended by a signal\n"
                                                  << ReadFile(dir / "ferr.txt");
        ASSERT_EQ(Wait(Spawn(RunArgs(v1, data), dir / "out.txt", dir / "err.txt")), 0) << ReadFile(dir / "err.txt");
        ASSERT_EQ(Snapshot(data), want) << "after a full disk at " << budget << " bytes\n"
                                        << ReadFile(dir / "ferr.txt");
    }
}

// A slow server: while the package comes, screenshots of the upgrade view show its bar's
// fill (the amber of the built-in view) growing through several widths.
TEST_F(UpdatePlayer, WhileAPackageDownloadsTheUpgradeViewShowsARisingBar) {
    server.reset();
    server = std::make_unique<TestSupport::StaticServer>(dir / "www", dir / "nginx", 400000);
    fs::path p1 = Project(1, "raw"), p2 = Project(2, "raw");
    // About a megabyte that does not compress: the download takes a few seconds. The long
    // string's level-one brackets hold it whole ("]]" comes up among these letters; "=" not).
    std::mt19937 rng(7);
    std::string blob = "return [=[";
    for (int i = 0; i < 1200000; ++i) blob += static_cast<char>('A' + rng() % 52);
    WriteFile(p2 / "Runtimes/Lua/work/blob.lua", blob + "]=]\n");
    fs::path v1 = Pack(p1), v2 = Pack(p2);
    Patch(v1, v2);
    std::ofstream input(dir / "input.txt");
    const int shots = 40;
    for (int i = 0; i < shots; ++i)
        input << "wait 8\nscreenshot " << (dir / ("bar" + std::to_string(i) + ".png")).string() << "\n";
    input << "quit\n";
    input.close();
    std::vector<std::string> args = {"run",
                                     v1.string(),
                                     "--headless",
                                     "--realtime",
                                     "--draw",
                                     "--data",
                                     (dir / "data").string(),
                                     "--input",
                                     (dir / "input.txt").string()};
    EXPECT_EQ(WaitAtMost(Spawn(args, dir / "out.txt", dir / "err.txt"), 60), 0) << ReadFile(dir / "err.txt");
    std::vector<int> widths;
    for (int i = 0; i < shots; ++i) {
        std::string bytes = ReadFile(dir / ("bar" + std::to_string(i) + ".png"));
        auto picture =
            Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!picture) continue;
        // The widest amber row is the fill's width.
        int widest = 0;
        for (int y = 0; y < picture->height(); ++y) {
            int row = 0;
            for (int x = 0; x < picture->width(); ++x) {
                Pellor::Color32 c = picture->GetPixel32(x, y);
                row += std::abs(c.r - 245) < 14 && std::abs(c.g - 184) < 14 && std::abs(c.b - 66) < 14;
            }
            widest = std::max(widest, row);
        }
        if (widest > 0) widths.push_back(widest);
    }
    std::string seen;
    for (int w : widths) seen += std::to_string(w) + " ";
    ASSERT_GE(widths.size(), 4u) << "the bar was shown in few screenshots: " << seen << ReadFile(dir / "err.txt");
    // The install fills the bar first; the update's download starts it again from the left.
    size_t from = 0;
    for (size_t i = 1; i < widths.size(); ++i)
        if (widths[i] < widths[i - 1]) from = i;
    int rises = 0;
    for (size_t i = from + 1; i < widths.size(); ++i) rises += widths[i] > widths[i - 1];
    EXPECT_GE(rises, 3) << "the bar rose through several widths: " << seen;
    EXPECT_NE(ReadFile(dir / "out.txt").find("game: v2"), std::string::npos) << ReadFile(dir / "err.txt");
}

// The example game from an empty folder: installed, then, while its menu is up, it finds a
// newer version on its server, offers a restart, and the restart (by tap) plays the new
// version; no error line on the way.
TEST_F(UpdatePlayer, TheArenaUpdatesItselfByARestartWithNoErrorLine) {
    auto project = [&](int version) {
        fs::path p = dir / ("arena-" + std::to_string(version));
        fs::copy(fs::path(VARNIX_SOURCE_DIR) / "examples/arena", p, fs::copy_options::recursive);
        std::string ini = ReadFile(p / "settings.ini");
        ini.replace(ini.find("ASSET_VERSION=1"), 15, "ASSET_VERSION=" + std::to_string(version));
        ini.replace(ini.find("http://127.0.0.1:7090"), 21, server->url());
        WriteFile(p / "settings.ini", ini);
        if (version == 2) {
            std::string lua = ReadFile(p / "Runtimes/Lua/work/Arena.lua");
            lua.replace(lua.find("\"the round begins\""), 18, "\"the round begins, updated\"");
            WriteFile(p / "Runtimes/Lua/work/Arena.lua", lua);
        }
        return p;
    };
    fs::path v1 = Pack(project(1)), v2 = Pack(project(2));
    Patch(v1, v2);
    std::string full = ReadFile(dir / "www/res_version.txt");
    WriteFile(dir / "www/res_version.txt", "version=1\n");  // nothing newer at the first start
    // The restart button of the offer, then time for the restart and the new version.
    WriteFile(dir / "input.txt", "wait 900\ntap 300 366\nwait 900\nquit\n");
    std::vector<std::string> args = {"run",        v1.string(),
                                     "--headless", "--realtime",
                                     "--data",     (dir / "data").string(),
                                     "--input",    (dir / "input.txt").string()};
    pid_t pid = Spawn(args, dir / "out.txt", dir / "err.txt");
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        started = ReadFile(dir / "out.txt").find("arena: the round begins") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(started) << ReadFile(dir / "err.txt");
    WriteFile(dir / "www/res_version.txt", full);
    EXPECT_EQ(WaitAtMost(pid, 90), 0) << ReadFile(dir / "err.txt");
    std::string out = ReadFile(dir / "out.txt"), err = ReadFile(dir / "err.txt");
    size_t offer = out.find("arena: an update is ready");
    ASSERT_NE(offer, std::string::npos) << out << err;
    EXPECT_NE(out.find("arena: restarting into the update", offer), std::string::npos) << out;
    EXPECT_NE(out.find("arena: the round begins, updated", offer), std::string::npos) << out << err;
    EXPECT_EQ(ReadFile(dir / "data/res_version.txt"), "2");
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
}
