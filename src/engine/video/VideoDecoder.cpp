/*
 * Decodes a video held in memory into RGBA pictures, one per call, with FFmpeg libraries opened at
 * run time. Load fills a table of function pointers once per process. Open builds a chain of byte
 * reader, container and codec, and installs it only when all its steps have succeeded. NextFrame
 * then pulls pictures through that chain until the stream ends or fails. The bytes are not copied,
 * so the caller must keep them alive and unchanged while the decoder is open.
 */
#include "engine/video/VideoDecoder.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// The headers give the types and constants only: every function is found with dlsym, so
// the program does not link the libraries.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace Pellor {

namespace {

// One list drives both the pointer declarations in Api and the lookups in Load, so a new function
// needs one entry here. The first part must be a name from Load's library table, since it selects
// the handle to search.
#define VX_FFMPEG_FUNCTIONS(X)                \
    X(avutil, av_malloc)                      \
    X(avutil, av_free)                        \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_strerror)                    \
    X(avutil, av_log_set_level)               \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)                     \
    X(swscale, sws_freeContext)               \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, avformat_close_input)         \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_context_free)

struct Api {
// decltype takes the type from the header's declaration without using the function, so the pointer
// matches its signature and no link dependency arises.
#define VX_DECLARE(lib, fn) decltype(&::fn) fn = nullptr;
    VX_FFMPEG_FUNCTIONS(VX_DECLARE)
#undef VX_DECLARE
    bool ok = false;
    std::string why;
};

// Each library by the major version of the headers this was built against, so that the
// structures read here have the layout the library writes.
std::string Soname(const char* lib, int major) { return fmt::format("lib{0}.so.{1}", lib, major); }

// Runs the loading once, even when several threads call it together. A failure is kept as well:
// later calls return the same table with ok false and the reason in why, and do not try again.
const Api& Load() {
    static Api api;
    static std::once_flag once;
    std::call_once(once, [] {
        struct Lib {
            const char* name;
            int major;
            void* handle = nullptr;
        };
        // Dependencies come first: the others need avutil, and avformat needs avcodec. A missing
        // base library is thus reported under its own name.
        Lib libs[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR},
                      {"swscale", LIBSWSCALE_VERSION_MAJOR},
                      {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                      {"avformat", LIBAVFORMAT_VERSION_MAJOR}};
        for (Lib& l : libs) {
            std::string so = Soname(l.name, l.major);
            l.handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!l.handle) {
                const char* e = dlerror();
                api.why = fmt::format("{0} cannot be loaded ({1})", so, e ? e : "unknown reason");
                return;
            }
        }
        auto handle = [&](std::string_view lib) {
            for (Lib& l : libs)
                if (lib == l.name) return l.handle;
            return static_cast<void*>(nullptr);
        };
// The return leaves the whole loading lambda, so the first function not found ends it with ok
// still false and a reason such as "libavcodec has no av_packet_alloc".
#define VX_RESOLVE(lib, fn)                                               \
    api.fn = reinterpret_cast<decltype(&::fn)>(dlsym(handle(#lib), #fn)); \
    if (!api.fn) {                                                        \
        api.why = fmt::format("lib{0} has no {1}", #lib, #fn);            \
        return;                                                           \
    }
        VX_FFMPEG_FUNCTIONS(VX_RESOLVE)
#undef VX_RESOLVE
        // The libraries' own log would go to standard error; failures come back as texts.
        api.av_log_set_level(AV_LOG_QUIET);
        // The handles stay open for the life of the process: unloading libraries that may
        // have started threads or registered codecs is not worth the risk.
        api.ok = true;
    });
    return api;
}

std::string ErrorText(const Api& api, int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    // A negative result means the library has no text for the code, so the bare number is given
    // instead.
    if (api.av_strerror(code, buf, sizeof buf) < 0) return fmt::format("error {0}", code);
    return buf;
}

}  // namespace

// The state of one open video. FFmpeg keeps a raw pointer to this object for Read and Seek, so it
// must not move in memory; it lives on the heap, and only the unique_ptr to it is handed over.
struct VideoDecoder::Impl {
    const Api& api;
    std::span<const uint8_t> bytes;
    int64_t cursor = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    bool draining = false, ended = false;
    std::vector<uint8_t> rgba;

    explicit Impl(const Api& a) : api(a) {}
    // Each pointer is tested because Open can fail after any step and leave the rest null. The
    // container is closed before the reader it uses. With custom input, closing the container does
    // not free the reader, so that is done here, and the buffer is taken from io->buffer because
    // the library may have replaced the one it was given.
    ~Impl() {
        if (scaler) api.sws_freeContext(scaler);
        if (frame) api.av_frame_free(&frame);
        if (packet) api.av_packet_free(&packet);
        if (codec) api.avcodec_free_context(&codec);
        if (format) api.avformat_close_input(&format);
        if (io) {
            api.av_free(io->buffer);
            api.avio_context_free(&io);
        }
    }

    // Copies at most size bytes and advances the cursor. With 100000 bytes and requests of 65536,
    // the calls return 65536, then 34464, then AVERROR_EOF; the end is reported by that code, not
    // by 0.
    static int Read(void* opaque, uint8_t* buf, int size) {
        auto* self = static_cast<Impl*>(opaque);
        auto left = static_cast<int64_t>(self->bytes.size()) - self->cursor;
        if (left <= 0) return AVERROR_EOF;
        int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buf, self->bytes.data() + self->cursor, static_cast<size_t>(n));
        self->cursor += n;
        return n;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(opaque);
        auto size = static_cast<int64_t>(self->bytes.size());
        // A request for the size is a question only and must leave the cursor where it is.
        if (whence & AVSEEK_SIZE) return size;
        // The mask drops FFmpeg's extra flag bits and keeps the origin. In a file of 1000 bytes,
        // SEEK_END with offset -200 gives 800.
        int64_t base = (whence & 3) == SEEK_CUR ? self->cursor : (whence & 3) == SEEK_END ? size : 0;
        int64_t to = base + offset;
        // A position equal to the size is allowed, and the next Read reports the end. A refused
        // seek leaves the cursor unchanged.
        if (to < 0 || to > size) return AVERROR(EINVAL);
        self->cursor = to;
        return to;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::LibrariesAvailable(std::string* why) {
    const Api& api = Load();
    if (why) *why = api.why;
    return api.ok;
}

bool VideoDecoder::IsOpen() const { return m != nullptr; }

// Also runs at the start of Open, so a failed Open leaves the decoder closed with zero size and
// duration, not with the previous video's values.
void VideoDecoder::Close() {
    m.reset();
    m_Width = m_Height = 0;
    m_Duration = 0;
}

bool VideoDecoder::Open(std::span<const uint8_t> bytes, std::string& error) {
    Close();
    const Api& api = Load();
    if (!api.ok) {
        error = "the video libraries are missing: " + api.why;
        return false;
    }
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    auto d = std::make_unique<Impl>(api);
    d->bytes = bytes;
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(api.av_malloc(kBuffer));
    if (!buffer) {
        error = "out of memory";
        return false;
    }
    // The 0 makes the context read-only. From here on the buffer belongs to the context and is
    // released with it in ~Impl.
    d->io = api.avio_alloc_context(buffer, kBuffer, 0, d.get(), &Impl::Read, nullptr, &Impl::Seek);
    if (!d->io) {
        // No context took the buffer over, so ~Impl cannot find it and it is freed by hand.
        api.av_free(buffer);
        error = "out of memory";
        return false;
    }
    d->format = api.avformat_alloc_context();
    if (!d->format) {
        error = "out of memory";
        return false;
    }
    d->format->pb = d->io;
    // Marks the reader as the caller's, so the library leaves it open when it closes the
    // container.
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int r = api.avformat_open_input(&d->format, nullptr, nullptr, nullptr); r < 0) {
        // The library frees the context on failure.
        d->format = nullptr;
        error = "not a video container (" + ErrorText(api, r) + ")";
        return false;
    }
    if (int r = api.avformat_find_stream_info(d->format, nullptr); r < 0) {
        error = "unreadable streams (" + ErrorText(api, r) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Chooses the stream and a decoder for it together; the two -1 values state no preference for
    // a stream or a related one.
    d->stream = api.av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = "no video stream that can be decoded";
        return false;
    }
    AVStream* st = d->format->streams[d->stream];
    d->codec = api.avcodec_alloc_context3(decoder);
    // The parameters carry the size and the codec's setup data from the container, so they must be
    // in place before avcodec_open2.
    if (!d->codec || api.avcodec_parameters_to_context(d->codec, st->codecpar) < 0) {
        error = "the decoder cannot be set up";
        return false;
    }
    d->codec->thread_count = 1;  // decoded on the main thread, one picture a frame at most
    if (int r = api.avcodec_open2(d->codec, decoder, nullptr); r < 0) {
        error = "the decoder cannot be opened (" + ErrorText(api, r) + ")";
        return false;
    }
    // These sides fix the size of every picture handed out later, and the limit bounds the memory
    // that NextFrame allocates.
    int w = d->codec->width, h = d->codec->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = fmt::format("a picture of {0} x {1} is outside 1..{2}", w, h, kMaxSide);
        return false;
    }
    d->packet = api.av_packet_alloc();
    d->frame = api.av_frame_alloc();
    if (!d->packet || !d->frame) {
        error = "out of memory";
        return false;
    }
    // Seconds per timestamp unit; a denominator that is not positive gives 0 instead of a division
    // by zero.
    d->timeBase = st->time_base.den > 0 ? static_cast<double>(st->time_base.num) / st->time_base.den : 0;
    m_Width = w;
    m_Height = h;
    // The container counts in units of AV_TIME_BASE, a million to the second, so 12500000 becomes
    // 12.5. An unknown duration is negative and leaves the 0 set by Close.
    if (d->format->duration > 0) m_Duration = static_cast<double>(d->format->duration) / AV_TIME_BASE;
    // Until this move the chain belonged to the local pointer, so each earlier return released it
    // through ~Impl.
    m = std::move(d);
    return true;
}

// Returns true with one picture and its time in seconds. False with an empty error means the
// normal end or no open video; false with a text means a failure. Both the end and a failure set
// ended, so later calls return false with no text.
bool VideoDecoder::NextFrame(std::vector<Color32>& pixels, double& time, std::string& error) {
    error.clear();
    if (!m || m->ended) return false;
    const Api& api = m->api;
    for (;;) {
        // Pictures are asked for before more data is fed, because one packet may yield none or
        // several. The call drops the frame's previous contents itself, so one frame serves the
        // whole video.
        int r = api.avcodec_receive_frame(m->codec, m->frame);
        if (r == 0) break;
        if (r == AVERROR_EOF) {
            m->ended = true;
            return false;
        }
        if (r != AVERROR(EAGAIN)) {
            m->ended = true;
            error = "a picture cannot be decoded (" + ErrorText(api, r) + ")";
            return false;
        }
        // While draining there is nothing left to feed, so a request for more input counts as the
        // end; otherwise the loop would not finish.
        if (m->draining) {
            m->ended = true;
            return false;
        }
        // The decoder wants more: the next packet of our stream, or the end.
        r = api.av_read_frame(m->format, m->packet);
        if (r < 0) {
            m->draining = true;
            // A null packet tells the codec that no more input comes, and it then gives out
            // pictures it was holding back for reordering. The loop goes back to collect them.
            api.avcodec_send_packet(m->codec, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are skipped and only released below.
        if (m->packet->stream_index == m->stream) {
            int s = api.avcodec_send_packet(m->codec, m->packet);
            if (s < 0 && s != AVERROR(EAGAIN)) {
                api.av_packet_unref(m->packet);
                m->ended = true;
                error = "a packet is corrupt (" + ErrorText(api, s) + ")";
                return false;
            }
        }
        // Each packet read holds a reference to its data, which must be dropped before the packet
        // is used for the next read.
        api.av_packet_unref(m->packet);
    }
    AVFrame* f = m->frame;
    // A stream that changes its size midway is scaled to the size it opened with.
    m->scaler = api.sws_getCachedContext(m->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), m_Width,
                                         m_Height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The context is reused while the source's size and format stay the same. On a change the old
    // one is freed, so the result, even null, has to replace the stored pointer.
    if (!m->scaler) {
        m->ended = true;
        error = "the picture format cannot be converted";
        return false;
    }
    // Rows are copied as raw bytes into Color32, which works only while a pixel is exactly four
    // bytes. A width of 1920 gives rows of 7680 bytes with no padding.
    static_assert(sizeof(Color32) == 4);
    size_t row = static_cast<size_t>(m_Width) * 4;
    m->rgba.resize(row * static_cast<size_t>(m_Height));
    uint8_t* dst[4] = {m->rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(row), 0, 0, 0};
    api.sws_scale(m->scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    // The library's best estimate is preferred because a picture may lack its own timestamp. With
    // a time base of 1/90000, a value of 180000 becomes 2 seconds; with no timestamp at all the
    // time is 0.
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * m->timeBase : 0.0;
    // Sized from the opening size, so it matches the scaler's output. With three rows, decoded row
    // 0 goes to row 2, row 1 stays, and row 2 goes to row 0.
    pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height));
    // The decoder's first row is the top; textures start at the bottom.
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(m_Height - 1 - y) * static_cast<size_t>(m_Width)],
                    m->rgba.data() + static_cast<size_t>(y) * row, row);
    return true;
}

}  // namespace Pellor
