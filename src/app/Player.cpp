#include "app/Player.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/BuiltinScene.h"
#include "app/DeviceCommands.h"
#include "app/FrameworkClasses.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/time/GTime.h"
#include "engine/EngineClasses.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/Package.h"
#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/object/PendingWork.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Graphic.h"
#include "engine/web/Http.h"

namespace fs = std::filesystem;

namespace Varnix::App {

namespace {
// The random generator's seed in the stepped player.
constexpr int32_t kSteppedSeed = 20211;
std::atomic<bool> g_Signalled{false};
void OnSignal(int) { g_Signalled = true; }

// Every recorded log line goes to standard error.
class StderrWriter : public IWriter {
public:
    void VX_Write(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    void VX_Close() override {}
};

// Device commands from a file or from standard input, read without blocking.
class CommandSource {
public:
    bool Open(const std::string& input, std::string& error) {
        if (input.empty()) return true;
        m_IsFile = input != "-";
        if (m_IsFile) {
            m_Fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        } else {
            m_Fd = STDIN_FILENO;
            ::fcntl(m_Fd, F_SETFL, ::fcntl(m_Fd, F_GETFL) | O_NONBLOCK);
        }
        if (m_Fd < 0) {
            error = "cannot open the input file " + input;
            return false;
        }
        return true;
    }
    ~CommandSource() {
        if (m_IsFile && m_Fd >= 0) ::close(m_Fd);
    }
    bool isFile() const { return m_IsFile; }
    // The next whole line, if one is there now.
    bool NextLine(std::string& line) {
        for (;;) {
            size_t nl = m_Pending.find('\n');
            if (nl != std::string::npos) {
                line = m_Pending.substr(0, nl);
                m_Pending.erase(0, nl + 1);
                return true;
            }
            if (m_Fd < 0 || m_Eof) {
                if (m_Pending.empty()) return false;
                line.swap(m_Pending);  // a last line without its line break
                m_Pending.clear();
                return true;
            }
            char buf[4096];
            ssize_t n = ::read(m_Fd, buf, sizeof buf);
            if (n > 0) {
                m_Pending.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) m_Eof = true;
            if (n < 0 && errno != EINTR) return false;  // nothing more for now
        }
    }

private:
    int m_Fd = -1;
    bool m_IsFile = false;
    bool m_Eof = false;
    std::string m_Pending;
};

std::string DefaultDataFolder(const std::string& app) {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        base = ".";
    // Named by the folder's last part for the reader, and keyed by its whole path: two games
    // packed to x/app and y/app must not play each other's install.
    std::string path = fs::absolute(app).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string name = fs::path(path).filename().string();
    if (name.empty()) name = "root";
    uint64_t key = 14695981039346656037ull;  // FNV-1a over the path's bytes
    for (unsigned char c : path) key = (key ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return base + "/varnix/" + name + "-" + std::string(hex, 12);
}

// A project folder (what `varnix pack` reads) rather than the application folder it writes.
bool IsProjectFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.ini", ec) || fs::is_regular_file(dir / "Runtimes" / "Main.lua", ec);
}

struct Run {
    const PlayerOptions& opt;
    CommandSource input;
    int waitFrames = 0;
    bool quit = false;
    int status = 0;
    std::vector<DeviceCommand> tapEnds;  // taps end on the frame after they begin

    void Execute(const DeviceCommand& c) {
        using K = DeviceCommand::Kind;
        GameMain* main = GameMain::Instance();
        switch (c.kind) {
            case K::Touch:
                Pellor::Device::TouchEvent(c.id, static_cast<Pellor::TouchPhase>(c.phase), c.position);
                break;
            case K::Tap:
                Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Began, c.position);
                tapEnds.push_back(c);
                break;
            case K::Key:
                Pellor::Device::PressKey(c.text);
                break;
            case K::Text:
                Pellor::Device::TypeText(c.text);
                break;
            case K::Gyro:
                Pellor::Device::SetGyro(c.gyro);
                break;
            case K::Pause:
                if (main) main->OnApplicationPause(c.id != 0);
                break;
            case K::Native:
                Pellor::Device::PostNativeMessage(c.text);
                break;
            case K::Screenshot:
                // Taken at the end of this frame, after everything has drawn.
                Pellor::Graphics::CaptureScreenshot(c.text);
                break;
            case K::Wait:
                waitFrames = c.id;
                break;
            case K::Quit:
                quit = true;
                status = c.id;
                break;
        }
    }

    void Line(const std::string& line, bool fromFile) {
        std::string error;
        auto c = ParseDeviceCommand(line, error);
        if (!error.empty()) {
            Debugger::VX_Error("device command \"" + line + "\": " + error);
            return;
        }
        if (!c) return;
        if (c->kind == DeviceCommand::Kind::Wait && !fromFile) {
            Debugger::VX_Error("device command \"wait\" is for input files only");
            return;
        }
        Execute(*c);
    }

    // Commands given since the last frame act on this one.
    void Commands() {
        if (quit) return;
        for (const DeviceCommand& t : tapEnds) Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Ended, t.position);
        tapEnds.clear();
        std::string line;
        while (!quit && waitFrames == 0 && input.NextLine(line)) Line(line, input.isFile());
        if (waitFrames > 0) --waitFrames;
        for (const std::string& s : Pellor::Device::TakeSentCommands()) Line(s, false);
    }
};
}  // namespace

int RunPlayer(const PlayerOptions& opt) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!fs::is_directory(opt.app)) {
        std::fprintf(stderr, "varnix run: %s: no such application folder\n", opt.app.c_str());
        return 2;
    }
    // Every application folder has its shipped settings; without them the start-up could only
    // fail to install, and headless it would wait on that for ever.
    if (std::error_code ec; !fs::is_directory(fs::path(opt.app) / "shipped", ec)) {
        if (IsProjectFolder(opt.app))
            std::fprintf(stderr,
                         "varnix run: %s is a project folder, not an application folder; pack it first: "
                         "varnix pack %s -o APP, then varnix run APP\n",
                         opt.app.c_str(), opt.app.c_str());
        else
            std::fprintf(stderr,
                         "varnix run: %s is no application folder: it has no shipped/ (varnix pack PROJECT -o APP "
                         "writes one)\n",
                         opt.app.c_str());
        return 2;
    }
    std::string data = opt.data.empty() ? DefaultDataFolder(opt.app) : opt.data;
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec) {
        std::fprintf(stderr, "varnix run: cannot make the data folder %s: %s\n", data.c_str(), ec.message().c_str());
        return 1;
    }
    std::string app = fs::absolute(opt.app).lexically_normal().string();
    GlobalPath::Configure(app, app + "/shipped", fs::absolute(data).lexically_normal().string(),
                          fs::absolute(data).lexically_normal().string() + "/.cache");

    Run run{opt, {}};
    std::string error;
    if (!run.input.Open(opt.input, error)) {
        std::fprintf(stderr, "varnix run: %s\n", error.c_str());
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    // A window, unless headless; without a display, say what to do instead.
    std::string why;
    if (!opt.headless) {
        if (!Pellor::Window::Open("Varnix", opt.width, opt.height, why)) {
            std::fprintf(stderr, "varnix run: %s\n", why.c_str());
            return 1;
        }
    }
    Pellor::Graphics::SetDrawEveryFrame(!opt.headless || opt.draw);
    // The UI toolkit's frame work: pointer events, then rebuilding changed graphics.
    Pellor::EventSystem::Install();
    Pellor::CanvasUpdateRegistry::Install();
    // Sound: the default device in a window (none is no error); headless, none, or the
    // loopback mix into a file.
    Pellor::Audio::Install();
    if (!opt.headless) Pellor::Audio::OpenDevice();
    if (!opt.audioOut.empty() && !Pellor::Audio::RecordTo(opt.audioOut, why)) {
        std::fprintf(stderr, "varnix run: --audio-out: %s\n", why.c_str());
        return 1;
    }

    StderrWriter stderrWriter;
    Debugger::VX_GetInstance()->logger().VX_AddWriter(&stderrWriter);

    Pellor::Device::SetScreenSize(opt.width, opt.height);
    Pellor::Device::SetPreferencesFile(data + "/preferences.txt");
    if (!opt.nativeInfo.empty() || !opt.sdkInfo.empty())
        Pellor::Device::SetNativeInfoText(
            opt.nativeInfo.empty() ? "{VERSION_CODE=\"1\",PACKAGE_NAME=\"com.varnix.game\",SAFE_OFFSET=\"0\"}"
                                   : opt.nativeInfo,
            opt.sdkInfo.empty() ? "{SDK_ON=\"0\",APP_ID=\"0\",APP_CHECK=\"0\"}" : opt.sdkInfo);
    Pellor::Device::SetNativeReceiver([](std::string_view msg) {
        if (GameMain* m = GameMain::Instance()) m->NativeEventMsgReceive(msg);
    });
    bool paced = !opt.headless || opt.realtime;
    // Stepped, a run depends on its inputs alone: the next frame waits for the work other
    // threads do for this one, and the random generator starts from the same seed.
    bool stepped = !paced;
    Pellor::PendingWork::SetFenced(stepped);
    Pellor::Time::SetGameTicks(stepped);
    if (stepped) Pellor::Random::InitState(kSteppedSeed);

    Pellor::RegisterEngineClasses();
    RegisterFrameworkClasses();
    // The application's built-in resources (packed from the project's Builtin/) replace
    // their namesakes beside the program.
    Pellor::BuiltinResources::SetFolders({app + "/builtin", Pellor::BuiltinResources::ProgramFolder()});
    InstallFramework();
    // The UI root and cameras first: the view manager finds them as it is registered.
    BuildBuiltinScene();
    Pellor::SceneObject* root = Pellor::Scene::Get().CreateObject("Main");
    root->AddComponent<GameMain>();
    // The native side reports its SDK information unasked, at start.
    Pellor::Device::PostNativeMessage("SDK_INFO;" + Pellor::Device::SdkInfoText());

    auto frameStart = std::chrono::steady_clock::now();
    int framesAfterStart = 0;
    for (;;) {
        if (g_Signalled) break;
        if (stepped &&
            !Pellor::PendingWork::AwaitFrame(Pellor::PendingWork::kDefaultWebBudget, [] { return g_Signalled.load(); }))
            break;
        if (!Pellor::Window::PumpEvents()) break;  // the window was closed
        Pellor::Device::BeginFrame();
        run.Commands();
        Pellor::Device::DeliverNativeMessages();
        float delta = 1.0f / 60;
        if (paced) {
            auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<float>(now - frameStart).count();
            frameStart = now;
        }
        Pellor::Engine::Get().Frame(delta);
        if (run.quit) break;  // after the frame its commands acted on
        GameMain::StartState st = GameMain::startState();
        if (st == GameMain::StartState::Failed && opt.headless) {
            run.status = 1;
            break;
        }
        if (st == GameMain::StartState::Started && opt.frames >= 0 && framesAfterStart++ >= opt.frames) break;
        if (paced) {
            auto target = std::chrono::duration<double>(1.0 / std::max(GTime::FrameRate(), 1));
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::nanoseconds>(target));
        }
    }
    // Work that ends from now on no longer waits for a frame.
    Pellor::PendingWork::SetFenced(false);
    // Quit, a closed window and a signal all pause the application and then quit it.
    if (GameMain* m = GameMain::Instance()) {
        m->OnApplicationPause(true);
        m->OnApplicationQuit();
    }
    Pellor::Device::SavePreferences();
    Pellor::Scene::Get().Clear();
    if (!Pellor::Audio::Shutdown() && run.status == 0) run.status = 1;  // the recording was lost
    Pellor::Packages::Shutdown();
    Pellor::Graphics::Shutdown();
    Pellor::Web::Shutdown();
    Debugger::VX_GetInstance()->logger().VX_RemoveWriter(&stderrWriter);
    std::fflush(stdout);
    return run.status;
}

}  // namespace Varnix::App
