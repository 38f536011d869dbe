// Small sound fixtures made in the test: WAV files of given samples, and clips of a
// constant level, which make mixed levels easy to predict.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace AudioTest {

inline void Put(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct WavFormat {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    bool extraChunk = false;  // an odd-sized chunk before the data, to test padding
};

inline std::vector<uint8_t> MakeWav(const WavFormat& s, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    Put(b, "RIFF");
    Put32(b, 0);
    Put(b, "WAVE");
    Put(b, "fmt ");
    Put32(b, 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * s.channels * s.bits / 8);
    Put16(b, static_cast<uint32_t>(s.channels * s.bits / 8));
    Put16(b, s.bits);
    if (s.extraChunk) {
        Put(b, "LIST");
        Put32(b, 3);
        Put(b, "abc");  // three bytes and the pad
    }
    Put(b, "data");
    Put32(b, static_cast<uint32_t>(samples.size() * 2));
    for (int16_t v : samples) Put16(b, static_cast<uint16_t>(v));
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// A clip of `frames` sample frames, every sample `level`.
inline std::shared_ptr<Pellor::AudioClip> Constant(int channels, int rate, int frames, int16_t level,
                                                   const char* name = "tone") {
    WavFormat s;
    s.channels = static_cast<uint16_t>(channels);
    s.rate = static_cast<uint32_t>(rate);
    return Pellor::AudioClip::Decode(
        name, MakeWav(s, std::vector<int16_t>(static_cast<size_t>(frames) * static_cast<size_t>(channels), level)));
}

}  // namespace AudioTest
