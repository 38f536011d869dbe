// Sound, video and voice as a game meets them: a small project written here, packed with
// `varnix pack` and played headless, its Main.lua calling the managers' script members.
// The mix comes back as the --audio-out WAV and the pictures as screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/TestVideo.h"

namespace fs = std::filesystem;

namespace {

using namespace TestSupport;

// Mono 16-bit at 48 kHz, every sample the same: sounds then add up exactly in the mix, so
// the mean of its samples reads the volumes straight off.
std::string ConstantWav(int amplitude, float seconds) {
    // One second gives 48000 samples of two bytes each; a fraction of a sample is cut off.
    int frames = static_cast<int>(48000 * seconds);
    std::string d;
    for (int i = 0; i < frames; ++i) {
        int16_t s = static_cast<int16_t>(amplitude);
        // WAV samples are little-endian, so the low byte goes first: 4000 is 0x0FA0 and is written
        // as A0 0F.
        d.push_back(static_cast<char>(s & 0xFF));
        d.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
    // These write header numbers low byte first whatever the host's byte order; each char() keeps
    // just the lowest eight bits of the shifted value.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts what follows its own eight bytes: 36 bytes of header and the samples.
    // The byte rate must agree with the format: 48000 samples of 2 bytes make 96000 a second.
    return "RIFF" + u32(36 + static_cast<uint32_t>(d.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(48000) +
           u32(96000) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(d.size())) + d;
}

// Builds the JSON of a sound object by joining strings. Name, clip and mode go in unescaped, so
// they must hold no quotes or backslashes. The source's own volume is fixed at 1, which leaves the
// group volume of `type` and the global volume to set the loudness.
std::string SoundTemplate(const std::string& name, const std::string& clip, int type, const char* mode, bool isStatic) {
    return R"({ "name": ")" + name + R"(", "components": [
  { "type": "SoundSource", "clip": { "asset": ")" +
           clip + R"(" }, "volume": 1, "playOnAwake": false },
  { "type": "AudioController", "audioSource": { "object": "", "component": "SoundSource" },
    "audioType": )" +
           std::to_string(type) + R"(, "playMode": ")" + mode + R"(", "isStatic": )" + (isStatic ? "true" : "false") +
           " } ] }";
}

// The script: everything happens at frames counted from the first MainUpdate.
constexpr const char* kMain = R"LUA(
local audio, video, voice
local frame = 0
local shots = {}
local function say(...) print("media:", ...) end
local function shot(tag)
    shots[#shots + 1] = { path = Varnix.GlobalSettings.CaptureScreenshot(), tag = tag, at = frame + 1 }
end
local function keep()
    for i = #shots, 1, -1 do
        local s = shots[i]
        if frame >= s.at then
            local f = io.open(s.path, "rb")
            if f then
                local bytes = f:read("*a") f:close()
                local o = io.open(s.path .. "." .. s.tag .. ".png", "wb") o:write(bytes) o:close()
            end
            table.remove(shots, i)
        end
    end
end

function MainAwake()
    video = Varnix.VideoManager.GetInstance()
    -- Before the managers' start pass there is no player: nothing plays.
    video:Play("Videos/clip")
    say("early player", tostring(video.videoPlayer))
end

function MainStart()
    audio = Varnix.AudioManager.GetInstance()
    voice = Varnix.VoiceManager.GetInstance()
    voice:Login("p1") voice:JoinVoiceChannel("c") voice:SendVoiceToChannel("c") voice:SendVoiceToPlayer("p2")
    voice:StopSendVoice() voice:CancelSendVoice() voice:PlayVoice("r") voice:SetVoiceVolume(0.5)
    voice:ClearVoiceCache() voice:LevelVoiceChannel("c") voice:Logout()
    say("voice", tostring(voice:CheckIsLogin()), tostring(voice:CheckIsInit()), tostring(voice:CheckIsPlaying()))
    -- Group volumes set before their first entity arrives are kept.
    audio:SetTypeVolume(1, 0.5)
    audio:SetTypeVolume(2, 1)
    audio:Play("")
    audio:BatchPlay("")
    audio:Play("snd@music")
end

local m0, t1, p0, c1, s1
local function count(name) return select(2, audio:ToString():gsub(name, "")) end

function MainUpdate(dt)
    -- Counted from the first frame after every manager's start call.
    if not audio or not video.videoPlayer then return end
    frame = frame + 1
    keep()
    if frame == 1 then
        say("camera", video.videoCamera.depth, video.videoCamera.cullingMask, tostring(video.videoCamera.orthographic))
    end
    -- Sounds arrive when their asset has loaded: each step waits for the one before.
    if not m0 then
        if audio:Find("snd@music", true) then m0 = frame end
        return
    end
    if frame == m0 + 30 then
        say("music playing", tostring(audio:Find("snd@music", true) ~= nil), tostring(audio:Find("snd@music", false) == nil))
        audio:Play("snd@click")
    end
    if frame > m0 + 30 and not t1 and audio:Find("snd@click", true) then t1 = frame end
    if t1 and frame == t1 + 6 then
        audio:Play("snd@click")  -- the first still plays: a second entity
        say("info", (audio:ToString():gsub("\n", "|"):gsub("\t", "~")))
    end
    -- Once both have arrived and ended they go back to the pool, which serves the next plays at once.
    if t1 and frame > t1 + 6 and not p0 and count("snd@click  | Type:2  |  State:True") == 0 then
        audio:ClearUesless()
        if Varnix.CEntitySystem.GetInstance():GetPoolEntityInfo():find("snd@click : 2", 1, true) then p0 = frame end
    end
    if p0 and frame == p0 + 2 then
        audio:Play("snd@click")
        c1 = frame
        say("pooled", count("snd@click"))
    elseif p0 and frame == p0 + 8 then
        audio:Play("snd@click")
        say("pooled", count("snd@click"))
    elseif p0 and frame == p0 + 80 then
        audio:Play("snd@static")
    end
    if p0 and frame > p0 + 80 and not s1 and audio:Find("snd@static", true) then s1 = frame end
    if not s1 then return end
    if frame == s1 + 3 then
        -- A static sound is one instance, played again while it plays.
        audio:BatchPlay("snd@static;;snd@static;")
        say("statics", count("snd@static"), tostring(audio:Find("snd@static", false) ~= nil))
    elseif frame == s1 + 40 then
        audio:SetGlobalVolume(1.5)
        say("fade", tostring(audio:SmoothGlobalVolume(0, 0.25) > 0))
    elseif frame == s1 + 80 then
        audio:Stop("snd@music")
        audio:SetGlobalVolume(-0.2)
        audio:SetGlobalVolume(1)
        audio:Play("snd@missing")
    elseif frame == s1 + 90 then
        audio:ClearUesless()
        say("left", (audio:ToString():gsub("\n", "|"):gsub("\t", "~")))
        -- Fit horizontally, in the middle quarter of the screen.
        video:Play(2, Vector4(0.25, 0.25, 0.5, 0.5), "Videos/clip")
        local p = video.videoPlayer
        say("video", tostring(p.isPlaying), p.aspectRatio)
    elseif frame == s1 + 91 then
        shot("red")
    elseif frame == s1 + 130 then
        shot("blue")
        say("frames", tostring(video.videoPlayer.frame >= 6))
    elseif frame == s1 + 132 then
        video:Stop()
        shot("stopped")
    elseif frame == s1 + 135 then
        -- Again: the last clip, rectangle and mode; a new rectangle keeps the mode.
        video:Play()
        say("again", tostring(video.videoPlayer.isPlaying), video.videoPlayer.aspectRatio)
        video:Play(Vector4(0, 0, 1, 1), "Videos/clip")
        say("kept", video.videoPlayer.aspectRatio)
        video:Play(9, Vector4(0, 0, 1, 1), "Videos/clip")
        say("unknown mode", video.videoPlayer.aspectRatio)
    elseif frame == s1 + 137 then
        video:Play("../settings.ini")
        say("outside", tostring(video.videoPlayer.clip), tostring(video.videoPlayer.isPlaying))
        video:Play("Videos/broken")
        say("broken", tostring(video.videoPlayer.isPlaying))
        video:Stop()
        -- Where the mix's events are, counted from the music's first frame.
        say("done", c1 - m0, s1 - m0)
    end
end

function OnHandleEvent() end
function OnHandleProtocol() end
)LUA";

// Writes the game project anew for each test, in a folder named after the process so that parallel
// runs do not share files.
class MediaGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-media-" + std::to_string(getpid()));
        // A process id can come round again, so a folder left by an interrupted run is cleared
        // first.
        fs::remove_all(dir);
        fs::path game = dir / "game";
        WriteFile(game / "settings.ini", "[APP]\nAPP_VERSION=0.1.0\nASSET_VERSION=1\nINS_MODE=raw\n");
        WriteFile(game / "Runtimes" / "Main.lua", kMain);
        // Both clips have the same amplitude, so music and clicks differ in the mix by their group
        // volumes alone. At 0.5 and 1 that makes 2000 for the music and 4000 for a click; music
        // with two clicks is 10000, still well inside 16 bits, so nothing clips and the sums stay
        // exact.
        WriteFile(game / "Assets" / "snd@tone.wav", ConstantWav(4000, 1.0f));
        WriteFile(game / "Assets" / "snd@tick.wav", ConstantWav(4000, 1.0f));
        // The clip lasts one second, so it has to loop to lie under the clicks and the fade until
        // the script stops it.
        WriteFile(game / "Assets" / "snd@music.json", SoundTemplate("snd@music", "snd@tone", 1, "LOOP", false));
        WriteFile(game / "Assets" / "snd@click.json", SoundTemplate("snd@click", "snd@tick", 2, "ONCE", false));
        WriteFile(game / "Assets" / "snd@static.json", SoundTemplate("snd@static", "snd@tick", 3, "ONCE", true));
        // A fatal failure in SetUp keeps the test body from running, so the test never plays a
        // game without its clip.
        ASSERT_TRUE(TestSupport::MakeRedThenBlueVideo(game / "Builtin" / "Videos" / "clip.mp4"));
        // Plain text under a video's name: packing accepts it, and the error comes only when the
        // script plays it.
        WriteFile(game / "Builtin" / "Videos" / "broken.mp4", "no video in here");
    }
    // The folder goes even after a failure, which is why the checks below print the captured
    // output with their messages.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Packs and plays the game once, then judges that single run from four sides: the lines the script
// printed, the error log, the sound mix and the screenshots. The script's last line gives the
// frame distances with which the mix is read, so it has to be found before the sound checks.
TEST_F(MediaGame, MusicClicksAFadeAndAVideoThroughTheRealPlayer) {
    fs::path app = dir / "app", data = dir / "data", wav = dir / "mix.wav";
    ASSERT_EQ(RunVarnix({"pack", (dir / "game").string(), "-o", app.string()}, dir / "pack.out", dir / "pack.err"), 0)
        << ReadFile(dir / "pack.err");
    // The project's "Builtin" folder comes out in lower case in the packed app.
    ASSERT_TRUE(fs::exists(app / "builtin" / "Videos" / "clip.mp4")) << "pack copies built-in videos";
    // The script never quits, so the frame count ends the run and must leave room for its last
    // step. At 200x200 the script's rectangle (0.25, 0.25, 0.5, 0.5) covers pixels 50 to 150 both
    // ways, which the picture checks rely on.
    int status = RunVarnix({"run", app.string(), "--headless", "--size", "200x200", "--sdk-info", "{APP_CHECK=\"1\"}",
                            "--data", data.string(), "--frames", "1500", "--audio-out", wav.string()},
                           dir / "out.txt", dir / "err.txt");
    std::string out = ReadFile(dir / "out.txt"), err = ReadFile(dir / "err.txt");
    ASSERT_EQ(status, 0) << out << err;
    // Lua's print puts tabs between its arguments. Matching from the "media:" prefix to the
    // newline compares the whole line, so "pooled\t1" would not pass for "pooled\t10".
    auto said = [&](const std::string& line) { return out.find("media:\t" + line + "\n") != std::string::npos; };
    EXPECT_TRUE(said("early player\tnil")) << out;
    EXPECT_TRUE(said("voice\tfalse\tfalse\tfalse"));
    EXPECT_TRUE(said("camera\t16\t0\ttrue"));
    EXPECT_TRUE(said("music playing\ttrue\ttrue")) << "a playing sound is found only with includePlaying";
    // The script turned newlines into "|" and tabs into "~" to get the list on one line. The count
    // is 2 although a second click was requested just before: that one is not listed until its
    // asset has loaded.
    EXPECT_TRUE(
        said("info\tAudio  Count:2 |~ snd@music  | Type:1  |  State:True|~ snd@click  | Type:2  |  State:True|"))
        << out;
    EXPECT_TRUE(said("pooled\t1") && said("pooled\t2")) << "both from the pool, inside the call";
    // The batch string names the sound twice and has empty parts between and after the names;
    // neither adds an entity.
    EXPECT_TRUE(said("statics\t1\ttrue")) << "one static entity, found while it plays";
    EXPECT_TRUE(said("fade\ttrue"));
    // The music was stopped ten frames earlier and the last static sound ran out before that, so
    // the clean-up can take both.
    EXPECT_TRUE(said("left\tAudio  Count:0 |")) << "stopped and ended sounds go back to the pool";
    EXPECT_TRUE(said("video\ttrue\t2"));
    EXPECT_TRUE(said("frames\ttrue"));
    EXPECT_TRUE(said("again\ttrue\t2"));
    // The 2 is the mode of the first Play call. It survives a call without a mode here, and the
    // unknown mode 9 below.
    EXPECT_TRUE(said("kept\t2"));
    EXPECT_TRUE(said("unknown mode\t2"));
    EXPECT_TRUE(said("outside\tnil\tfalse")) << "a path out of the built-in folder gives no clip";
    EXPECT_TRUE(said("broken\tfalse"));
    // The two numbers are the frames from the music's arrival to the first pooled click and to the
    // static sound. Loading times vary, so the test takes them from the script instead of assuming
    // them.
    size_t at = out.find("media:\tdone\t");
    ASSERT_NE(at, std::string::npos) << out << err;
    int clickAt = 0, staticAt = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "media:\tdone\t%d\t%d", &clickAt, &staticAt), 2);
    // The only errors: the missing sound asset, the broken video, each by name, and the
    // language table and perform actions this game does without. (A corrupt sound does not
    // pack.)
    EXPECT_NE(err.find("snd@missing"), std::string::npos) << err;
    EXPECT_NE(err.find("video clip \"broken\""), std::string::npos) << err;
    // Steps through the log one "[Error]" at a time. When the last line has no newline, find()
    // gives npos and substr() takes the rest of the text.
    for (size_t at = err.find("[Error]"); at != std::string::npos; at = err.find("[Error]", at + 1)) {
        std::string line = err.substr(at, err.find('\n', at) - at);
        EXPECT_TRUE(line.find("snd@missing") != std::string::npos || line.find("\"broken\"") != std::string::npos ||
                    line.find("obj_landatabase") != std::string::npos ||
                    line.find("obj_perform_action") != std::string::npos ||
                    line.find("Can not load perform package") != std::string::npos)
            << line;
    }

    // The mix: the mean left sample of each frame's 800 stereo samples.
    std::string b = ReadFile(wav);
    // The WAV header takes 44 bytes, so a file of just that size holds no sound.
    ASSERT_GT(b.size(), 44u);
    std::vector<double> level;
    // A stereo 16-bit sample is 4 bytes, so 3200 bytes are 800 samples, a sixtieth of a second at
    // 48 kHz. Each entry of `level` is therefore one game frame; an incomplete block at the end is
    // dropped.
    for (size_t at = 44; at + 3200 <= b.size(); at += 3200) {
        double sum = 0;
        // Four bytes on is the next left sample. Its two bytes are joined low byte first, and the
        // cast to int16_t brings back the sign.
        for (size_t i = at; i < at + 3200; i += 4)
            sum += std::abs(static_cast<int16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8));
        level.push_back(sum / 800);
    }
    // The first frame that is not silent is the music's start, the common zero of the script's
    // numbers and the mix.
    size_t first = 0;
    while (first < level.size() && level[first] < 1) ++first;
    // Turns a frame distance printed by the script into an index of `level`.
    auto frameOf = [&](int fromMusic) { return first + static_cast<size_t>(fromMusic); };
    // Guards the indexing below, whose positions all lie before this one. It also fails when no
    // sound was found, as `first` is then the size of `level`.
    ASSERT_LT(frameOf(staticAt + 80), level.size()) << "the music starts";
    // The music's level is measured rather than assumed, and the later levels are compared as
    // multiples of it. Ten frames in, it still plays alone.
    double music = level[first + 10];
    ASSERT_GT(music, 100);
    // Allows 6 percent and 2 steps. With the music at 2000, one click is expected at 6000, give or
    // take 362, and two at 10000, give or take 602, so no frame can count as both.
    auto near = [](double a, double b) { return std::abs(a - b) <= b * 0.06 + 2; };
    // Music at group volume 0.5, clicks at 1 of the same amplitude: one click adds twice the
    // music, two overlapping ones four times.
    int one = 0, two = 0, flat = 0;
    // Looks at 28 frames, which end before the script asks for its first click at frame 30.
    for (size_t i = first + 1; i < frameOf(29); ++i) flat += near(level[i], music);
    // The pooled clicks: six frames apart, a second long each.
    for (size_t i = frameOf(clickAt); i < frameOf(clickAt + 67); ++i) {
        // A click lasts 60 frames and the second starts 6 after the first. One sounds alone for 6
        // frames at either end, 12 in all, and both sound together for 54. The limits of 10 and 50
        // leave a little room at the edges.
        one += near(level[i], music * 3);
        two += near(level[i], music * 5);
    }
    EXPECT_GE(flat, 26) << "the music alone";
    EXPECT_GE(one, 10) << "one click over the music, before the second and after the first";
    EXPECT_GE(two, 50) << "two clicks at once";
    // The global fade starts 40 frames after the static sound and lasts 15: then silence.
    size_t lastSound = level.size();
    while (lastSound > 0 && level[lastSound - 1] < 1) --lastSound;
    // `lastSound` is one past the last audible frame. The fade ends at 40 + 15 = 55, so three
    // frames are to spare. The script turns the global volume up again later, but only after
    // stopping the music; in the other order the mix would sound again and fail here.
    EXPECT_LE(lastSound, frameOf(staticAt + 58)) << "silence after the fade";
    size_t fading = 0;
    // Counts frames that are clearly below the level just before the fade, yet still audible. The
    // static sound lasts longer than the fade, so its end cannot pass for one, and an abrupt stop
    // would give almost no such frames.
    for (size_t i = frameOf(staticAt + 39); i < lastSound; ++i)
        if (level[i] < level[frameOf(staticAt + 38)] * 0.95 && level[i] > 1) ++fading;
    EXPECT_GE(fading, 8u) << "the sound fades down rather than stopping";
    for (size_t i = lastSound; i < level.size(); ++i) ASSERT_LT(level[i], 1) << i;

    // The pictures: the video's half-height band inside the middle quarter, then gone.
    auto picture = [&](const char* tag) {
        // The captures share one file name, so the script copies each to a name with its tag a
        // frame later; these are the copies.
        std::string bytes = ReadFile(data / ("screenshot.png." + std::string(tag) + ".png"));
        return Pellor::Texture2D::Decode(tag, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    };
    auto red = picture("red"), blue = picture("blue"), stopped = picture("stopped");
    ASSERT_TRUE(red && blue && stopped) << err;
    // The margin of 40 leaves room for colours shifting a little when the video is encoded and
    // decoded.
    auto is = [](Pellor::Color32 c, int r, int g, int bl) {
        return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - bl) < 40;
    };
    EXPECT_TRUE(is(red->GetPixel32(100, 100), 255, 0, 0));
    // The picture is twice as wide as high, so at the rectangle's full width of 100 it is 50 high
    // and covers rows 75 to 125. This point lies just inside a corner of that band.
    EXPECT_TRUE(is(red->GetPixel32(52, 80), 255, 0, 0)) << "fit horizontally: the whole width";
    // Taken 39 frames after the red one, so it shows that the video moved on.
    EXPECT_TRUE(is(blue->GetPixel32(100, 100), 0, 0, 255));
    // The first two points are inside the rectangle but above and below the band; the other two
    // are left and right of the rectangle. No video reaches them, so black must be exact.
    for (auto [x, y] : {std::pair{100, 60}, {100, 140}, {20, 100}, {180, 100}}) {
        EXPECT_EQ(red->GetPixel32(x, y), Pellor::Color32(0, 0, 0, 255)) << x << "," << y << ": outside the band";
        EXPECT_EQ(blue->GetPixel32(x, y), Pellor::Color32(0, 0, 0, 255)) << x << "," << y;
    }
    // This capture was requested right after Stop() in the same frame, so the picture must go at
    // once.
    EXPECT_EQ(stopped->GetPixel32(100, 100), Pellor::Color32(0, 0, 0, 255)) << "gone on stop";
}

}  // namespace
