/*
 * Runs WebRequest against a local HTTP server and checks what reaches the callbacks. The queued
 * requests move only while VX_Update is called, so Passes calls it inside PumpUntil until the
 * test's condition holds. Each answer goes through the delegate made by Reports::Callback into a
 * shared vector, which the test then inspects. Several tests pump a little longer before counting,
 * so that a second report would have time to show. Uploads that cannot start and the synchronous
 * forms answer within the call itself and need no passes.
 */
#include "network/WebRequest.h"

#include <gtest/gtest.h>

#include <fstream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "core/TestSupport.h"
#include "engine/web/TestHttpServer.h"
#include "support/TempFolder.h"

namespace Varnix {
namespace {

using NetTest::PumpUntil;

// The body stays optional so that a request that failed with no body differs from one that
// succeeded with an empty body.
struct Report {
    int code;
    std::optional<std::string> body;
};

// Collects every report of the requests it made callbacks for.
struct Reports {
    // Shared, because each callback keeps its own pointer to the vector: a report that comes late
    // still has somewhere to go, even after the Reports object is gone.
    std::shared_ptr<std::vector<Report>> got = std::make_shared<std::vector<Report>>();
    DelegateResponse Callback() {
        auto into = got;
        return [into](int code, const std::optional<Bytes>& body) {
            into->push_back(
                {code, body ? std::optional<std::string>(std::string(body->begin(), body->end())) : std::nullopt});
        };
    }
    size_t size() const { return got->size(); }
    const Report& operator[](size_t i) const { return (*got)[i]; }
};

// The client driven by hand, one network pass's step at a time.
void Passes(WebRequest& web, const std::function<bool()>& done, int ms = 5000) {
    // The condition is tested after each update. If the time runs out this does not fail by
    // itself, so callers check the report count afterwards.
    PumpUntil(
        [&] {
            web.VX_Update();
            return done();
        },
        ms);
}

TEST(WebRequestTest, EachRequestReportsOnceWithItsCode) {
    TestSupport::TestHttpServer server;
    struct Case {
        std::string url, header;
        int code;
        std::optional<std::string> body;
    };
    // Only the first two cases bring a body; the redirect must end at the text of /hello. The
    // other schemes and the header with a line break inside fail as requests, while the missing
    // page fails as a response.
    const std::vector<Case> cases = {
        {server.Url("/hello"), "", WebRequestRetcode::SUCCESS, "hello"},
        {server.Url("/redirect"), "", WebRequestRetcode::SUCCESS, "hello"},
        {server.Url("/missing"), "", WebRequestRetcode::EXCEPTION_ON_RESPONSE, std::nullopt},
        {"ftp://127.0.0.1/x", "", WebRequestRetcode::EXCEPTION_ON_REQUEST, std::nullopt},
        {"file:///etc/hostname", "", WebRequestRetcode::EXCEPTION_ON_REQUEST, std::nullopt},
        {server.Url("/hello"), "Bearer x\r\nX-Injected: 1", WebRequestRetcode::EXCEPTION_ON_REQUEST, std::nullopt},
    };
    for (const Case& c : cases) {
        WebRequest web;
        Reports reports;
        web.VX_AsynGetRequest(c.url, c.header, 3000, reports.Callback());
        Passes(web, [&] { return reports.size() > 0; });
        // The wait above ends at the first report. Pumping on gives a duplicate the chance to
        // arrive before the exact count is checked.
        NetTest::PumpFor(30);
        ASSERT_EQ(reports.size(), 1u) << c.url;
        EXPECT_EQ(reports[0].code, c.code) << c.url;
        EXPECT_EQ(reports[0].body, c.body) << c.url;
    }
    EXPECT_NE(Support::TagText("Error").find("Http error<AsynRequest>:"), std::string::npos);
}

TEST(WebRequestTest, ARequestPastItsTimeOutReportsMinusOneOnce) {
    TestSupport::TestHttpServer server;
    WebRequest web;
    Reports reports;
    // The limit of 50 is meant to run out before /slow answers.
    web.VX_AsynGetRequest(server.Url("/slow"), "", 50, reports.Callback());
    Passes(web, [&] { return reports.size() > 0; });
    NetTest::PumpFor(100);
    // One more update after the time-out: the request must be gone from the client by now, or it
    // would be reported a second time.
    web.VX_Update();
    NetTest::PumpFor(30);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, WebRequestRetcode::TIME_OUT);
    EXPECT_FALSE(reports[0].body);
    EXPECT_NE(Support::TagText("Error").find("Request TimeOut: Current:"), std::string::npos);
}

TEST(WebRequestTest, QueuedRequestsStartOnePerPassAndClearSilencesEverything) {
    TestSupport::TestHttpServer server;
    WebRequest web;
    Reports reports;
    for (int i = 0; i < 10; ++i) web.VX_AsynGetRequest(server.Url("/hello"), "", 3000, reports.Callback());
    // One request leaves the queue in each pass, whatever the number running: from ten, the counts
    // are 9, 8 and 7.
    for (int i = 0; i < 3; ++i) {
        web.VX_Update();
        EXPECT_EQ(web.queuedCount(), static_cast<size_t>(9 - i));
    }
    // At this point there are started requests as well as queued ones, so the clear has to silence
    // both kinds.
    web.VX_AsynGetRequest(server.Url("/slow"), "", 3000, reports.Callback());
    web.VX_Clear();
    EXPECT_EQ(web.queuedCount(), 0u);
    EXPECT_EQ(web.runningCount(), 0u);
    NetTest::PumpFor(200);
    EXPECT_EQ(reports.size(), 0u);
}

TEST(WebRequestTest, PostsSendAsciiAndUploadsSendTheFile) {
    TestSupport::TestHttpServer server;
    TestSupport::TempFolder dir;
    WebRequest web;
    Reports reports;
    // Characters outside ASCII become one question mark for each UTF-16 unit: U+00E9 gives one,
    // U+1F600 is a surrogate pair and gives two.
    web.VX_AsynPostRequest(server.Url("/echo"), "a=\xC3\xA9&b=\xF0\x9F\x98\x80", "", 3000, reports.Callback());
    Passes(web, [&] { return reports.size() == 1; });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 0);
    EXPECT_NE(reports[0].body->find("POST\n"), std::string::npos);
    EXPECT_NE(reports[0].body->find("body:a=?&b=??"), std::string::npos) << *reports[0].body;

    std::string path = (dir.path() / "upload.bin").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the upload opens it.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02 file", 7);
    EXPECT_TRUE(web.VX_UploadFile(server.Url("/echo"), path, "token", 3000, reports.Callback()));
    Passes(web, [&] { return reports.size() == 2; });
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].code, 0);
    // The explicit length covers the 5 characters of "body:" and the 7 bytes of the file.
    EXPECT_NE(reports[1].body->find(std::string("body:\x01\x02 file", 12)), std::string::npos);

    // A missing file answers before the call returns, not through the main thread.
    EXPECT_FALSE(web.VX_UploadFile(server.Url("/echo"), (dir.path() / "none").string(), "", 3000, reports.Callback()));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].code, WebRequestRetcode::FILE_NOT_EXIST);
}

// A loopback port that nothing listens on: one the system handed out and took back.
int ClosedPort() {
    // The zeroed address asks for port 0, which lets the system choose a free one. getsockname
    // then reads the choice, and it has to be read before the socket is closed.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

TEST(WebRequestTest, APostOrUploadTheServerNeverTakesFailsAtItsStart) {
    TestSupport::TempFolder dir;
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/echo";
    WebRequest web;
    Reports reports;
    // The body goes out inside the pass that starts the request: by the pass's end the
    // refused connection is a failed start, reported at the next frame update.
    web.VX_AsynPostRequest(url, "a=1", "", 3000, reports.Callback());
    web.VX_Update();
    EXPECT_EQ(web.runningCount(), 0u) << "the failed start left nothing in flight";
    Passes(web, [&] { return reports.size() > 0; });
    NetTest::PumpFor(30);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, WebRequestRetcode::EXCEPTION_ON_REQUEST);
    EXPECT_FALSE(reports[0].body);

    // An upload tells its callback before the call returns.
    std::string path = (dir.path() / "upload.bin").string();
    std::ofstream(path, std::ios::binary) << "file";
    // The refused connection shows twice, in the false result and in the report already made when
    // the call returns.
    EXPECT_FALSE(web.VX_UploadFile(url, path, "", 3000, reports.Callback()));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].code, WebRequestRetcode::EXCEPTION_ON_REQUEST);
    NetTest::PumpFor(30);
    EXPECT_EQ(reports.size(), 2u) << "and nothing more";
    EXPECT_NE(Support::TagText("Error").find("Http error<UploadFile>:"), std::string::npos);
}

TEST(WebRequestTest, SynchronousFormsReadTheWholeBodyOrGiveNone) {
    TestSupport::TestHttpServer server;
    WebRequest web;
    EXPECT_EQ(web.VX_GetForMsg(server.Url("/hello"), 3000), "hello");
    EXPECT_NE(web.VX_PostForMsg(server.Url("/echo"), "k=v", 3000).find("body:k=v"), std::string::npos);
    // A missing page and an unsupported scheme both come back as no body, and the reason is found
    // in the error log.
    EXPECT_FALSE(web.VX_Get(server.Url("/missing"), 3000));
    EXPECT_FALSE(web.VX_Get("ftp://127.0.0.1/", 3000));
    EXPECT_NE(Support::TagText("Error").find("Http Request Error :"), std::string::npos);
}

}  // namespace
}  // namespace Varnix
