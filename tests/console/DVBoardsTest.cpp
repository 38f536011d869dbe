/*
 * Checks the text that the console boards make and the log writers that the system board adds. The
 * board functions are static, so the first tests compare strings for given inputs. The writer
 * tests go further: they add a writer from a target text, log through the shared Debugger and read
 * the result back from a socket or a file. Logger and writer list outlive a test, so those tests
 * compare with counts taken at their start and end with DropWriters.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/DVBoardAsset.h"
#include "console/DVBoardLua.h"
#include "console/DVBoardNetwork.h"
#include "console/DVBoardSystem.h"
#include "core/log/Debugger.h"
#include "support/TempFolder.h"

namespace Varnix {
namespace {

// The rows sit on both sides of each threshold. The asset board is white up to 10, green up to 29,
// yellow up to 100 and red from 101. The Lua board stays plain up to 33, shares the yellow and red
// limits above that, and turns the negative stamp into a rule of 109 dashes.
TEST(Boards, TrackLinesAreColouredByTheirCost) {
    struct Case {
        int stamp;
        std::string asset, lua;
    } cases[] = {
        {-5, "r | <color=white>-5</color>", std::string(109, '-')},
        {10, "r | <color=white>10</color>", "r -> cost: 10"},
        {11, "r | <color=#80FF80FF>11</color>", "r -> cost: 11"},
        {29, "r | <color=#80FF80FF>29</color>", "r -> cost: 29"},
        {30, "r | <color=yellow>30</color>", "r -> cost: 30"},
        {33, "r | <color=yellow>33</color>", "r -> cost: 33"},
        {34, "r | <color=yellow>34</color>", "<color=yellow>r   -> cost: 34</color>"},
        {100, "r | <color=yellow>100</color>", "<color=yellow>r   -> cost: 100</color>"},
        {101, "r | <color=red>101</color>", "<color=red>r   -> cost: 101</color>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DVBoardAsset::VX_TrackMsgForeach("r", c.stamp), c.asset) << c.stamp;
        EXPECT_EQ(DVBoardLua::VX_TrackMsgForeach("r", c.stamp), c.lua) << c.stamp;
    }
    // The network board returns its message as it is: the cost of 7 appears nowhere, and markup
    // already in the text survives.
    EXPECT_EQ(DVBoardNetwork::VX_TrackMsgForeach("[t] <color=cyan>x</color>", 7), "[t] <color=cyan>x</color>");
}

// Names match as a whole, so ENC_KEYS keeps its value although it begins with ENC_KEY. The mask
// has six stars whatever the length of the value, and the spaces around the equals sign go:
// "RES_BKEY = 77" becomes "RES_BKEY=******".
TEST(Boards, TheSettingsTextHidesThePackageKeys) {
    std::string text = "[APP]\nENC_KEY=1234\nRES_BKEY = 77\nENC_KEYS=5\nAPP_VERSION=1\n";
    EXPECT_EQ(DVBoardSystem::VX_MaskSecrets(text),
              "[APP]\nENC_KEY=******\nRES_BKEY=******\nENC_KEYS=5\nAPP_VERSION=1\n");
}

TEST(Boards, WithoutTheScriptHostTheLuaBoardTouchesNoInterpreter) {
    EXPECT_EQ(DVBoardLua::VX_GetLuaGInfo(), "");
    EXPECT_EQ(DVBoardLua::VX_GetLuaRefCSObject(), "");
    EXPECT_EQ(DVBoardLua::VX_GetLuaRefPellorObject(), "");
    DVBoardLua::VX_DebugEvent();  // nothing to call, nothing fails
}

// A UDP socket on the loopback address that stands in for a remote log console. It must exist
// before the writer is added, because its port is part of the target text.
struct Receiver {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    Receiver() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the system pick a free one; getsockname
        // then tells which it was.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Receiver() { close(fd); }
    std::string Next() {
        pollfd p{fd, POLLIN, 0};
        // Waits at most one second, so a datagram that does not come fails a comparison instead of
        // hanging the run.
        if (poll(&p, 1, 1000) != 1) return "<none>";
        // Larger than the biggest UDP payload, so a datagram is not cut short.
        std::string buf(70000, '\0');
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buf;
    }
};

// Takes the writers a test made back out of the logger, so later tests log to nothing.
void DropWriters() {
    for (IWriter* w : DVBoardSystem::VX_MadeWriters()) {
        // Leaves the logger first and closes second, so that no line is sent to a closed writer.
        Debugger::VX_GetInstance()->logger().VX_RemoveWriter(w);
        w->VX_Close();
    }
}

TEST(Boards, TheUdpWriterSendsItsHeaderThenEachLineAsOneDatagram) {
    Receiver r;
    size_t before = DVBoardSystem::VX_MadeWriters().size();
    DVBoardSystem::VX_AddUdpWriter("127.0.0.1:" + std::to_string(r.port));
    ASSERT_EQ(DVBoardSystem::VX_MadeWriters().size(), before + 1);
    // The header is the first datagram and has to be taken before the logged line can be read.
    std::string header = r.Next();
    EXPECT_EQ(header.rfind("\n\n\n------------------Start UPD Console:[", 0), 0u) << header;
    Debugger::VX_LogTag("Log", "over the wire");
    std::string line = r.Next();
    // The front of the line varies, so the comparison starts at the first "][".
    EXPECT_EQ(line.substr(line.find("]["), std::string::npos), "][Log]:over the wire\n") << line;
    DropWriters();
}

TEST(Boards, UdpTargetsThatAreNoAddressAndPort) {
    size_t before = DVBoardSystem::VX_MadeWriters().size();
    // A malformed target throws before a writer is made, which the unchanged count below confirms.
    EXPECT_THROW(DVBoardSystem::VX_AddUdpWriter("127.0.0.1"), std::exception) << "no port";
    EXPECT_THROW(DVBoardSystem::VX_AddUdpWriter("127.0.0.1:port"), std::exception);
    DVBoardSystem::VX_AddUdpWriter("   ");  // blank: nothing
    EXPECT_EQ(DVBoardSystem::VX_MadeWriters().size(), before);
    // A port out of range or a name rather than an address: a writer without a socket.
    int errors = Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error");
    // These two do not throw: both still count as made writers, and together they raise the Error
    // count by two.
    DVBoardSystem::VX_AddUdpWriter("127.0.0.1:70000");
    DVBoardSystem::VX_AddUdpWriter("localhost:6789");
    EXPECT_EQ(DVBoardSystem::VX_MadeWriters().size(), before + 2);
    EXPECT_EQ(Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error"), errors + 2);
    DropWriters();
}

TEST(Boards, TheFileWriterMakesItsFolderAndIgnoresABlankPath) {
    TestSupport::TempFolder tmp;
    size_t before = DVBoardSystem::VX_MadeWriters().size();
    DVBoardSystem::VX_AddFileWriter(" \t");
    EXPECT_EQ(DVBoardSystem::VX_MadeWriters().size(), before);
    // Neither "new" nor "folder" exists yet, so more than one level has to be created.
    std::string path = tmp / "new/folder/log.txt";
    DVBoardSystem::VX_AddFileWriter(path);
    ASSERT_EQ(DVBoardSystem::VX_MadeWriters().size(), before + 1);
    Debugger::VX_LogTag("Log", "into the file");
    // The writer is still open here, so a line has to reach the file by the time the log call
    // returns.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    // The file starts with the UTF-8 byte order mark, directly followed by the first line's
    // bracket.
    EXPECT_EQ(s.str().rfind("\xEF\xBB\xBF[", 0), 0u) << s.str();
    // Lines in the file end with two newlines, where the UDP writer sends one.
    EXPECT_NE(s.str().find("[Log]:into the file\n\n"), std::string::npos) << s.str();
    DropWriters();
}

}  // namespace
}  // namespace Varnix
