// Audio: the engine's sound device and mixer clock. Nobody owns it but the process; the
// player opens it and shuts it down. With no device at all (a headless run, a machine
// without sound) sources still play and end on time: every playing voice is timed by the
// engine's clock, in the audio stage at the end of each frame, by that frame's unscaled
// time. A window run opens the default device, and a missing one is no error. The loopback
// device mixes into memory instead: every frame it renders exactly that frame's time, in
// 48 kHz 16-bit stereo, and hands the samples on (to a WAV file for `--audio-out`).
// Main thread only, but for clips freed elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace Pellor {

class AudioClip;
class SoundSource;

// One sound a source plays: its clip and where it is in it. The device's source for it
// is made at the next audio stage and given back when the voice ends.
struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;    // in sample frames of the clip
    float volumeScale = 1;  // the one-shot's scale; 1 for the main clip
    uint32_t native = 0;    // the device's source, 0 when there is none
    uint32_t nativeDevice = 0;
};

namespace Audio {

constexpr int kMixFrequency = 48000;

// Adds the audio stage to the frame loop; once per process, later calls do nothing.
void Install();
// Opens the system's default output device. False, logged as information, when there is
// none: sound is then silent and everything else goes on as before.
bool OpenDevice();
// Opens the loopback device, which mixes into memory at each audio stage. False, with
// the reason, when the library cannot.
bool OpenLoopback(std::string& error);
// Mixes into memory and writes it, 16-bit stereo, as a WAV file at Shutdown. The file is
// written under a temporary name and renamed once complete.
bool RecordTo(const std::string& path, std::string& error);
// Receives each frame's mix from the loopback device: interleaved stereo samples.
void SetMixReceiver(std::function<void(std::span<const int16_t>)> receiver);
bool HasDevice();
bool IsLoopback();
// Stops every voice, closes the device and finishes a recording. False, logged, when the
// recording could not be written.
bool Shutdown();

// ---- for SoundSource and AudioClip ---------------------------------------------------
// Puts a source on the list the audio stage times.
void Track(SoundSource* source);
// Gives back the voice's device source; the voice itself stays as it is.
void ReleaseVoice(AudioVoice& voice);
// Brings the voice's device source up to date (made and started when needed), with its
// gain, pitch, looping and paused state.
void SyncVoice(AudioVoice& voice, float gain, float pitch, bool loop, bool paused);
// Moves the device's source of a voice to the voice's position.
void SeekVoice(AudioVoice& voice);
// A clip is going away: its device copy is freed.
void ForgetClip(AudioClip& clip);
// The global volume, 0..1, for AudioListener.
void SetListenerVolume(float volume);

}  // namespace Audio
}  // namespace Pellor
