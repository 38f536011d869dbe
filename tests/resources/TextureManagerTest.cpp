/*
 * Tests loading textures from raw bytes, local files, packages and the web, with results shared by
 * name through the reference cache. A web request tries memory first, then the file in the texture
 * folder, and only then downloads; requests for the same key wait together. Callbacks get the
 * texture, or null on failure. A handle of 0 means that nothing is left running, either because
 * the answer was given at once or because the request was refused. Asynchronous results arrive
 * only while frames are run, so the tests pump them with FramesUntil.
 */
#include "resources/TextureManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ResourceFixture.h"
#include "engine/render/Texture.h"
#include "resources/RefObjectManager.h"
#include "support/FolderHttpServer.h"

namespace Varnix {
namespace {

namespace fs = std::filesystem;
using Support::ErrorText;

// Gives an encoded picture of one colour. The tests recognise their pictures by size, so each test
// picks its own width.
std::vector<uint8_t> Png(int w, int h) {
    Pellor::Texture2D t(w, h);
    t.Fill(Pellor::Color32(10, 200, 30, 255));
    return t.EncodeToPNG();
}

class TextureManagerTest : public Support::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        RefObjectManager::VX_GetInstance()->VX_OnReset();
        // Downloaded files outlive the memory cache, so one left by an earlier test would answer a
        // request without any download.
        fs::remove_all(GlobalPath::TexturePath());
        Debugger::IsActive = true;  // the download lines are plain log lines
    }
    void TearDown() override {
        RefObjectManager::VX_GetInstance()->VX_OnReset();
        ResourceTest::TearDown();
    }
    // Counts all plain log lines as downloads. This holds only because the base SetUp empties the
    // log and IsActive is switched on after it.
    static int Downloads() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount("Log"); }
    // Frames until `done` holds (or 10 s pass).
    template <typename F>
    static bool FramesUntil(F done) {
        // The limit is real time, not game time, so a callback that does not come fails the test
        // instead of hanging it. The short sleep leaves time for work outside the frame loop.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pellor::Engine::Get().Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    TestSupport::TempFolder site;
};

TEST_F(TextureManagerTest, BytesAndFilesDecodeUnderTheirNamesAndNonPicturesGiveNull) {
    TextureManager* m = TextureManager::VX_GetInstance();
    std::vector<uint8_t> png = Png(3, 2);
    // An empty name makes the manager build one from the byte count, as the next check spells out.
    auto tex = m->VX_LoadTextureBytes(png, "");
    ASSERT_NE(tex, nullptr);
    std::string name = "tex_byte_" + std::to_string(png.size());
    EXPECT_EQ(tex->name(), name);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->filterMode(), Pellor::FilterMode::Point);
    EXPECT_EQ(RefObjectManager::VX_GetInstance()->RefcountOf(name), 0);  // registered, not held
    EXPECT_EQ(m->VX_LoadTexture(name), tex);                             // the cache is the first lookup

    // These bytes are no picture format. The decode fails with an error naming the texture, and
    // the -1 below shows that nothing was registered.
    std::vector<uint8_t> junk(1024, 'x');
    EXPECT_EQ(m->VX_LoadTextureBytes(junk, ""), nullptr);
    EXPECT_NE(ErrorText().find("tex_byte_1024"), std::string::npos);
    EXPECT_EQ(RefObjectManager::VX_GetInstance()->RefcountOf("tex_byte_1024"), -1);

    // Only the last extension is cut off, so "hero.icon.png" gives the name "hero.icon".
    TestSupport::WriteFile(site.path() / "hero.icon.png", std::string(png.begin(), png.end()));
    auto local = m->VX_LoadTextureLocal((site.path() / "hero.icon.png").string());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->name(), "hero.icon");
    EXPECT_EQ(m->VX_LoadTextureLocal((site.path() / "none.png").string()), nullptr);
    EXPECT_EQ(m->VX_LoadTextureLocal(site.path().string()), nullptr);  // a folder
}

TEST_F(TextureManagerTest, PackageTexturesLoadDecodedAndOtherAssetsGiveNull) {
    Pellor::PackageWriter w("icons");
    w.AddAsset("icons@sword", Pellor::AssetKind::Texture, Png(4, 4));
    // Marked as a texture but not decodable, so it passes the kind check and fails in the decoder.
    // The "icons" template fails earlier, by its kind.
    w.AddAsset("icons@broken", Pellor::AssetKind::Texture, std::vector<uint8_t>(64, 7));
    std::string json = R"({"name": "icons"})";
    w.AddAsset("icons", Pellor::AssetKind::Template, std::vector<uint8_t>(json.begin(), json.end()));
    WriteScrambled("icons", w.Build());
    Manifest({{"icons", {}}});
    Start();
    TextureManager* m = TextureManager::VX_GetInstance();
    auto sword = m->VX_LoadTexture("icons@sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->width(), 4);
    EXPECT_EQ(m->VX_LoadTexture("icons"), nullptr);  // a template
    EXPECT_EQ(m->VX_LoadTexture("icons@broken"), nullptr);
    EXPECT_NE(ErrorText().find("icons@broken"), std::string::npos);

    std::vector<std::shared_ptr<Pellor::Texture2D>> got;
    int handle = m->VX_LoadTextureAsync("icons@sword", [&](auto t) { got.push_back(t); });
    // A handle other than 0 shows that the direct load above did not put the texture in the
    // reference cache; this asynchronous load does, with a count of 0.
    EXPECT_NE(handle, 0);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], sword);
    EXPECT_EQ(RefObjectManager::VX_GetInstance()->RefcountOf("icons@sword"), 0);
    // Now cached: at once, with handle 0.
    EXPECT_EQ(m->VX_LoadTextureAsync("icons@sword", [&](auto t) { got.push_back(t); }), 0);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(m->VX_LoadTextureAsync("icons@sword", nullptr), 0);
    // A failed load still calls back, with null, so a caller that waits is not left waiting.
    m->VX_LoadTextureAsync("icons", [&](auto t) { got.push_back(t); });
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[2], nullptr);
}

TEST_F(TextureManagerTest, AWebTextureDownloadsOnceIntoTheFolderAndShowsAgainAfterARestartWithTheServerOff) {
    std::vector<uint8_t> png = Png(5, 3);
    TestSupport::WriteFile(site.path() / "banner.png", std::string(png.begin(), png.end()));
    TestSupport::FolderHttpServer server(site.path().string());
    // Port 0 means that the server could not listen, which says nothing about the manager, so the
    // test is skipped rather than failed.
    if (server.port() == 0) GTEST_SKIP() << "no loopback port for the test server";
    TextureManager* m = TextureManager::VX_GetInstance();
    std::string url = server.Url("/banner.png");
    // The number records which request was answered, so the order of the callbacks can be checked.
    std::vector<std::pair<int, std::shared_ptr<Pellor::Texture2D>>> got;
    // Two requests before the first download ends (the server holds its answers a while, so
    // that a busy machine cannot end one in between): two downloads, one shared wait list.
    server.SetDelay(std::chrono::milliseconds(1000));
    EXPECT_NE(m->VX_LoadTextureFromCacheOrDownload(url, [&](auto t) { got.emplace_back(1, t); }), 0);
    EXPECT_NE(m->VX_LoadTextureFromCacheOrDownload(url, [&](auto t) { got.emplace_back(2, t); }), 0);
    // The key is the last part of the address without its extension, and both requests wait under
    // it.
    EXPECT_EQ(m->PendingCount("banner"), 2);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
    // The first download to finish answers both requests, in the order they were made and with the
    // same texture object.
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 2);
    ASSERT_NE(got[0].second, nullptr) << ErrorText();
    EXPECT_EQ(got[0].second, got[1].second);
    EXPECT_EQ(got[0].second->width(), 5);
    EXPECT_TRUE(fs::exists(GlobalPath::TexturePath() + "banner"));  // the folder was made
    EXPECT_FALSE(fs::exists(GlobalPath::TexturePath() + "banner.tmp"));
    // The second download ends too, and adds no count to the entry already cached.
    Pellor::Engine::Get().Frame(1.0f / 60);
    ASSERT_TRUE(FramesUntil([&] { return Downloads() == 2 && !Pellor::Routines::IsRunning(0); }));
    // The log line may come before the second download is fully handled, so some more frames run
    // before the count is read.
    for (int i = 0; i < 30; ++i) Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(RefObjectManager::VX_GetInstance()->RefcountOf("banner"), 0);

    // Cached: at once, no download.
    EXPECT_EQ(m->VX_LoadTextureFromCacheOrDownload(url, [&](auto t) { got.emplace_back(3, t); }), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].second, got[0].second);

    // A restart: nothing in memory, the server gone; the file serves the request.
    server.Stop();
    // With memory emptied and the server stopped, only the file on disk can answer. The 0 returned
    // below shows that it is read within the call itself.
    RefObjectManager::VX_GetInstance()->VX_OnReset();
    EXPECT_EQ(m->VX_LoadTextureFromCacheOrDownload(url, [&](auto t) { got.emplace_back(4, t); }), 0);
    ASSERT_EQ(got.size(), 4u);
    ASSERT_NE(got[3].second, nullptr);
    EXPECT_EQ(got[3].second->width(), 5);
    EXPECT_EQ(Downloads(), 2);
}

TEST_F(TextureManagerTest, ADownloadThatIsNoPictureOrFailsGivesNullAndKeepsNothing) {
    // The server delivers this page without trouble, so the failure comes from decoding it. The
    // missing file fails in the transfer instead, hence the two error texts.
    TestSupport::WriteFile(site.path() / "page.png", "<html>not found</html>");
    TestSupport::FolderHttpServer server(site.path().string());
    if (server.port() == 0) GTEST_SKIP() << "no loopback port for the test server";
    TextureManager* m = TextureManager::VX_GetInstance();
    struct Case {
        const char* path;
        const char* key;
        const char* error;
    } cases[] = {
        {"/page.png", "page", "is not a picture"},
        {"/missing.png", "missing", "ILoadTextureFormWeb Error:"},
    };
    for (const Case& c : cases) {
        bool called = false;
        // Starts as a real object, so finding null later proves that the callback passed null.
        std::shared_ptr<Pellor::Texture2D> tex = std::make_shared<Pellor::Texture2D>();
        m->VX_LoadTextureFromCacheOrDownload(server.Url(c.path), [&](auto t) {
            called = true;
            tex = t;
        });
        ASSERT_TRUE(FramesUntil([&] { return called; })) << c.path;
        EXPECT_EQ(tex, nullptr) << c.path;
        // A kept file would be used for the next request of the same key, so a bad answer must not
        // reach the folder.
        EXPECT_FALSE(fs::exists(GlobalPath::TexturePath() + c.key)) << c.path;
        EXPECT_EQ(RefObjectManager::VX_GetInstance()->RefcountOf(c.key), -1) << c.path;
        EXPECT_NE(ErrorText().find(c.error), std::string::npos) << c.path << ErrorText();
    }
}

TEST_F(TextureManagerTest, KeysMapsAndMissingCallbacks) {
    TextureManager* m = TextureManager::VX_GetInstance();
    struct Key {
        const char* url;
        const char* key;
    } keys[] = {
        {"http://h/a/b/hero.v2.png", "hero.v2"},
        {"http://h/a/icon", "icon"},
        {"http://h/a/", ""},
        {"http://h/a/.png", ""},
        {"http://h/a/..", ""},
        {"http://h/a/...", ""},
        {"http://h/a/.", ""},
    };
    // The key is the last path part without its last extension: "hero.v2.png" gives "hero.v2".
    // Names made only of dots give an empty key, since they could point to a folder instead of a
    // file.
    for (const Key& k : keys) EXPECT_EQ(TextureManager::VX_WebKey(k.url), k.key) << k.url;
    bool called = false;
    // An empty key is refused: the call returns 0 and the callback is not called, unlike a failed
    // download, which calls back with null.
    EXPECT_EQ(m->VX_LoadTextureFromCacheOrDownload("http://127.0.0.1:9/..", [&](auto) { called = true; }), 0);
    // Without a callback nobody waits for the result, so no request is queued, as the pending
    // count of 0 shows.
    EXPECT_EQ(m->VX_LoadTextureFromCacheOrDownload("http://127.0.0.1:9/x.png", nullptr), 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(m->PendingCount("x"), 0);

    // A mapped key never downloads: the mapped name's file, or null.
    m->VX_AddMapWebToLocal("avatar", "avatar_local");
    std::vector<std::shared_ptr<Pellor::Texture2D>> got;
    EXPECT_EQ(m->VX_LoadTextureFromCacheOrDownload("http://127.0.0.1:9/avatar.png", [&](auto t) { got.push_back(t); }),
              0);
    // The mapped file does not exist yet, so the callback comes at once with null.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);
    std::vector<uint8_t> png = Png(2, 2);
    // Files in the texture folder are named by the bare key, without an extension.
    TestSupport::WriteFile(fs::path(GlobalPath::TexturePath()) / "avatar_local", std::string(png.begin(), png.end()));
    // The same request now succeeds, so the earlier null was not remembered.
    m->VX_LoadTextureFromCacheOrDownload("http://127.0.0.1:9/avatar.png", [&](auto t) { got.push_back(t); });
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->width(), 2);
    m->VX_RemoveMapWebToLocal("avatar");
    // The mapping is already gone, and removing it again must do nothing.
    m->VX_RemoveMapWebToLocal("avatar");
}

}  // namespace
}  // namespace Varnix
