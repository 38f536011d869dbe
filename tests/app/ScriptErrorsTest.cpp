// Script mistakes as a game team makes them, on the real player: wherever a script raises (a
// module at its load, the entry chunk, the entry functions, a delegate, a routine's callback,
// the event and protocol handlers) the log names the interpreter's message, the file as the
// project names it with the line, and the Lua traceback; a failed "MainStart" fails start-up.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "network/NetTestSupport.h"
#include "support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A server on a free loopback port that sends one packet to whoever connects.
class OnePacketServer {
public:
    OnePacketServer() {
        m_Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_Fd, 4);
        socklen_t n = sizeof a;
        getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_Port = ntohs(a.sin_port);
        m_Thread = std::thread([this] {
            int c = accept(m_Fd, nullptr, nullptr);
            if (c < 0) return;
            std::string p = Varnix::NetTest::Packet(1002, 0, 7, "");
            (void)!write(c, p.data(), p.size());
            char buf[256];
            while (read(c, buf, sizeof buf) > 0) {
            }
            close(c);
        });
    }
    ~OnePacketServer() {
        shutdown(m_Fd, SHUT_RDWR);
        close(m_Fd);
        m_Thread.join();
    }
    int port() const { return m_Port; }

private:
    int m_Fd = -1, m_Port = 0;
    std::thread m_Thread;
};

class ScriptErrors : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-script-errors-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Packs a project of Main.lua (and modules, by their path under Runtimes/) and plays it
    // headless; the exit status, with standard error in `err`.
    int Play(const std::string& name, const std::string& main, const std::map<std::string, std::string>& modules,
             std::string& err, int frames = 30) {
        fs::path project = dir / name / "project", app = dir / name / "app";
        fs::create_directories(project / "Runtimes");
        std::ofstream(project / "settings.ini")
            << "[APP]\nAPP_VERSION=0.1.0\nASSET_VERSION=1\nINS_MODE=raw\n[DEBUG]\nCONSOLE=1\n";
        // The case's code first, so that its lines are the ones it names; the handlers it
        // leaves out after it.
        std::ofstream(project / "Runtimes/Main.lua") << main
                                                     << "\nMainStart = MainStart or function() end\n"
                                                        "OnHandleEvent = OnHandleEvent or function() end\n"
                                                        "OnHandleProtocol = OnHandleProtocol or function() end\n";
        for (const auto& [path, code] : modules) {
            fs::create_directories((project / "Runtimes" / path).parent_path());
            std::ofstream(project / "Runtimes" / path) << code;
        }
        fs::path out = dir / name / "stdout.txt", errFile = dir / name / "stderr.txt";
        EXPECT_EQ(TestSupport::RunVarnix({"pack", project.string(), "-o", app.string()}, out, errFile), 0)
            << ReadText(errFile);
        int status = TestSupport::WaitAtMost(
            TestSupport::SpawnVarnix({"run", app.string(), "--headless", "--sdk-info", "{APP_CHECK=\"1\"}", "--data",
                                      (dir / name / "data").string(), "--frames", std::to_string(frames)},
                                     out, errFile),
            120);
        err = ReadText(errFile);
        return status;
    }
    fs::path dir;
};

TEST_F(ScriptErrors, EachReportNamesTheMessageTheProjectFileWithItsLineAndTheTraceback) {
    OnePacketServer server;
    struct Case {
        std::string name;
        std::string main;
        std::map<std::string, std::string> modules;
        std::string message;  // the interpreter's message, from the file and line
        int status;
    };
    const std::string port = std::to_string(server.port());
    const std::vector<Case> cases = {
        {"module",
         "",
         {{"Lua/work/Fight.lua", "local Fight = {}\nfight_setup_fault()\nreturn Fight\n"}},
         "Load Lua Error:Runtimes/Lua/work/Fight.lua:2: attempt to call global 'fight_setup_fault' (a nil value)",
         0},
        {"main chunk",
         "local x = 1\nmain_chunk_fault()\n",
         {},
         "Runtimes/Main.lua:2: attempt to call global 'main_chunk_fault' (a nil value)",
         1},
        {"MainStart",
         "function MainStart()\n  main_start_fault()\nend\n",
         {},
         "Runtimes/Main.lua:2: attempt to call global 'main_start_fault' (a nil value)",
         1},
        {"MainUpdate",
         "function MainUpdate()\n  main_update_fault()\nend\n",
         {},
         "Runtimes/Main.lua:2: attempt to call global 'main_update_fault' (a nil value)",
         0},
        {"delegate",
         "function MainStart()\n"
         "  local root = Pellor.SceneObject.Find('UI Root').transform\n"
         "  Varnix.MotionManager.GetInstance():AddScale(root, Vector3(1, 1, 1), Vector3(1, 1, 1), 0.02, true,\n"
         "    Varnix.DelegateVoid(function()\n"
         "      delegate_fault()\n"
         "    end))\n"
         "end\n",
         {},
         "Runtimes/Main.lua:5: attempt to call global 'delegate_fault' (a nil value)",
         0},
        {"routine",
         "function MainStart()\n"
         "  Varnix.GlobalSettings.RequestCheckUpgrade(function()\n"
         "    answered = true routine_fault()\n"
         "  end)\n"
         "end\n"
         "function MainUpdate() if answered then Pellor.Device.Send('quit 0') end end\n",
         {},
         "Runtimes/Main.lua:3: attempt to call global 'routine_fault' (a nil value)",
         0},
        {"OnHandleEvent",
         "function MainStart() Pellor.Device.Send('key escape') end\n"
         "function OnHandleEvent(name)\n"
         "  if name == 'E_INPUT_ESCAPE' then event_fault() end\n"
         "end\n",
         {},
         "Runtimes/Main.lua:3: attempt to call global 'event_fault' (a nil value)",
         0},
        {"OnHandleProtocol",
         "function MainStart() CNetwork.AddConnection('127.0.0.1', " + port +
             ", 2000, 0) end\n"
             "function OnHandleProtocol(id)\n"
             "  answered = true\n"
             "  protocol_fault(id)\n"
             "end\n"
             "function MainUpdate() if answered then Pellor.Device.Send('quit 0') end end\n",
         {},
         "Runtimes/Main.lua:4: attempt to call global 'protocol_fault' (a nil value)",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        // The cases that wait for other threads quit when they have been answered.
        bool waits = c.name == "OnHandleProtocol" || c.name == "routine";
        int status = Play(c.name, c.main, c.modules, err, waits ? 100000 : 30);
        EXPECT_EQ(status, c.status) << err;
        size_t at = err.find(c.message);
        ASSERT_NE(at, std::string::npos) << err;
        size_t trace = err.find("stack traceback:", at);
        ASSERT_NE(trace, std::string::npos) << err;
        // The traceback belongs to this report: no other log line in between.
        EXPECT_EQ(err.substr(at, trace - at).find("\n["), std::string::npos) << err.substr(at, 400);
        EXPECT_EQ(err.find("script error"), std::string::npos) << err;
        if (c.name == "MainStart" || c.name == "main chunk") {
            EXPECT_NE(err.find("GameMain Start Failed"), std::string::npos) << err;
        }
    }
}

}  // namespace
