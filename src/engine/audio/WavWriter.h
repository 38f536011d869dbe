// WavWriter: writes a 16-bit PCM WAV file as its samples arrive, so that a long recording
// never sits in memory. The file grows under a temporary name beside the target; Finish
// fills in the header's sizes, syncs the file and renames it into place, so the target
// is either the whole recording or absent. Owned by whoever records (Audio::RecordTo).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace Pellor {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int channels, int frequency, std::string& error);
    // Interleaved samples; a partial frame at the end is written all the same. Samples past
    // what a WAV file can hold (4 GB) are dropped, with one warning.
    void Write(std::span<const int16_t> samples);
    // False, with the reason, when any write failed; the temporary file is then removed.
    bool Finish(std::string& error);
    uint64_t bytesWritten() const { return m_Bytes; }

private:
    void WriteHeader();
    std::FILE* m_File = nullptr;
    std::string m_Path, m_Temp;
    int m_Channels = 2, m_Frequency = 48000;
    uint64_t m_Bytes = 0;
    bool m_Failed = false, m_Full = false;
};

}  // namespace Pellor
