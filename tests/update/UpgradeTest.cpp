// The hot update below the player: reading the version file and the patch list, choosing
// packages, and the package job against a real static server (ranges, 416, hashes,
// hostile lists, a package cut off half-way).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "archive/DurableFile.h"
#include "archive/NKCore.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "engine/object/Engine.h"
#include "support/StaticServer.h"
#include "support/TempFolder.h"
#include "update/UpgradeFiles.h"
#include "update/UpgradeSystem.h"
#include "update/UpgradeThread.h"
#include "update/WebDownload.h"

namespace fs = std::filesystem;
using namespace Varnix;
using TestSupport::WriteFile;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void RunToEnd(Pellor::Routine routine) {
    Pellor::RoutineId id = Pellor::Routines::Start(nullptr, std::move(routine));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Pellor::Routines::IsRunning(id)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the routine did not end";
        Pellor::Engine::Get().Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& items) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : items) {
        zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

UpgradeFileInfo Line(const std::string& text) {
    bool valid = false;
    UpgradeFileInfo f = UpgradeSystem::VX_CreateUpgradeFileInfo(text, &valid);
    EXPECT_TRUE(valid) << text;
    return f;
}

std::vector<std::string> Chosen(const std::string& file, const std::string& installed, bool* readable = nullptr) {
    std::vector<UpgradeFileInfo> out;
    bool ok = UpgradeSystem::VX_WrapUpdateList(file, installed, out);
    if (readable) *readable = ok;
    std::vector<std::string> v;
    for (auto& f : out) v.push_back(f.version);
    return v;
}

}  // namespace

TEST(VersionFile, PackageSelectionFollowsTheInstalledVersion) {
    const std::string file = "version=100\npk_a-101;800;\npk_b-102;1024;\n*pk_c-102;900;\n";
    struct Case {
        std::string text, installed;
        std::vector<std::string> chosen;
    } cases[] = {
        {file, "100", {"102"}},  // the assemble package, then what follows 102: nothing
        {file, "101", {"102"}},
        {file, "102", {}},
        {file, "55", {}},  // unknown to the file: no update
        {"version=100\npk_a-101;1;\npk_b-102;2;\n", "100", {"101", "102"}},
        {"version=100\n*x-101;1;\n*y-102;1;\npk-101;1;\npk-102;1;\npk-103;1;\n", "100", {"102", "103"}},
        {"version=9\n*x-101;1;\npk-101;1;\npk-102;1;\n", "101", {"102"}},  // assemble ignored
        {"version=100", "100", {}},
        {"\xEF\xBB\xBFversion=100\r\n\r\npk-101;5;\r\n  \r\npk-102;6\r\n", "100", {"101", "102"}},
        {"version=100\npk-101;1;\npk-101;1;\npk-102;1;\n", "101", {"102"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Chosen(c.text, c.installed), c.chosen) << c.text << " @" << c.installed;
    Chosen(file, "1");
    EXPECT_EQ(UpgradeSystem::WebBaseVersion(), "100");
}

TEST(VersionFile, ALineReadsItsFieldsAndABadOneFailsTheWholeFile) {
    UpgradeFileInfo f = Line(" pk_a-1 01 ; 800 ;sha256:AB ;x");
    EXPECT_EQ(f.version, "1 01 ");
    EXPECT_EQ(f.zip, "pk_a-1 01.zip");
    EXPECT_EQ(f.size, 800);
    EXPECT_EQ(f.ucode, "sha256:AB ");
    EXPECT_EQ(Line("p-1;0").ucode, "");
    for (std::string bad : {"alone", "p-1;;", "p-1;12x;", "p-1;99999999999;", "../p-1;1;", "a/b-1;1;", "a\\b-1;1;"}) {
        bool readable = true;
        EXPECT_TRUE(Chosen("version=0\n" + bad + "\n", "0", &readable).empty()) << bad;
        EXPECT_FALSE(readable) << bad;
    }
    EXPECT_NE(UpgradeSystem::VX_GetUpgradeFileURL("http://h"), UpgradeSystem::VX_GetUpgradeFileURL("http://h") + "x");
    EXPECT_TRUE(UpgradeSystem::VX_GetUpgradeFileURL("http://h").starts_with("http://h/res_version.txt?v="));
}

TEST(PatchList, ReadingAndTargets) {
    TestSupport::TempFolder tmp;
    struct Case {
        std::string text;
        int32_t result;
        size_t entries;
    } cases[] = {
        {"7\nA\tRuntimes#Lua#main.lua\nD\t\tx\nM\ty.patch\tignored\nQ\tz\n", 0, 4},
        {"7", 0, 0},
        {"", -2, 0},
        {"7\nA\n", -3, 0},
        {"7\nA\tsame\nD\tsame\n", -4, 1},
    };
    for (const Case& c : cases) {
        WriteFile(tmp / "list.txt", c.text);
        UpgradeFiles::PatchList list;
        EXPECT_EQ(UpgradeFiles::VX_wrapdicFilePatch(tmp / "list.txt", list), c.result) << c.text;
        EXPECT_EQ(list.size(), c.entries) << c.text;
    }
    UpgradeFiles::PatchList list;
    EXPECT_EQ(UpgradeFiles::VX_wrapdicFilePatch(tmp / "none.txt", list), -1);
    EXPECT_EQ(UpgradeFiles::VX_stringToFTEnum("a"), UpgradeFiles::UNKNOW);

    const std::string root = tmp.path().string();
    EXPECT_EQ(UpgradeFiles::VX_TargetOf("BundleAssets#ui#main.bundle.patch", root),
              root + "/BundleAssets/ui/main.bundle");
    EXPECT_EQ(UpgradeFiles::VX_TargetOf("a.patch.txt", root), root + "/a.txt");
    fs::create_directories(tmp.path() / "real");
    fs::create_symlink(tmp.path() / "real", tmp.path() / "link");
    for (std::string bad : std::vector<std::string>{"..#x", "#etc#passwd", "a#..#..#x", ".patch", "",
                                                    std::string("a\0b", 3), "link#x", "a#"})
        EXPECT_EQ(UpgradeFiles::VX_TargetOf(bad, root), "") << bad;
}

TEST(UpgradeThread, OneJobAtATimeAndAThrowingJobEnds) {
    UpgradeThread w;
    std::atomic<bool> release{false};
    ASSERT_TRUE(w.VX_start([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 5;
    }));
    EXPECT_FALSE(w.VX_start([] { return 1; }));
    release = true;
    RunToEnd(w.VX_check_run_end());
    EXPECT_EQ(w.retcode(), 5);
    ASSERT_TRUE(w.VX_start(UpgradeThread::INVOKE_PARAM([](std::any) -> int32_t { throw std::runtime_error("x"); }), 1));
    RunToEnd(w.VX_check_run_end());
    EXPECT_NE(w.retcode(), 0);
    UpgradeThread never;
    RunToEnd(never.VX_check_run_end());
}

// A persistent folder with installed files, a server folder with packages, and nginx.
class PackageJob : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::StaticServer::Available()) GTEST_SKIP() << "nginx is not installed";
        data = tmp.path() / "data";
        www = tmp.path() / "www";
        fs::create_directories(www);
        fs::create_directories(tmp.path() / "shipped");
        server = std::make_unique<TestSupport::StaticServer>(www, tmp.path() / "nginx");
        WriteFile(tmp.path() / "shipped/settings.ini", "[NETWORK]\nURL_ASSET_UPGRADE=" + server->url() + "\n");
        GlobalPath::Configure((tmp.path() / "app").string(), (tmp.path() / "shipped").string(), data.string(),
                              (tmp.path() / "cache").string());
        RunToEnd(GlobalSettings::VX_InitGameConfigs());
        WriteFile(data / "Runtimes/Lua/keep.lua", "keep");
        WriteFile(data / "Runtimes/Lua/old.lua", "old");
        WriteFile(data / "BundleAssets/big", Big(0));
        WriteFile(data / "res_version.txt", "100");
        UpgradeFiles::VX_ClearAbort();
    }
    static std::string Big(int variant) {
        std::string s(400000, 'a');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
        if (variant) s.replace(200000, 5, "CHANGED");
        return s;
    }
    // The package to version 101: adds, deletes and patches.
    std::string MakePackage(const std::string& extraLine = "", const std::string& listVersion = "101") {
        WriteFile(tmp.path() / "old", Big(0));
        WriteFile(tmp.path() / "new", Big(1));
        EXPECT_EQ(
            NKCore::NKFileDiff((tmp.path() / "old").c_str(), (tmp.path() / "new").c_str(), (tmp.path() / "p").c_str()),
            0);
        MakeZip(www / "res-101.zip", {{"res_version.txt", listVersion +
                                                              "\nA\tRuntimes#Lua#main.lua\nD\tRuntimes#Lua#old.lua\n"
                                                              "M\tBundleAssets#big.patch\n" +
                                                              extraLine},
                                      {"Runtimes#Lua#main.lua", "print('new')"},
                                      {"BundleAssets#big.patch", Read(tmp.path() / "p")}});
        return "sha256:" + Durable::Sha256File((www / "res-101.zip").string());
    }
    UpgradeFileInfo Package(const std::string& ucode) {
        return {1, "101", "res-101.zip", server->url() + "/res-101.zip", ucode};
    }
    void ExpectApplied() {
        EXPECT_EQ(Read(data / "Runtimes/Lua/main.lua"), "print('new')");
        EXPECT_FALSE(fs::exists(data / "Runtimes/Lua/old.lua"));
        EXPECT_EQ(Read(data / "Runtimes/Lua/keep.lua"), "keep");
        EXPECT_EQ(Read(data / "BundleAssets/big"), Big(1));
        EXPECT_EQ(Read(data / "res_version.txt"), "101");
        EXPECT_FALSE(fs::exists(data / "Cache")) << "the cache goes once the version is written";
    }

    TestSupport::TempFolder tmp;
    fs::path data, www;
    std::unique_ptr<TestSupport::StaticServer> server;
    UpgradeFiles files;
};

TEST_F(PackageJob, AddsDeletesAndPatchesThenWritesTheVersion) {
    std::string sha = MakePackage();
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    ExpectApplied();
    EXPECT_FLOAT_EQ(files.Progress(), 1.0f);
    EXPECT_EQ(files.UpgradeInfo(), "Initializing");
}

TEST_F(PackageJob, ACutDownloadResumesWithARangeAndAStaleOneStartsAgain) {
    std::string sha = MakePackage();
    std::string whole = Read(www / "res-101.zip");
    WriteFile(data / "Cache/res-101.zip", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    ExpectApplied();
    EXPECT_NE(server->log().find("\" 206 "), std::string::npos) << server->log();
    // A complete archive left behind: the range lies beyond its end, 416, and it comes again.
    WriteFile(data / "res_version.txt", "100");
    WriteFile(data / "Cache/res-101.zip", whole);
    WriteFile(data / "BundleAssets/big", Big(0));
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    EXPECT_NE(server->log().find("\" 416 "), std::string::npos);
    ExpectApplied();
}

// The frame-driven form against the same server: fresh, continued with a range, already
// complete (416), missing, not http, nobody listening, and a server that never answers.
TEST_F(PackageJob, TheFrameDrivenDownloadResumesAndReportsEachFailure) {
    MakePackage();
    const std::string whole = Read(www / "res-101.zip");
    const fs::path folder = tmp.path() / "dl";
    fs::create_directories(folder);
    auto run = [&](const std::string& url, bool isCont) {
        WebDownload d;
        d.VX_download(url, folder.string(), false);
        RunToEnd(d.VX_BeginDownLoad(nullptr, isCont));
        return std::make_pair(d.VX_GetRetCode(), d.VX_GetErrMsg());
    };
    const std::string url = server->url() + "/res-101.zip";
    EXPECT_EQ(run(url, false), std::make_pair(0, std::string()));
    EXPECT_EQ(Read(folder / "res-101.zip"), whole);
    WriteFile(folder / "res-101.zip", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(run(url, true).first, 0);
    EXPECT_EQ(Read(folder / "res-101.zip"), whole);
    EXPECT_NE(server->log().find("\" 206 "), std::string::npos);
    EXPECT_EQ(run(url, true).first, 416) << "complete already";
    EXPECT_EQ(Read(folder / "res-101.zip"), whole);
    EXPECT_EQ(run(server->url() + "/none.zip", false).first, 404);
    EXPECT_EQ(
        run("ftp://127.0.0.1/x.zip", false),
        std::make_pair(WebDownload::RET_BAD_REQUEST, std::string("create web request error ftp://127.0.0.1/x.zip")));

    // A port nobody listens on, then one that takes the connection and never answers.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string silent = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x.zip";
    EXPECT_EQ(run(silent, false).first, WebDownload::RET_NO_ANSWER) << "bound, not listening";
    ASSERT_EQ(::listen(s, 4), 0);
    EXPECT_EQ(run(silent, false), std::make_pair(401, std::string("Wait Response Time Out")));
    // A downloader dropped while its routine waits: the routine ends without touching it.
    auto gone = std::make_unique<WebDownload>();
    gone->VX_download(silent, folder.string(), false);
    Pellor::RoutineId id = Pellor::Routines::Start(nullptr, gone->VX_BeginDownLoad(nullptr, false));
    for (int i = 0; i < 40; ++i) Pellor::Engine::Get().Frame(1.0f / 60);
    gone.reset();
    for (int i = 0; i < 120 && Pellor::Routines::IsRunning(id); ++i) Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_FALSE(Pellor::Routines::IsRunning(id));
    ::close(s);
}

TEST_F(PackageJob, AnArchiveThatDoesNotMatchItsHashIsDeletedAndFails) {
    MakePackage();
    EXPECT_EQ(files.VX_thread_updatefile({Package("sha256:" + std::string(64, '0'))}), UpgradeFiles::RET_HASH_MISMATCH);
    EXPECT_FALSE(fs::exists(data / "Cache/res-101.zip"));
    EXPECT_EQ(Read(data / "res_version.txt"), "100");
    EXPECT_EQ(Read(data / "Runtimes/Lua/old.lua"), "old");
    // Any other third field is not a hash and is ignored.
    EXPECT_EQ(files.VX_thread_updatefile({Package("ucode")}), 0);
    ExpectApplied();
}

TEST_F(PackageJob, FailuresKeepTheInstalledVersion) {
    MakePackage();
    UpgradeFileInfo missing = Package("");
    missing.url = server->url() + "/none.zip";
    EXPECT_EQ(files.VX_thread_updatefile({missing}), 404);
    UpgradeFileInfo down = Package("");
    down.url = "http://127.0.0.1:" + std::to_string(TestSupport::FreeLoopbackPort()) + "/res-101.zip";
    EXPECT_EQ(files.VX_thread_updatefile({down}), WebDownload::RET_NO_ANSWER);
}

// A list that can never apply (a file to patch that is not there, a payload the archive
// lacks, a patch for another file) leaves no record to replay: the next start asks the server
// again, and a mended package it then offers is applied.
TEST_F(PackageJob, AListThatCannotApplyIsDroppedAndTheMendedPackageIsFetched) {
    for (std::string line : {"", "M\tRuntimes#Lua#keep.lua.patch\n", "M\tRuntimes#Lua#gone.lua.patch\n"}) {
        WriteFile(data / "res_version.txt", "100");
        WriteFile(data / "BundleAssets/big", Big(0));
        WriteFile(data / "Runtimes/Lua/old.lua", "old");
        WriteFile(data / "Runtimes/Lua/gone.lua", "gone");
        if (line.empty()) fs::remove(data / "BundleAssets/big");  // the file to patch is missing
        MakePackage(line);
        if (line.find("keep") != std::string::npos)  // a patch made for another file
            MakeZip(www / "res-101.zip",
                    {{"res_version.txt", "101\n" + line}, {"Runtimes#Lua#keep.lua.patch", Read(tmp.path() / "p")}});
        EXPECT_EQ(files.VX_thread_updatefile({Package("")}), UpgradeFiles::RET_APPLY_FAILED) << line;
        EXPECT_EQ(Read(data / "res_version.txt"), "100") << line;
        EXPECT_FALSE(files.VX_HasPending()) << line;
        EXPECT_FALSE(fs::exists(data / "Cache/res-101.zip")) << line;
    }
    // The server mends the package; the next attempt downloads it and applies it.
    WriteFile(data / "BundleAssets/big", Big(0));
    fs::remove(data / "Runtimes/Lua/gone.lua");
    std::string sha = MakePackage();
    const size_t before = server->log().size();
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    EXPECT_NE(server->log().substr(before).find("GET /res-101.zip"), std::string::npos);
    ExpectApplied();
}

TEST_F(PackageJob, APackageCutOffWhileBeingAppliedIsFinishedFromItsArchive) {
    std::string sha = MakePackage();
    // As a kill leaves it: the archive, the record, and part of the list applied.
    fs::copy_file(www / "res-101.zip", (fs::create_directories(data / "Cache"), data / "Cache/res-101.zip"));
    WriteFile(data / "Cache/pending.txt", "res-101.zip\n");
    WriteFile(data / "Runtimes/Lua/main.lua", "print('new')");
    fs::remove(data / "Runtimes/Lua/old.lua");
    WriteFile(data / "BundleAssets/big", Big(1));  // patched already
    ASSERT_TRUE(files.VX_HasPending());
    EXPECT_EQ(files.VX_thread_finishpending(), 0);
    ExpectApplied();
    EXPECT_FALSE(files.VX_HasPending());
}

// A list that stops on a write error keeps its archive and its record, which holds the
// package line's version; finishing it at the next start writes that version, while the
// list's first line (here 999) is only logged.
TEST_F(PackageJob, FinishingAPackageWritesItsLinesVersionNotItsListsFirstLine) {
    MakePackage();  // its patch, for the list below
    // The added file cannot take the place of a folder that is not empty: a write error.
    WriteFile(data / "Runtimes/Lua/busy/inside", "x");
    MakeZip(www / "res-101.zip", {{"res_version.txt",
                                   "999\nA\tRuntimes#Lua#main.lua\nD\tRuntimes#Lua#old.lua\n"
                                   "M\tBundleAssets#big.patch\nA\tRuntimes#Lua#busy\n"},
                                  {"Runtimes#Lua#main.lua", "print('new')"},
                                  {"BundleAssets#big.patch", Read(tmp.path() / "p")},
                                  {"Runtimes#Lua#busy", "now a file"}});
    EXPECT_EQ(files.VX_thread_updatefile({Package("")}), UpgradeFiles::RET_APPLY_FAILED);
    ASSERT_TRUE(files.VX_HasPending());
    EXPECT_EQ(Read(data / "Cache/pending.txt"), "res-101.zip\n101\n");
    EXPECT_EQ(Read(data / "res_version.txt"), "100");
    fs::remove_all(data / "Runtimes/Lua/busy");  // the next start, the folder gone
    EXPECT_EQ(files.VX_thread_finishpending(), 0);
    EXPECT_EQ(Read(data / "Runtimes/Lua/busy"), "now a file");
    ExpectApplied();
}

// A download resumed after a kill asks for the rest only if the file is still the one it
// began: when the server has replaced it meanwhile, the whole new file comes, not a splice.
TEST_F(PackageJob, AResumedDownloadOfAReplacedPackageGetsTheNewOneWhole) {
    MakePackage();
    {
        WebDownload first;  // the first response, whose validator the partial file keeps
        first.VX_download(server->url() + "/res-101.zip", (data / "Cache").string(), false);
        fs::create_directories(data / "Cache");
        ASSERT_EQ(first.VX_SyncDownLoad(false), 0);
    }
    std::string old = Read(data / "Cache/res-101.zip");
    WriteFile(data / "Cache/res-101.zip", old.substr(0, old.size() / 2));  // as a kill leaves it
    // The server's package is replaced by another of the same version.
    std::string sha = MakePackage("D\tRuntimes#Lua#nothing.lua\n");
    fs::last_write_time(www / "res-101.zip", fs::last_write_time(www / "res-101.zip") + std::chrono::hours(1));
    const size_t before = server->log().size();
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    ExpectApplied();
    std::string log = server->log().substr(before);
    size_t at = log.find("range=\"bytes=");
    ASSERT_NE(at, std::string::npos) << "the resume asked for the rest: " << log;
    std::string resumed = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ(resumed.find("if_range=\"-\""), std::string::npos) << "with If-Range: " << resumed;
    EXPECT_NE(log.find("\" 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find("\" 206 "), std::string::npos) << log;
    // Unchanged on the server, the same resume is a range.
    std::string whole = Read(www / "res-101.zip");
    WriteFile(data / "res_version.txt", "100");
    WriteFile(data / "BundleAssets/big", Big(0));
    WriteFile(data / "Runtimes/Lua/old.lua", "old");
    {
        WebDownload first;
        first.VX_download(server->url() + "/res-101.zip", (data / "Cache").string(), false);
        fs::create_directories(data / "Cache");
        ASSERT_EQ(first.VX_SyncDownLoad(false), 0);
    }
    WriteFile(data / "Cache/res-101.zip", whole.substr(0, whole.size() / 2));
    const size_t again = server->log().size();
    EXPECT_EQ(files.VX_thread_updatefile({Package(sha)}), 0);
    EXPECT_NE(server->log().substr(again).find("\" 206 "), std::string::npos) << server->log().substr(again);
    ExpectApplied();
}

TEST_F(PackageJob, AHostileListTouchesNothing) {
    for (std::string line : {"A\t..#..#escape\n", "A\t#tmp#escape\n", "D\t..#keep\n"}) {
        MakePackage(line);
        EXPECT_EQ(files.VX_thread_updatefile({Package("")}), UpgradeFiles::RET_LIST_UNREADABLE) << line;
        EXPECT_EQ(Read(data / "Runtimes/Lua/old.lua"), "old") << "refused before anything is applied";
        EXPECT_EQ(Read(data / "res_version.txt"), "100");
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "escape"));
}

// With the server down the check asks through the dialog hook: OK checks again, Cancel goes
// on with the installed resources and ends the check.
TEST(UpgradeCheck, WithTheServerDownRetryAsksAgainAndCancelGoesOn) {
    TestSupport::TempFolder tmp;
    const std::string down = "http://127.0.0.1:" + std::to_string(TestSupport::FreeLoopbackPort());
    WriteFile(tmp.path() / "shipped/settings.ini",
              "[APP]\nASSET_VERSION=0\n[NETWORK]\nURL_ASSET_UPGRADE=" + down + "\n");
    GlobalPath::Configure((tmp.path() / "app").string(), (tmp.path() / "shipped").string(),
                          (tmp.path() / "data").string(), (tmp.path() / "cache").string());
    RunToEnd(GlobalSettings::VX_InitGameConfigs());
    UpgradeSystem* system = UpgradeSystem::VX_GetInstance();
    UpgradeFiles::VX_ClearAbort();  // a job object of an earlier test stopped its jobs
    int shown = 0;
    UpgradeSystem::s_DialogPresenter = [&](const UpgradeDialog& d) {
        ++shown;
        EXPECT_TRUE(d.twoButtons);
        EXPECT_EQ(d.content, "Failed to update, please check your network connection");
        EXPECT_EQ(d.cancelText, "Cancel");
    };
    Pellor::RoutineId id = Pellor::Routines::Start(nullptr, system->VX_CheckUpgrade());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto frameUntil = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            Pellor::Engine::Get().Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    frameUntil([&] { return system->VX_PendingDialog().has_value(); });
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(system->VX_AnswerDialog(true));  // OK: the whole check again
    frameUntil([&] { return system->VX_PendingDialog().has_value(); });
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(Pellor::Routines::IsRunning(id));
    EXPECT_TRUE(system->VX_AnswerDialog(false));  // Cancel: start-up goes on
    frameUntil([&] { return !Pellor::Routines::IsRunning(id); });
    EXPECT_FALSE(Pellor::Routines::IsRunning(id));
    EXPECT_FALSE(system->VX_AnswerDialog(true)) << "nothing waits any more";
    UpgradeSystem::s_DialogPresenter = nullptr;
}
