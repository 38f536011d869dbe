#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/object/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Pellor {

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Starts(std::span<const uint8_t> b, const char* tag, size_t at = 0) {
    size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

// The most working memory the OGG decoder is given (16 MB).
constexpr size_t kMaxDecoderMemory = 16u * 1024 * 1024;

// The GUID tail that marks plain PCM inside an extensible format block.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

AudioClip::~AudioClip() { Audio::ForgetClip(*this); }

void AudioClip::OnDestroyContents() {
    Audio::ForgetClip(*this);
    std::vector<int16_t>().swap(m_Data);
    m_Samples = 0;
}

float AudioClip::length() const {
    return m_Frequency > 0 ? static_cast<float>(static_cast<double>(m_Samples) / m_Frequency) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view name, std::span<const uint8_t> bytes) {
    auto clip = std::make_shared<AudioClip>();
    clip->setName(std::string(name));
    bool ok = false;
    if (Starts(bytes, "RIFF") && Starts(bytes, "WAVE", 8)) {
        ok = clip->LoadWav(bytes);
    } else if (Starts(bytes, "OggS")) {
        ok = clip->LoadOgg(bytes);
    } else {
        Log::Error(fmt::format("AudioClip \"{0}\": not a WAV or OGG file", clip->name()));
    }
    return ok ? clip : nullptr;
}

bool AudioClip::LoadWav(std::span<const uint8_t> bytes) {
    auto fail = [this](std::string_view why) {
        Log::Error(fmt::format("AudioClip \"{0}\": {1}", name(), why));
        return false;
    };
    int channels = 0, frequency = 0;
    bool haveFormat = false;
    // Chunks follow the 12-byte RIFF header, each padded to an even size.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* h = bytes.data() + at;
        uint32_t size = ReadU32(h + 4);
        size_t body = at + 8;
        if (size > bytes.size() - body) return fail("a chunk runs past the end of the file");
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            const uint8_t* f = bytes.data() + body;
            uint16_t format = ReadU16(f);
            channels = ReadU16(f + 2);
            uint32_t rate = ReadU32(f + 4);
            uint16_t align = ReadU16(f + 12);
            uint16_t bits = ReadU16(f + 14);
            bool pcm = format == 1;
            if (format == 0xFFFE && size >= 40)
                pcm = ReadU16(f + 24) == 1 && std::memcmp(f + 26, kPcmGuidTail, 14) == 0;
            if (!pcm) return fail(fmt::format("unsupported WAV encoding {0} (only PCM is read)", format));
            if (bits != 16) return fail(fmt::format("unsupported WAV sample size {0} bits (only 16 is read)", bits));
            if (channels != 1 && channels != 2)
                return fail(fmt::format("unsupported channel count {0} (mono or stereo only)", channels));
            if (rate < static_cast<uint32_t>(kMinFrequency) || rate > static_cast<uint32_t>(kMaxFrequency))
                return fail(fmt::format("unsupported sample rate {0} Hz", rate));
            if (align != channels * 2) return fail("the format chunk's block size does not match its channels");
            frequency = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!haveFormat) return fail("the data chunk comes before the format chunk");
            uint64_t frames = size / (static_cast<uint32_t>(channels) * 2);
            if (frames > static_cast<uint64_t>(kMaxSamples))
                return fail(fmt::format("{0} samples are more than the {1} a clip may hold", frames, kMaxSamples));
            m_Data.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
            const uint8_t* s = bytes.data() + body;
            for (size_t i = 0; i < m_Data.size(); ++i) m_Data[i] = static_cast<int16_t>(ReadU16(s + 2 * i));
            m_Channels = channels;
            m_Frequency = frequency;
            m_Samples = static_cast<int>(frames);
            return true;
        }
        at = body + size + (size & 1);
    }
    return fail(haveFormat ? "the file has no data chunk" : "the file has no format chunk");
}

bool AudioClip::LoadOgg(std::span<const uint8_t> bytes) {
    auto fail = [this](std::string_view why) {
        Log::Error(fmt::format("AudioClip \"{0}\": {1}", name(), why));
        return false;
    };
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("the file is too large");
    // The decoder works in memory we give it: what a stream may make it take is bounded,
    // and a stream it refuses half way leaves nothing behind (its own allocations would).
    std::vector<char> arena;
    stb_vorbis* v = nullptr;
    int error = 0;
    for (size_t size = 256 * 1024;; size *= 4) {
        arena.assign(size, 0);
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(size)};
        v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc);
        if (v || error != VORBIS_outofmem || size >= kMaxDecoderMemory) break;
    }
    if (!v) return fail(fmt::format("cannot decode the OGG Vorbis stream (error {0})", error));
    struct Closer {
        stb_vorbis* v;
        ~Closer() { stb_vorbis_close(v); }
    } closer{v};
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels != 1 && info.channels != 2)
        return fail(fmt::format("unsupported channel count {0} (mono or stereo only)", info.channels));
    if (info.sample_rate < static_cast<unsigned>(kMinFrequency) ||
        info.sample_rate > static_cast<unsigned>(kMaxFrequency))
        return fail(fmt::format("unsupported sample rate {0} Hz", info.sample_rate));
    // The claimed length comes from the last page and may lie: it only sizes the first
    // allocation, and decoding stops at the bound whatever it says.
    unsigned claimed = stb_vorbis_stream_length_in_samples(v);
    if (claimed > static_cast<unsigned>(kMaxSamples))
        return fail(fmt::format("{0} samples are more than the {1} a clip may hold", claimed, kMaxSamples));
    const int ch = info.channels;
    std::vector<int16_t> data;
    data.reserve(static_cast<size_t>(claimed) * static_cast<size_t>(ch));
    int16_t chunk[4096 * 2];
    int64_t frames = 0;
    for (;;) {
        int n = stb_vorbis_get_samples_short_interleaved(v, ch, chunk, 4096 * ch);
        if (n <= 0) break;
        frames += n;
        if (frames > kMaxSamples)
            return fail(fmt::format("the stream holds more than the {0} samples a clip may hold", kMaxSamples));
        data.insert(data.end(), chunk, chunk + static_cast<size_t>(n) * static_cast<size_t>(ch));
    }
    if (frames == 0) return fail("the OGG Vorbis stream holds no samples");
    m_Data = std::move(data);
    m_Channels = ch;
    m_Frequency = static_cast<int>(info.sample_rate);
    m_Samples = static_cast<int>(frames);
    return true;
}

void AudioClip::Describe(Class<AudioClip>& c) {
    c.Base<Asset>()
        .Property<&AudioClip::length>("length")
        .Property<&AudioClip::channels>("channels")
        .Property<&AudioClip::frequency>("frequency")
        .Property<&AudioClip::samples>("samples");
}
PELLOR_DEFINE_CLASS(AudioClip)

}  // namespace Pellor
