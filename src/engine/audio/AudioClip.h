// AudioClip: a sound decoded into memory as 16-bit samples, interleaved when stereo. It is
// read from WAV (integer PCM of 8 to 32 bits, float, mu-law, A-law, IMA or MS ADPCM; one to
// eight channels, more than two mixed down to stereo) or OGG Vorbis. An asset: held by shared
// pointers, by the package that loaded it and by the sources that play it. The sound
// device makes its own copy of the samples the first time the clip plays on it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace Pellor {

class AudioClip : public Asset {
    PELLOR_CLASS(AudioClip)
public:
    // Files that claim more than this are refused before any sample memory is taken:
    // ten minutes at 48 kHz, about 110 MB of stereo samples.
    static constexpr int64_t kMaxSamples = 48000 * 600;
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 384000;

    AudioClip() = default;
    ~AudioClip() override;

    // Decodes a WAV or OGG file (told apart by their first bytes). A corrupt or unsupported
    // file logs an error that names the clip and gives null.
    static std::shared_ptr<AudioClip> Decode(std::string_view name, std::span<const uint8_t> bytes);
    // The same without the log: null with the reason in `error` (the packer's check).
    static std::shared_ptr<AudioClip> Decode(std::string_view name, std::span<const uint8_t> bytes, std::string& error);

    // In seconds.
    float length() const;
    int channels() const { return m_Channels; }
    int frequency() const { return m_Frequency; }
    // Sample frames: one sample per channel each.
    int samples() const { return m_Samples; }
    const std::vector<int16_t>& data() const { return m_Data; }

    // The device's copy of the samples, for the device to fill and free (Audio.cpp).
    uint32_t m_NativeBuffer = 0;
    uint32_t m_NativeDevice = 0;  // which opening of the device made it

protected:
    void OnDestroyContents() override;

private:
    // Empty, or what is wrong with the file.
    std::string LoadWav(std::span<const uint8_t> bytes);
    std::string LoadOgg(std::span<const uint8_t> bytes);
    int m_Channels = 1;
    int m_Frequency = 44100;
    int m_Samples = 0;
    std::vector<int16_t> m_Data;
};

}  // namespace Pellor
