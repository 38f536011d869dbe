#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/object/Log.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Pellor {

namespace {

bool Starts(std::span<const uint8_t> b, const char* tag, size_t at = 0) {
    size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

// The most working memory the OGG decoder is given (16 MB).
constexpr size_t kMaxDecoderMemory = 16u * 1024 * 1024;

uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void Write32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The WAV reader sets aside the memory a chunk's header claims before it reads the chunk,
// so a few bytes that claim 4 GB would take 4 GB. A chunk (and the file itself) that claims
// more than the bytes hold is cut to what they hold, in a copy; a file whose sizes are true
// is read as it is. What is there still plays, as a cut download or a writer that never
// filled the sizes in leaves it.
std::span<const uint8_t> WithTrueSizes(std::span<const uint8_t> bytes, std::vector<uint8_t>& copy) {
    auto fix = [&](size_t at, uint32_t most) {
        if (Read32(bytes.data() + at) <= most) return;
        if (copy.empty()) copy.assign(bytes.begin(), bytes.end());
        Write32(copy.data() + at, most);
    };
    fix(4, static_cast<uint32_t>(bytes.size() - 8));
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t most = static_cast<uint32_t>(bytes.size() - at - 8);
        fix(at + 4, most);
        const uint32_t length = std::min(Read32(bytes.data() + at + 4), most);
        at += 8 + static_cast<size_t>(length) + (length & 1u);
    }
    return copy.empty() ? bytes : std::span<const uint8_t>(copy);
}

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
    std::string error;
    std::shared_ptr<AudioClip> clip = Decode(name, bytes, error);
    if (!clip) Log::Error(fmt::format("AudioClip \"{0}\": {1}", name, error));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view name, std::span<const uint8_t> bytes,
                                             std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    clip->setName(std::string(name));
    error.clear();
    if (Starts(bytes, "RIFF") && Starts(bytes, "WAVE", 8))
        error = clip->LoadWav(bytes);
    else if (Starts(bytes, "OggS"))
        error = clip->LoadOgg(bytes);
    else
        error = "not a WAV or OGG file";
    return error.empty() ? clip : nullptr;
}

std::string AudioClip::LoadWav(std::span<const uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return "the file is too large";
    // SDL reads every common encoding (integer PCM of 8 to 32 bits, float, mu-law, A-law,
    // IMA and MS ADPCM) into plain samples; its audio stream then makes them 16-bit, and
    // mixes more than two channels down to stereo.
    std::vector<uint8_t> copy;
    bytes = WithTrueSizes(bytes, copy);
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &raw, &length))
        return fmt::format("cannot decode the WAV file: {0}", SDL_GetError());
    struct Freer {
        Uint8* p;
        ~Freer() { SDL_FreeWAV(p); }
    } freer{raw};
    if (spec.channels < 1 || spec.channels > 8)
        return fmt::format("unsupported channel count {0} (1 to 8)", spec.channels);
    if (spec.freq < kMinFrequency || spec.freq > kMaxFrequency)
        return fmt::format("unsupported sample rate {0} Hz", spec.freq);
    const uint64_t frameBytes = static_cast<uint64_t>(SDL_AUDIO_BITSIZE(spec.format)) / 8 * spec.channels;
    const uint64_t frames = frameBytes ? length / frameBytes : 0;
    if (frames > static_cast<uint64_t>(kMaxSamples))
        return fmt::format("{0} samples are more than the {1} a clip may hold", frames, kMaxSamples);
    if (frames == 0) return "the file holds no samples";
    const int channels = spec.channels == 1 ? 1 : 2;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels), spec.freq);
    if (!stream) return fmt::format("cannot convert the WAV file's samples: {0}", SDL_GetError());
    struct Closer {
        SDL_AudioStream* s;
        ~Closer() { SDL_FreeAudioStream(s); }
    } closer{stream};
    if (SDL_AudioStreamPut(stream, raw, static_cast<int>(frames * frameBytes)) != 0 ||
        SDL_AudioStreamFlush(stream) != 0)
        return fmt::format("cannot convert the WAV file's samples: {0}", SDL_GetError());
    std::vector<int16_t> data(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    int got = SDL_AudioStreamGet(stream, data.data(), static_cast<int>(data.size() * sizeof(int16_t)));
    if (got < 0) return fmt::format("cannot convert the WAV file's samples: {0}", SDL_GetError());
    data.resize(static_cast<size_t>(got) / sizeof(int16_t) / static_cast<size_t>(channels) *
                static_cast<size_t>(channels));
    if (data.empty()) return "the file holds no samples";
    m_Data = std::move(data);
    m_Channels = channels;
    m_Frequency = spec.freq;
    m_Samples = static_cast<int>(m_Data.size() / static_cast<size_t>(channels));
    return {};
}

std::string AudioClip::LoadOgg(std::span<const uint8_t> bytes) {
    auto fail = [](std::string why) { return why; };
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
    return {};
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
