// The video player decoding a real clip onto its camera's near plane, probed by pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/BuiltinResources.h"
#include "engine/object/Log.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/TempFolder.h"
#include "support/TestVideo.h"

using namespace Pellor;

namespace {

constexpr Color32 kBlue{0, 0, 255, 255};

// Video compression does not give colours back exactly, so a channel may be off by up to 24. Alpha
// is not compared.
bool Near(Color32 a, Color32 b) {
    auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 24; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b);
}

// Gives each test a temporary builtin folder with a real clip, a broken one and a text file, and
// collects warnings and errors only, so an empty log means nothing was complained about.
class Video : public offscreen::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        // Comes before the two small files because an ofstream does not create missing folders:
        // this call has to leave Videos in place. If it fails, GoogleTest skips the test body.
        ASSERT_TRUE(TestSupport::MakeRedThenBlueVideo(tmp.path() / "builtin" / "Videos" / "clip.mp4"));
        std::ofstream(tmp.path() / "builtin" / "Videos" / "broken.mp4") << "not a video at all";
        std::ofstream(tmp.path() / "builtin" / "Videos" / "notes.txt") << "text";
        BuiltinResources::SetFolders({(tmp.path() / "builtin").string()});
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            if (k == LogKind::Error || k == LogKind::Warning) log.emplace_back(m);
        });
    }
    void TearDown() override {
        Offscreen::TearDown();
        BuiltinResources::Clear();
        // The folders are global state, so later tests in the same program get the program's own
        // folder back.
        BuiltinResources::SetFolders({BuiltinResources::ProgramFolder()});
        Log::SetHandler(nullptr);
    }
    // A camera drawing the green background and the player's camera over it, which draws
    // nothing but the video.
    VideoPlayer* MakePlayer() {
        Camera* scene = MakeCamera();
        scene->setBackgroundColor(Color{0, 1, 0, 1});
        Camera* cam = MakeCamera();
        // Clearing depth alone leaves the green that the first camera drew, and a culling mask of
        // 0 selects no layer. What this camera adds to the screen can therefore only be the video.
        cam->setClearFlags(CameraClearFlags::Depth);
        cam->setCullingMask(0);
        cam->setNearClipPlane(-1);
        cam->setFarClipPlane(1);
        cam->setDepth(16);
        auto* p = cam->sceneObject()->AddComponent<VideoPlayer>();
        p->setTargetCamera(cam);
        return p;
    }
    TestSupport::TempFolder tmp;
    std::vector<std::string> log;
};

TEST_F(Video, DecoderReadsPicturesInOrderAndRefusesGarbage) {
    std::ifstream in(tmp.path() / "builtin" / "Videos" / "clip.mp4", std::ios::binary);
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(bytes, error)) << error;
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 32);
    std::vector<Color32> px;
    // Below zero, so that a first picture at time 0 passes the strict comparison in the loop.
    double t = -1, last = -1;
    std::vector<Color32> firsts;
    int n = 0;
    while (d.NextFrame(px, t, error)) {
        EXPECT_GT(t, last);
        last = t;
        firsts.push_back(px[0]);
        ++n;
    }
    // NextFrame returns false both at the end and on a failure; the empty error tells that this
    // was the end.
    EXPECT_EQ(error, "");
    EXPECT_EQ(n, 10);
    EXPECT_TRUE(Near(firsts.front(), offscreen::kRed)) << ::testing::PrintToString(firsts.front());
    EXPECT_TRUE(Near(firsts.back(), kBlue));
    EXPECT_FALSE(d.NextFrame(px, t, error)) << "the end stays the end";

    for (std::string junk :
         {std::string(), std::string("not a video"), std::string(bytes.begin(), bytes.begin() + 200)}) {
        VideoDecoder bad;
        // The inputs are no bytes, 11 bytes of text and the first 200 bytes of the real clip,
        // which begins like a proper file but breaks off.
        std::vector<uint8_t> b(junk.begin(), junk.end());
        bool opened = bad.Open(b, error);
        // A cut file may open, but then yields no picture and no crash.
        if (opened) {
            // What matters here is that the loop ends: a decoder that kept returning true on cut
            // data would hang the test.
            while (bad.NextFrame(px, t, error)) {
            }
        } else {
            EXPECT_NE(error, "");
        }
    }
}

TEST_F(Video, ClipsComeOnlyFromVideoFilesInTheBuiltinFolders) {
    EXPECT_NE(VideoClip::LoadBuiltin("Videos/clip"), nullptr);
    EXPECT_NE(VideoClip::LoadBuiltin("Videos/clip.mp4"), nullptr);
    // The paths with ".." lead back to the real clip, so they must be refused for their form and
    // not because a file is missing. "Videos/notes" exists but only as a text file.
    for (const char* p : {"", "Videos/none", "Videos/notes", "../builtin/Videos/clip.mp4", "/etc/passwd",
                          "Videos/../../builtin/Videos/clip"})
        EXPECT_EQ(VideoClip::LoadBuiltin(p), nullptr) << p;
    // Refusals are silent. The streamed log.front() is evaluated only when the check fails, so it
    // never runs on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Video, PicturesChangeInsideTheViewportAndVanishOnStop) {
    VideoPlayer* p = MakePlayer();
    Camera* cam = p->targetCamera();
    cam->setRect({0.25f, 0.25f, 0.5f, 0.5f});  // pixels 16..48 on both sides
    p->setClip(VideoClip::LoadBuiltin("Videos/clip"));
    // Mode 5 stretches the picture over the whole viewport, so even (17, 17), one pixel from its
    // corner, must show video.
    p->setAspectRatio(5);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(Near(Drawn(32, 32), offscreen::kRed)) << ::testing::PrintToString(Pixel(32, 32));
    EXPECT_EQ(Pixel(8, 8), offscreen::kGreen) << "outside the rectangle the scene shows";
    EXPECT_EQ(Pixel(50, 32), offscreen::kGreen);
    Frames(40);  // 0.68 s: the blue half
    EXPECT_TRUE(Near(Drawn(32, 32), kBlue)) << ::testing::PrintToString(Pixel(32, 32));
    EXPECT_TRUE(Near(Pixel(17, 17), kBlue));
    // The clip has 10 pictures and turns blue in its second half; 0.68 s in, the player must have
    // reached number 6 or later.
    EXPECT_GE(p->frame(), 6);
    p->Stop();
    // Green rather than the last picture: stopping also takes the video off the camera.
    EXPECT_EQ(Drawn(32, 32), offscreen::kGreen);
    // Played again it starts from the beginning; at its end it stops by itself.
    p->Play();
    EXPECT_TRUE(Near(Drawn(32, 32), offscreen::kRed));
    // 70 frames at 60 a second are about 1.17 s, enough to run past the end of the clip.
    Frames(70);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(Drawn(32, 32), offscreen::kGreen);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Video, AspectModesPlaceThePictureInTheViewport) {
    VideoPlayer* p = MakePlayer();  // a 64 x 64 viewport, a 64 x 32 picture
    p->setClip(VideoClip::LoadBuiltin("Videos/clip"));
    p->Play();
    // The rectangles are fractions of the viewport. The picture is twice as wide as high: at full
    // width it is 0.5 high and starts at (1 - 0.5) / 2 = 0.25, while at full height it is 2 wide
    // and starts at (1 - 2) / 2 = -0.5, cut on both sides.
    struct Case {
        int mode;
        Rect rect;
    } cases[] = {
        {0, {0, 0.25f, 1, 0.5f}},  // one to one
        {1, {-0.5f, 0, 2, 1}},     // the height fills, the sides are cut
        {2, {0, 0.25f, 1, 0.5f}},  // the width fills
        {3, {0, 0.25f, 1, 0.5f}},  // all of the picture
        {4, {-0.5f, 0, 2, 1}},     // all of the viewport
        {5, {0, 0, 1, 1}},         // stretched
    };
    for (const Case& c : cases) {
        p->setAspectRatio(c.mode);
        Rect r = p->PictureRect();
        EXPECT_FLOAT_EQ(r.x, c.rect.x) << c.mode;
        EXPECT_FLOAT_EQ(r.y, c.rect.y) << c.mode;
        EXPECT_FLOAT_EQ(r.width, c.rect.width) << c.mode;
        EXPECT_FLOAT_EQ(r.height, c.rect.height) << c.mode;
    }
    p->setAspectRatio(3);
    // Fitted inside, the picture covers rows 16..48 of 64, so row 20 shows video and row 4 the
    // band below it.
    EXPECT_TRUE(Near(Drawn(32, 20), offscreen::kRed));
    EXPECT_EQ(Pixel(32, 4), offscreen::kGreen) << "fit inside leaves bands";
    // An unknown mode is ignored.
    for (int bad : {-1, 6, 1 << 30}) p->setAspectRatio(bad);
    EXPECT_EQ(p->aspectRatio(), 3);
    // One message for each of the three refused values, and none from the valid modes set before.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Video, ACorruptClipIsAnErrorWithItsNameAndNothingPlays) {
    VideoPlayer* p = MakePlayer();
    p->setClip(VideoClip::LoadBuiltin("Videos/broken"));
    // Loading succeeds even for a broken file: the contents are found to be bad only when Play
    // tries to open them.
    ASSERT_NE(p->clip(), nullptr);
    p->Play();
    EXPECT_FALSE(p->isPlaying());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"broken\""), std::string::npos) << log[0];
    EXPECT_EQ(Drawn(32, 32), offscreen::kGreen);
    // No clip, no camera, an inactive player: nothing drawn and nothing broken.
    p->setClip(nullptr);
    p->Play();
    EXPECT_FALSE(p->isPlaying());
    // The clip is valid again, so the missing camera is now the only reason why nothing is drawn.
    p->setClip(VideoClip::LoadBuiltin("Videos/clip"));
    p->setTargetCamera(nullptr);
    p->Play();
    EXPECT_EQ(Drawn(32, 32), offscreen::kGreen);
    p->sceneObject()->SetActive(false);
    EXPECT_FALSE(p->isPlaying()) << "deactivation stops it";
}

}  // namespace
