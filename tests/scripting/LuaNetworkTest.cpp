// The scripts' network table: buffers, the codec, packets to and from a loopback server,
// and HTTP downloads, driven from Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../engine/web/TestHttpServer.h"
#include "../network/LoopbackPeer.h"
#include "binding/ScriptState.h"
#include "core/frame/FrameHandle.h"
#include "network/NetworkSystem.h"
#include "scripting/LuaNetwork.h"

namespace fs = std::filesystem;
using namespace Varnix;

namespace {

// Drives the scripts' CNetwork table in a bare script state against local servers, a loopback peer
// for packets and a small HTTP server for transfers. Lua code starts an operation, Pump runs
// main-thread frames until a condition holds, and Eval reads the outcome back as text. Each test
// has its own script state, while the network system is shared by the process: it is started
// before the table is registered, and its connections are closed after the test.
class CNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkSystem::VX_GetInstance()->VX_Start();
        LuaNetwork::VX_Register(state.L());
    }
    void TearDown() override { NetworkSystem::VX_GetInstance()->VX_CloseAllConnection(false); }
    // Compiles the code as an expression and returns its result as text. A failure comes back as
    // text starting with "error: ", so a test can search for the message. Booleans are spelled out
    // because lua_tostring gives null for them; the expression must yield nil, a boolean, a number
    // or a string.
    std::string Eval(const std::string& code) {
        lua_State* L = state.L();
        if (luaL_loadstring(L, ("return " + code).c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string e = "error: " + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
            return e;
        }
        std::string s = lua_isnil(L, -1)       ? "nil"
                        : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                               : lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    // Frames of the main thread: the network thread's packets and HTTP completions arrive.
    void Pump(const std::function<bool()>& done, int ms = 5000) {
        // The condition is tested before each frame, so one that already holds costs no wait.
        // Running out of turns is silent; the assertion after the call reports it.
        for (int i = 0; i < ms && !done(); ++i) {
            FrameHandle::VX_OnUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    Pellor::Script::ScriptState state;
};

TEST_F(CNetwork, BuffersAndTheCodecFromScripts) {
    state.Run(R"(
        b = CNetwork.CreateBytesBuffer()
        CNetwork.writenumber(b, 300) CNetwork.writenumber(b, -5)
        CNetwork.writestring(b, "héllo") CNetwork.writeboolean(b, true)
        CNetwork.writennmber64(b, "18446744073709551615")
    )");
    // Measured before the first read, because reading uses up the bytes. "héllo" is six bytes in
    // UTF-8 plus one for its length.
    EXPECT_EQ(Eval("CNetwork.GetBytesBufferSize(b)"), "21") << "3 + 1 + 7 + 1 + 9 bytes";
    EXPECT_EQ(Eval("CNetwork.readnumber(b)"), "300");
    EXPECT_EQ(Eval("CNetwork.readnumber(b)"), "0") << "a negative number writes 0";
    EXPECT_EQ(Eval("CNetwork.readstring(b)"), "héllo");
    EXPECT_EQ(Eval("CNetwork.readboolean(b)"), "true");
    // 18446744073709551615 is 2^64 - 1, all bits set, which reads as -1 when signed. It is written
    // from a string because a double holds whole numbers exactly only up to 2^53.
    EXPECT_EQ(Eval("CNetwork.readnumber64(b)"), "-1");
    EXPECT_NE(Eval("CNetwork.writennmber64(b, 'twelve')").find("error"), std::string::npos);
    EXPECT_NE(Eval("CNetwork.readnumber(999)").find("CBytesBuffer is Null"), std::string::npos);
    // WriteBytes writes no length; ReadBytes reads one.
    state.Run(R"(
        c = CNetwork.CreateBytesBuffer()
        CNetwork.writenumber(c, 2) CNetwork.writenumber(c, 65) CNetwork.writenumber(c, 66)
        arr = CNetwork.ReadBytes(c)
        d = CNetwork.CreateBytesBuffer()
        CNetwork.WriteBytes(d, arr)
    )");
    EXPECT_EQ(Eval("CNetwork.GetBytesBufferSize(d)"), "2");
    EXPECT_EQ(Eval("type(CNetwork.ReadBytes(d))"), "number") << "65 read as a length: the one byte left";
    EXPECT_EQ(Eval("CNetwork.GetBytesBufferSize(d)"), "0");
    EXPECT_EQ(Eval("c > b and d > c"), "true") << "ids grow";
    // b's id is free again here, yet the new buffer gets a higher one, so a stale id cannot come
    // to mean another buffer.
    state.Run("CNetwork.DeleteBytesBuffer(b) e = CNetwork.CreateBytesBuffer()");
    EXPECT_EQ(Eval("e > d"), "true") << "never given twice";
}

TEST_F(CNetwork, ThreadedPacketsReachOnHandleProtocolWithTheirBodyLent) {
    for (int udp = 0; udp <= 1; ++udp) {
        SCOPED_TRACE(udp ? "over UDP" : "over TCP");
        TestSupport::LoopbackPeer server(udp == 1, false);
        int port = server.port();
        state.Run("assert(CNetwork.AddConnection('127.0.0.1', " + std::to_string(port) + ", 2000, " +
                  std::to_string(udp) + "))");
        // Connecting finishes in the background, so the packet is sent only after the connection
        // is reported.
        Pump([&] { return Eval("CNetwork.CheckConnected('127.0.0.1', " + std::to_string(port) + ")") == "true"; });
        state.Run(
            "local b = CNetwork.CreateBytesBuffer() CNetwork.writestring(b, 'login') "
            "CNetwork.SendTo('127.0.0.1', " +
            std::to_string(port) + ", 7, 11, b)");
        // The heartbeat is a bare 18-byte header; the packet is another 18-byte header and the six
        // bytes of "\x05login". The body therefore starts at byte 36.
        Pump([&] { return server.Received().size() >= 18 + 18 + 6; });
        std::string got = server.Received();
        ASSERT_GE(got.size(), 42u);
        EXPECT_EQ(got.substr(36), std::string("\x05login", 6)) << "after the heartbeat and the packet's header";
        // The server answers: id 9, retCode 0, corCode 11, a string body.
        std::string reply =
            std::string("\xC0\x07\x43\x45\x00\x00\x00\x09\x00\x00\x00\x00\x00\x0B\x00\x00\x00\x03", 18) +
            std::string("\x02ok", 3);
        // The header's last four bytes hold 3, the length of the body "\x02ok". Its explicit size
        // of 18 is needed because it contains zero bytes, which would end a plain C string.
        server.Send(reply);
        // `got` is cleared first so that the UDP round cannot pass on the result of the TCP round.
        state.Run(
            "got = nil function OnHandleProtocol(id, ret, cor, buf) got = id .. ':' .. cor .. ':' .. "
            "CNetwork.readstring(buf) lent = buf end");
        lua_getglobal(state.L(), "OnHandleProtocol");
        // Takes the function off the stack and keeps it in the registry. It is taken anew in each
        // round because the script has just redefined it, and released at the end of the round.
        int fn = luaL_ref(state.L(), LUA_REGISTRYINDEX);
        // Pump's frames bring packets to the main thread, and VX_Update then hands them to the Lua
        // function; the reply needs both steps.
        Pump([&] {
            LuaNetwork::VX_Update(state.L(), fn);
            return Eval("got") != "nil";
        });
        EXPECT_EQ(Eval("got"), "9:11:ok");
        EXPECT_NE(Eval("CNetwork.readstring(lent)").find("CBytesBuffer is Null"), std::string::npos)
            << "the body is lent for the call only";
        luaL_unref(state.L(), LUA_REGISTRYINDEX, fn);
    }
}

TEST_F(CNetwork, ThreadedDownloadsWriteByRenameAndUploadsOfMissingFilesFailAtOnce) {
    TestSupport::TestHttpServer http;
    fs::path dir = fs::temp_directory_path() / ("varnix-cnet-" + std::to_string(getpid()));
    // Neither the directory nor `sub` exists when the download starts, so finding the file shows
    // that the download creates its folders.
    fs::remove_all(dir);
    std::string file = (dir / "sub" / "hello.txt").string();
    state.Run("code = nil CNetwork.HttpDownloadTo('" + http.Url("/hello") + "', '', 5000, '" + file +
              "', function(c) code = c end)");
    Pump([&] { return Eval("code") != "nil"; });
    EXPECT_EQ(Eval("code"), "0");
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(fs::exists(file + ".part"));
    // There is no Pump after this call, so `up` is set only if the callback ran inside HttpUpload.
    state.Run("up = nil CNetwork.HttpUpload('" + http.Url("/echo") + "', '" + (dir / "none").string() +
              "', '', 5000, function(c, t) up = c end)");
    EXPECT_EQ(Eval("up"), "-301") << "before HttpUpload returns";
    fs::remove_all(dir);
}

}  // namespace
