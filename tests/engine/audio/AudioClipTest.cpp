// Clips decode from WAV and OGG; bad files give null and an error that names them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/object/Log.h"
#include "support/TempFolder.h"

using namespace Pellor;
using AudioTest::MakeWav;
using AudioTest::WavFormat;

namespace {

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind) { log.emplace_back(m); });
    }
    void TearDown() override { Log::SetHandler(nullptr); }
    std::vector<std::string> log;
};

TEST_F(AudioClipTest, WavDecodesMonoAndStereoAtTheirRates) {
    WavFormat mono;
    mono.rate = 22050;
    mono.extraChunk = true;
    auto m = AudioClip::Decode("blip", MakeWav(mono, {0, 1000, -1000, 32767, -32768, 7}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "blip");
    EXPECT_EQ(m->channels(), 1);
    EXPECT_EQ(m->frequency(), 22050);
    EXPECT_EQ(m->samples(), 6);
    EXPECT_EQ(m->data(), (std::vector<int16_t>{0, 1000, -1000, 32767, -32768, 7}));

    WavFormat stereo;
    stereo.channels = 2;
    stereo.rate = 44100;
    auto s = AudioClip::Decode("music", MakeWav(stereo, std::vector<int16_t>(44100 * 2, 5)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->samples(), 44100);
    EXPECT_FLOAT_EQ(s->length(), 1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(AudioClipTest, CorruptOrUnsupportedFilesGiveNullAndNameTheClip) {
    auto wav = [](WavFormat s) { return MakeWav(s, {1, 2, 3, 4}); };
    auto withSize = [&](uint32_t dataSize) {  // a data chunk that claims more than there is
        auto b = wav({});
        std::memcpy(b.data() + 40, &dataSize, 4);
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a WAV or OGG file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV or OGG file"},
        {"MPEG in WAV", wav({.format = 0x55}), "cannot decode the WAV file"},
        {"nine channels", wav({.channels = 9}), "channel count 9"},
        {"rate 0", wav({.rate = 0}), "cannot decode the WAV file"},
        {"no data", cut(wav({}), 36), "cannot decode the WAV file"},
        {"short format", cut(wav({}), 30), "cannot decode the WAV file"},
        {"bad ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, "OGG Vorbis"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(AudioClip::Decode("door", c.bytes), nullptr) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find("\"door\""), std::string::npos) << c.what << ": " << log[0];
        EXPECT_NE(log[0].find(c.error), std::string::npos) << c.what << ": " << log[0];
    }
    // A data chunk that claims more than the file holds plays what is there, as a cut
    // download or a writer that never went back to fill the size in leaves it.
    log.clear();
    auto cutShort = AudioClip::Decode("door", withSize(0xFFFFFF00u));
    ASSERT_NE(cutShort, nullptr);
    EXPECT_EQ(cutShort->samples(), 4);
    EXPECT_TRUE(log.empty());
}

// The process's private memory now, in bytes, as the data limit counts it.
size_t DataNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

TEST_F(AudioClipTest, SizesThatClaimMoreThanTheFileTakeNoMoreMemoryThanItHolds) {
    // A few dozen bytes whose data chunk (or whose file) claims 4 GB decode in a child that
    // may take 256 MB more than it has: the sizes are believed only as far as the bytes go.
    auto claim = [](size_t at, uint32_t size) {
        auto b = MakeWav({}, {1, 2, 3, 4});
        std::memcpy(b.data() + at, &size, 4);
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"data", claim(40, 0xFFFF0A56u)},
        {"format", claim(16, 0xFFFFFFF0u)},
        {"file", claim(4, 0xFFFFFFFFu)},
    };
    for (const auto& [what, bytes] : cases) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = DataNow() + (256u << 20);
            setrlimit(RLIMIT_DATA, &limit);
            auto clip = AudioClip::Decode("door", bytes);
            _exit(clip ? static_cast<int>(clip->samples()) : 100);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << what << ": the child was ended by signal " << WTERMSIG(status);
        // A format chunk that swallows the file leaves no data chunk: refused, not 4 GB.
        EXPECT_EQ(WEXITSTATUS(status), std::string_view(what) == "format" ? 100 : 4) << what;
    }
}

TEST_F(AudioClipTest, OggDecodesThroughVorbis) {
    if (std::system("command -v oggenc > /dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc is not installed";
    TestSupport::TempFolder dir;
    // Half a second of a 440 Hz tone at half scale, stereo at 44.1 kHz.
    std::vector<int16_t> tone;
    for (int i = 0; i < 22050; ++i) {
        auto v = static_cast<int16_t>(16384 * std::sin(2 * M_PI * 440 * i / 44100.0));
        tone.push_back(v);
        tone.push_back(v);
    }
    auto wav = MakeWav({.channels = 2, .rate = 44100}, tone);
    TestSupport::WriteFile(dir / "tone.wav", std::string(wav.begin(), wav.end()));
    std::string cmd = "oggenc -Q -o '" + (dir / "tone.ogg") + "' '" + (dir / "tone.wav") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string ogg = TestSupport::ReadFile(dir / "tone.ogg");
    auto clip = AudioClip::Decode("tone", std::vector<uint8_t>(ogg.begin(), ogg.end()));
    ASSERT_NE(clip, nullptr) << (log.empty() ? "" : log[0]);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 22050);
    int peak = 0;
    for (int16_t v : clip->data()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(peak, 16384, 1200) << "the tone keeps its level";

    // Cut short, the stream is refused or shorter, never longer.
    ogg.resize(ogg.size() / 2);
    auto cut = AudioClip::Decode("cut", std::vector<uint8_t>(ogg.begin(), ogg.end()));
    if (cut) {
        EXPECT_LT(cut->samples(), 22050);
    }
}

}  // namespace
