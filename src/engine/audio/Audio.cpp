#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Time.h"

namespace Pellor::Audio {

namespace {

struct State {
    // Guards the device and the clips' buffers: a clip may be freed on any thread.
    std::mutex mutex;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    uint32_t generation = 1;  // changes each time a device closes
    bool loopback = false;
    bool directChannels = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<ALuint> doomedBuffers;  // still in use when their clip went; freed later

    // Main thread.
    bool installed = false;
    std::vector<Ref<SoundSource>> tracked;
    std::function<void(std::span<const int16_t>)> receiver;
    std::unique_ptr<WavWriter> recording;
    double renderedTime = 0;
    int64_t renderedFrames = 0;
    std::vector<float> mixFloat;
    std::vector<int16_t> mix;
};

// Never destroyed: clips held in statics may be freed after it at exit.
State& S() {
    static State* s = new State;
    return *s;
}

bool Current(const AudioVoice& v) { return v.native != 0 && v.nativeDevice == S().generation && S().device; }

void FreeDoomedBuffers() {
    State& s = S();
    for (size_t i = 0; i < s.doomedBuffers.size();) {
        alGetError();
        alDeleteBuffers(1, &s.doomedBuffers[i]);
        if (alGetError() == AL_NO_ERROR)
            s.doomedBuffers.erase(s.doomedBuffers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// The device's copy of the clip's samples, made on first use; 0 when it cannot be made.
ALuint BufferOf(AudioClip& clip) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.device) return 0;
    if (clip.m_NativeBuffer && clip.m_NativeDevice == s.generation) return clip.m_NativeBuffer;
    const auto& data = clip.data();
    if (data.empty()) return 0;
    // Sounds are not placed in space: a mono clip goes to both sides at its full level, as
    // a stereo buffer played on the output channels directly. Panned as mono it would come
    // out softer, at a level the library chooses.
    std::vector<int16_t> doubled;
    bool stereo = clip.channels() == 2;
    if (!stereo && s.directChannels) {
        doubled.resize(data.size() * 2);
        for (size_t i = 0; i < data.size(); ++i) doubled[2 * i] = doubled[2 * i + 1] = data[i];
        stereo = true;
    }
    const std::vector<int16_t>& samples = doubled.empty() ? data : doubled;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.frequency());
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
        if (b) alDeleteBuffers(1, &b);
        Log::Warning(fmt::format("AudioClip \"{0}\": the sound device refused its samples (error {1:#x})", clip.name(),
                                 static_cast<unsigned>(e)));
        return 0;
    }
    clip.m_NativeBuffer = b;
    clip.m_NativeDevice = s.generation;
    return b;
}

void Render(float seconds) {
    State& s = S();
    if (!s.loopback || !s.render || !(seconds > 0)) return;
    // Rounding the running total keeps the mix in step with game time over any length.
    s.renderedTime += seconds;
    int64_t want = std::llround(s.renderedTime * kMixFrequency) - s.renderedFrames;
    if (want <= 0) return;
    s.renderedFrames += want;
    const size_t n = static_cast<size_t>(want) * 2;
    s.mixFloat.resize(n);
    s.mix.resize(n);
    s.render(s.device, s.mixFloat.data(), static_cast<ALCsizei>(want));
    for (size_t i = 0; i < n; ++i) {
        float v = s.mixFloat[i] * 32768.0f;
        v = std::isnan(v) ? 0.0f : std::clamp(v, -32768.0f, 32767.0f);
        s.mix[i] = static_cast<int16_t>(std::lrint(v));
    }
    std::span<const int16_t> out(s.mix);
    if (s.recording) s.recording->Write(out);
    if (s.receiver) {
        auto r = s.receiver;  // it may replace itself
        r(out);
    }
}

// The audio stage, at the end of each frame: the device's sources are brought up to
// date, the loopback mixes the frame, then every voice moves on by the frame's time.
void Stage() {
    State& s = S();
    const float dt = Time::unscaledDeltaTime;
    auto& list = s.tracked;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Ref<SoundSource>& r) {
                                  SoundSource* a = r.Get();
                                  if (!a) return true;
                                  if (!a->IsDestroying()) return false;
                                  a->Stop();
                                  a->m_Tracked = false;
                                  return true;
                              }),
               list.end());
    if (s.device) {
        for (const Ref<SoundSource>& r : list) r->Sync();
        alListenerf(AL_GAIN, AudioListener::volume());
        std::lock_guard lock(s.mutex);
        FreeDoomedBuffers();
    }
    Render(dt);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [dt](const Ref<SoundSource>& r) {
                                  SoundSource* a = r.Get();  // the receiver may have freed it
                                  if (!a) return true;
                                  if (a->Advance(dt)) return false;
                                  a->m_Tracked = false;
                                  return true;
                              }),
               list.end());
}

bool MakeContext(ALCdevice* device, const ALCint* attributes, std::string& error) {
    State& s = S();
    ALCcontext* ctx = alcCreateContext(device, attributes);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        error =
            fmt::format("the sound device gave no context (error {0:#x})", static_cast<unsigned>(alcGetError(device)));
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(device);
        return false;
    }
    s.device = device;
    s.context = ctx;
    s.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    alListenerf(AL_GAIN, AudioListener::volume());
    return true;
}

}  // namespace

void Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    Engine::Get().AddStageCall(Engine::Stage::EndOfFrame, [] { Stage(); });
}

// The sound library's own chatter while it looks for a device: the system sound library's
// error lines (through its handler, if the library is there to be loaded) and the sound
// library's log. "No sound device" is said once, below; a device found is quiet either way.
static void DropSystemSoundError(const char*, int, const char*, int, const char*, ...) {}

static void QuietDeviceSearch() {
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(DropSystemSoundError);
}

bool OpenDevice() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.device) return true;
    QuietDeviceSearch();
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        Log::Info("No sound device: sound is silent");
        return false;
    }
    std::string error;
    if (!MakeContext(d, nullptr, error)) {
        Log::Info(fmt::format("No sound device: {0}; sound is silent", error));
        return false;
    }
    return true;
}

bool OpenLoopback(std::string& error) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.device) {
        if (s.loopback) return true;
        error = "a sound device is already open";
        return false;
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the sound library has no loopback device";
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* d = open && supported && s.render ? open(nullptr) : nullptr;
    if (!d) {
        error = "the sound library cannot open its loopback device";
        return false;
    }
    if (!supported(d, kMixFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        error = "the loopback device cannot mix 48 kHz stereo";
        return false;
    }
    // Float out, converted here: no dither. No limiter: its look-ahead would delay the mix.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kMixFrequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!MakeContext(d, attributes, error)) return false;
    s.loopback = true;
    s.renderedTime = 0;
    s.renderedFrames = 0;
    return true;
}

bool RecordTo(const std::string& path, std::string& error) {
    auto w = std::make_unique<WavWriter>();
    if (!w->Open(path, 2, kMixFrequency, error)) return false;
    if (!OpenLoopback(error)) return false;
    S().recording = std::move(w);
    return true;
}

void SetMixReceiver(std::function<void(std::span<const int16_t>)> receiver) { S().receiver = std::move(receiver); }

bool HasDevice() { return S().device != nullptr; }
bool IsLoopback() { return S().loopback; }

bool Shutdown() {
    State& s = S();
    for (const Ref<SoundSource>& r : s.tracked)
        if (SoundSource* a = r.Get()) {
            a->Stop();
            a->m_Tracked = false;
        }
    s.tracked.clear();
    {
        std::lock_guard lock(s.mutex);
        if (s.device) {
            FreeDoomedBuffers();
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(s.context);
            alcCloseDevice(s.device);
        }
        // Buffers and sources go with the device; the clips' stale names are told apart by
        // the generation.
        s.device = nullptr;
        s.context = nullptr;
        s.loopback = false;
        s.render = nullptr;
        s.doomedBuffers.clear();
        ++s.generation;
    }
    bool ok = true;
    if (s.recording) {
        std::string error;
        if (!s.recording->Finish(error)) {
            Log::Error(fmt::format("The sound recording failed: {0}", error));
            ok = false;
        }
        s.recording.reset();
    }
    return ok;
}

void Track(SoundSource* source) {
    if (!source || source->m_Tracked) return;
    source->m_Tracked = true;
    S().tracked.push_back(Ref<SoundSource>(source));
}

void ReleaseVoice(AudioVoice& voice) {
    if (Current(voice)) {
        alSourceStop(voice.native);
        alSourcei(voice.native, AL_BUFFER, 0);
        alDeleteSources(1, &voice.native);
    }
    voice.native = 0;
    voice.nativeDevice = 0;
}

void SyncVoice(AudioVoice& voice, float gain, float pitch, bool loop, bool paused) {
    State& s = S();
    if (!s.device || !voice.clip) return;
    if (!Current(voice)) {
        voice.native = 0;
        ALuint buffer = BufferOf(*voice.clip);
        if (!buffer) return;
        alGetError();
        ALuint src = 0;
        alGenSources(1, &src);
        if (alGetError() != AL_NO_ERROR) return;  // out of device sources: this one is silent
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        // Every source is heard at the listener, unattenuated.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src, AL_POSITION, 0, 0, 0);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0);
        if (s.directChannels) alSourcei(src, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(src, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.position));
        voice.native = src;
        voice.nativeDevice = s.generation;
    }
    alSourcef(voice.native, AL_GAIN, gain);
    alSourcef(voice.native, AL_PITCH, pitch);
    alSourcei(voice.native, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(voice.native, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(voice.native);
    // A voice the device finished a little early stays finished; the clock ends it soon.
    if (!paused && (state == AL_INITIAL || state == AL_PAUSED)) alSourcePlay(voice.native);
}

void SeekVoice(AudioVoice& voice) {
    if (Current(voice)) alSourcei(voice.native, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.position));
}

void ForgetClip(AudioClip& clip) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.device && clip.m_NativeBuffer && clip.m_NativeDevice == s.generation) {
        alGetError();
        alDeleteBuffers(1, &clip.m_NativeBuffer);
        if (alGetError() != AL_NO_ERROR) s.doomedBuffers.push_back(clip.m_NativeBuffer);
    }
    clip.m_NativeBuffer = 0;
    clip.m_NativeDevice = 0;
}

void SetListenerVolume(float volume) {
    if (S().device) alListenerf(AL_GAIN, volume);
}

}  // namespace Pellor::Audio
