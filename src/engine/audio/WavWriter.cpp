/*
 * Streams samples into a temporary file behind a 44-byte header that is written twice: Open writes
 * it with zero sizes to reserve the space, and Finish rewrites it once m_Bytes is known. Any
 * failed write sets m_Failed for good, which turns later writes into no-ops and makes Finish fail.
 */
#include "engine/audio/WavWriter.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/object/Log.h"

namespace Pellor {

namespace {
constexpr uint64_t kHeaderSize = 44;
// The RIFF size field counts everything after itself and is 32 bits wide.
constexpr uint64_t kMaxData = 0xFFFFFFFFull - (kHeaderSize - 8);

void Put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}
// Low half first, giving little-endian order: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t*& p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}
void PutTag(uint8_t*& p, const char* t) {
    std::memcpy(p, t, 4);
    p += 4;
}
}  // namespace

// A file still open here was never finished, so the partial recording is discarded and the target
// path stays untouched.
WavWriter::~WavWriter() {
    if (m_File) {
        std::fclose(m_File);
        std::remove(m_Temp.c_str());
    }
}

bool WavWriter::Open(const std::string& path, int channels, int frequency, std::string& error) {
    m_Path = path;
    m_Temp = path + ".tmp";
    m_Channels = channels;
    m_Frequency = frequency;
    m_File = std::fopen(m_Temp.c_str(), "wb");
    if (!m_File) {
        error = fmt::format("cannot write {0}: {1}", m_Temp, std::strerror(errno));
        return false;
    }
    WriteHeader();
    return !m_Failed;
}

void WavWriter::WriteHeader() {
    uint8_t h[kHeaderSize];
    uint8_t* p = h;
    const uint32_t data = static_cast<uint32_t>(m_Bytes);
    PutTag(p, "RIFF");
    Put32(p, static_cast<uint32_t>(kHeaderSize - 8 + m_Bytes));
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 16);
    Put16(p, 1);  // PCM
    Put16(p, static_cast<uint32_t>(m_Channels));
    Put32(p, static_cast<uint32_t>(m_Frequency));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    Put32(p, static_cast<uint32_t>(m_Frequency * m_Channels * 2));
    Put16(p, static_cast<uint32_t>(m_Channels * 2));
    Put16(p, 16);
    PutTag(p, "data");
    Put32(p, data);
    // The write ends at offset 44, exactly where the first samples go after Open.
    if (std::fseek(m_File, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, m_File) != sizeof h) m_Failed = true;
}

void WavWriter::Write(std::span<const int16_t> samples) {
    if (!m_File || m_Failed || samples.empty()) return;
    // Rounds down to whole samples; with no room left the span below becomes empty and the write
    // adds nothing.
    uint64_t room = (kMaxData - m_Bytes) / 2;
    if (samples.size() > room) {
        if (!m_Full) Log::Warning(fmt::format("{0}: the recording is full (4 GB); later sound is dropped", m_Path));
        m_Full = true;
        samples = samples.first(static_cast<size_t>(room));
    }
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Bytes are split by hand so the file is little-endian on any host.
        auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_File) != bytes.size()) m_Failed = true;
    m_Bytes += bytes.size();
}

bool WavWriter::Finish(std::string& error) {
    if (!m_File) {
        error = "no recording is open";
        return false;
    }
    WriteHeader();
    // The data is synced before the rename, so the final name is not given to contents still
    // waiting to reach the disk.
    bool ok = !m_Failed && std::fflush(m_File) == 0 && ::fsync(::fileno(m_File)) == 0;
    int why = errno;
    // fclose stands first in the condition so that the file is closed even after an earlier
    // failure.
    ok = std::fclose(m_File) == 0 && ok;
    // Keeps the destructor from closing the file again.
    m_File = nullptr;
    if (ok && std::rename(m_Temp.c_str(), m_Path.c_str()) == 0) return true;
    error = fmt::format("cannot write {0}: {1}", m_Path, std::strerror(why ? why : errno));
    std::remove(m_Temp.c_str());
    return false;
}

}  // namespace Pellor
