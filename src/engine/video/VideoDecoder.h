// VideoDecoder: turns the bytes of a video file into pictures, one after another, through
// the FFmpeg libraries. Those are opened with dlopen the first time any decoder opens, so
// that a game without video never pays for loading them; a machine without them gets an
// error when a video is opened, and everything else goes on. Owned by the video player
// that reads it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Pellor {

class VideoDecoder {
public:
    // Pictures larger than this on either side are refused before any is decoded.
    static constexpr int kMaxSide = 4096;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Whether the libraries load; the reason when they do not.
    static bool LibrariesAvailable(std::string* why = nullptr);

    // Reads the container's header and opens the decoder of its first video stream. The
    // bytes must stay alive (and unchanged) while the decoder is open. False, with the
    // reason, for a file that is not a video the libraries can decode.
    bool Open(std::span<const uint8_t> bytes, std::string& error);
    void Close();
    bool IsOpen() const;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // Seconds; 0 when the container does not say.
    double duration() const { return m_Duration; }

    // Decodes the next picture into `pixels` (width x height, row 0 at the bottom) and its
    // presentation time in seconds. False at the end of the stream or on a decoding
    // failure (then `error` says why; it stays empty at a plain end).
    bool NextFrame(std::vector<Color32>& pixels, double& time, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    int m_Width = 0, m_Height = 0;
    double m_Duration = 0;
};

}  // namespace Pellor
