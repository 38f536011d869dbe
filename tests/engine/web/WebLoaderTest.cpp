#include "engine/web/WebLoader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/web/Http.h"
#include "engine/web/TestHttpServer.h"
#include "support/TempFolder.h"

using namespace Pellor;
using TestSupport::TestHttpServer;

namespace {

// Polls as a routine would, but on the clock: the worker finishes on its own thread.
bool WaitDone(const WebLoader& load, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!load.IsDone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool WaitDone(const WebTransfer& t, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!t.IsDone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(WebLoader, LoadsOverHttpAndReportsEveryFailureAsAnErrorWithoutBytes) {
    TestHttpServer server;
    struct Case {
        const char* path;
        bool ok;
        const char* text;       // the bytes on success
        const char* errorPart;  // a part of the error text on failure
    };
    const Case cases[] = {
        {"/hello", true, "hello", ""},
        {"/redirect", true, "hello", ""},
        {"/missing", false, "", "404"},
        {"/loop", false, "", "redirect"},
        // A redirect off the web must not be followed.
        {"/to-file", false, "", "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto load = WebLoader::Load(server.Url(c.path));
        ASSERT_TRUE(WaitDone(*load));
        if (c.ok) {
            EXPECT_EQ(load->error(), "");
            EXPECT_EQ(load->text(), c.text);
            EXPECT_EQ(load->status(), 200);
        } else {
            EXPECT_NE(load->error().find(c.errorPart), std::string::npos) << load->error();
            EXPECT_TRUE(load->bytes().empty());
        }
    }
}

TEST(WebLoader, TimesOut) {
    TestHttpServer server;
    auto start = std::chrono::steady_clock::now();
    auto load = WebLoader::Load(server.Url("/slow"), 0.3f);
    ASSERT_TRUE(WaitDone(*load, 4));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(load->error(), "");
    EXPECT_TRUE(load->bytes().empty());
}

TEST(WebLoader, ReadsLocalFilesByPathAndFileUrl) {
    TestSupport::TempFolder tmp;
    std::string path = tmp / "my file.ini";
    TestSupport::WriteFile(path, "\xEF\xBB\xBF[APP]\nA=1\n");
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {path, true},
        {"file://" + (tmp / "my%20file.ini"), true},
        {"file://localhost" + (tmp / "my%20file.ini"), true},
        {tmp / "absent.ini", false},
        {tmp.path().string(), false},  // a folder
        {"file://" + (tmp / "bad%zz.ini"), false},
        {"file://otherhost/etc/hostname", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto load = WebLoader::Load(c.url);
        ASSERT_TRUE(WaitDone(*load));
        if (c.ok) {
            EXPECT_EQ(load->error(), "");
            EXPECT_EQ(load->bytes().size(), 13u);     // the mark is kept in the bytes
            EXPECT_EQ(load->text(), "[APP]\nA=1\n");  // and left out of the text
        } else {
            EXPECT_NE(load->error(), "");
            EXPECT_TRUE(load->bytes().empty());
        }
    }
}

TEST(WebHttp, SendsMethodHeadersBodyAndRange) {
    TestHttpServer server;
    HttpRequest get;
    get.url = server.Url("/echo");
    get.headers = {{"X-Test", "42"}};
    get.rangeFrom = 10;
    get.rangeTo = 19;
    HttpRequest post;
    post.url = server.Url("/echo");
    post.method = "POST";
    post.body = "payload";
    auto a = Web::Send(get);
    auto b = Web::Send(post);
    ASSERT_TRUE(WaitDone(*a));
    ASSERT_TRUE(WaitDone(*b));
    EXPECT_EQ(a->response().result, HttpResult::Ok);
    EXPECT_EQ(a->response().status, 200);
    EXPECT_EQ(Text(a->response().body), "GET\nrange:bytes=10-19\nx-test:42\nbody:");
    EXPECT_EQ(Text(b->response().body), "POST\nrange:\nx-test:\nbody:payload");

    // A header that holds a line break would smuggle in headers of its own.
    get.headers = {{"X-Test", "1\r\nX-Other: 2"}};
    int before = server.requestCount();
    auto c = Web::Send(get);
    ASSERT_TRUE(WaitDone(*c));
    EXPECT_EQ(c->response().result, HttpResult::Failed);
    EXPECT_EQ(server.requestCount(), before);
}

TEST(WebLoaderThreaded, ConcurrentLoadsDisposeAndShutdown) {
    TestHttpServer server;
    std::vector<std::shared_ptr<WebLoader>> loads;
    for (int i = 0; i < 12; ++i) loads.push_back(WebLoader::Load(server.Url(i % 2 ? "/hello" : "/missing")));
    for (auto& l : loads) ASSERT_TRUE(WaitDone(*l));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(loads[i]->error().empty(), i % 2 == 1) << i;

    // Disposing stops a load in flight; shutting down ends the rest, and joins.
    auto disposed = WebLoader::Load(server.Url("/slow"));
    auto pending = WebLoader::Load(server.Url("/slow"));
    disposed->Dispose();
    ASSERT_TRUE(WaitDone(*disposed, 3));
    EXPECT_NE(disposed->error(), "");
    Web::Shutdown();
    EXPECT_FALSE(Web::IsRunning());
    EXPECT_TRUE(pending->IsDone());
    EXPECT_NE(pending->error(), "");

    // The next load starts the worker again.
    auto again = WebLoader::Load(server.Url("/hello"));
    ASSERT_TRUE(WaitDone(*again));
    EXPECT_EQ(again->text(), "hello");
    Web::Shutdown();
}

// A server whose certificate no authority signed: the load must fail on the certificate.
TEST(WebLoader, RefusesAnUnverifiedCertificate) {
    if (std::system("command -v openssl >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl or python3 missing";
    TestSupport::TempFolder tmp;
    std::string cert = tmp / "cert.pem", key = tmp / "key.pem";
    std::string gen =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(gen.c_str()), 0);
    std::string script =
        "import http.server, ssl, sys\n"
        "srv = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
        "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "ctx.load_cert_chain(sys.argv[1], sys.argv[2])\n"
        "srv.socket = ctx.wrap_socket(srv.socket, server_side=True)\n"
        "print(srv.server_port, flush=True)\n"
        "while True:\n"  // until the test ends it: a loaded machine may be slow to call
        "    try: srv.handle_request()\n"
        "    except Exception: pass\n";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", 1);
        dup2(null, 2);
        close(out[0]);
        execlp("python3", "python3", "-c", script.c_str(), cert.c_str(), key.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buf[32] = {};
    ssize_t n = read(out[0], buf, sizeof buf - 1);
    close(out[0]);
    int port = n > 0 ? std::atoi(buf) : 0;
    if (port > 0) {
        // A loaded machine may refuse the first connections to a server that has just
        // started; only a load that reached it says anything about its certificate.
        std::shared_ptr<WebLoader> load;
        std::string e;
        for (int attempt = 0; attempt < 5; ++attempt) {
            load = WebLoader::Load("https://127.0.0.1:" + std::to_string(port) + "/", 10);
            EXPECT_TRUE(WaitDone(*load, 30));
            e = load->error();
            if (e.find("connect") == std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // Refused at the TLS handshake; the wording depends on where it fails.
        // Under load the server may drop the socket before the client's alert arrives.
        EXPECT_TRUE(e.find("certificate") != std::string::npos || e.find("SSL") != std::string::npos ||
                    e.find("reset") != std::string::npos)
            << e;
        EXPECT_TRUE(load->bytes().empty());
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_GT(port, 0) << "the TLS test server did not start";
}
