#include "update/WebDownload.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/DurableFile.h"
#include "core/log/Debugger.h"
#include "core/util/Text.h"
#include "engine/object/Component.h"
#include "engine/web/Http.h"

namespace Varnix {

namespace {
const std::string* Header(const Pellor::HttpHeaders& headers, std::string_view name) {
    for (const auto& [k, v] : headers) {
        if (k.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < k.size() && same; ++i) same = std::tolower(k[i]) == std::tolower(name[i]);
        if (same) return &v;
    }
    return nullptr;
}

int64_t ContentLength(const Pellor::HttpHeaders& headers) {
    const std::string* v = Header(headers, "Content-Length");
    if (!v) return -1;
    std::string t = Text::Trim(*v);
    if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(t);
}

// The validator of a partial file's first response, kept beside it so that a resume after a
// kill still has it: a strong ETag, else Last-Modified. Sent as If-Range, it makes a server
// whose file has changed since answer with the whole new file instead of splicing its tail
// onto the old head.
std::string ValidatorPath(const std::string& file) { return file + ".validator"; }

std::string ReadValidator(const std::string& file) {
    std::ifstream in(ValidatorPath(file), std::ios::binary);
    std::string v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    v = Text::Trim(v);
    // One header value, nothing that could end the header or add another.
    if (v.size() > 256 || v.find_first_of("\r\n") != std::string::npos) return {};
    return v;
}

// After the answer to a request that sent no usable range: the validator of the file now
// being written from its start.
void KeepValidator(const std::string& file, const Pellor::HttpHeaders& headers, bool ranged) {
    if (ranged) return;
    std::string v;
    if (const std::string* etag = Header(headers, "ETag"); etag && !Text::StartsWith(Text::Trim(*etag), "W/"))
        v = Text::Trim(*etag);
    else if (const std::string* modified = Header(headers, "Last-Modified"))
        v = Text::Trim(*modified);
    std::error_code ec;
    if (v.empty() || v.find_first_of("\r\n") != std::string::npos || !Durable::WriteFile(ValidatorPath(file), v))
        std::filesystem::remove(ValidatorPath(file), ec);
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string WebDownload::VX_ParseFileName(const std::string& url) {
    size_t cut = url.find_last_of('\\');
    if (cut == std::string::npos) cut = url.find_last_of('/');
    return cut == std::string::npos ? url : url.substr(cut + 1);
}

void WebDownload::VX_download(std::string Url, std::string SavePath, bool ShowLog) {
    m_Url = std::move(Url);
    m_SavePath = std::move(SavePath);
    while (m_SavePath.size() > 1 && m_SavePath.back() == '/') m_SavePath.pop_back();
    m_ShowLog = ShowLog;
    m_RetCode = 0;
    m_Length = 0;
    m_CurrentLength = 0;
    m_ErrMsg.clear();
    m_RangeSent = false;
}

float WebDownload::Progress() const {
    int64_t len = m_Length.load(std::memory_order_relaxed);
    return len != 0 ? static_cast<float>(m_CurrentLength.load(std::memory_order_relaxed)) / static_cast<float>(len)
                    : 0.0f;
}

void WebDownload::VX_DebugLog(const std::string& message) const {
    if (m_ShowLog) Debugger::VX_Log(message);
}

int32_t WebDownload::Prepare(bool isCont, int& fd, Pellor::HttpRequest& req) {
    fd = -1;
    m_FileName = VX_ParseFileName(m_Url);
    m_RangeSent = false;
    if (m_FileName.empty()) {
        m_ErrMsg = "FileName is NULL";
        return m_RetCode = RET_NO_FILE_NAME;
    }
    const std::string path = savedFile();
    struct stat st {};
    bool append = isCont && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    m_CurrentLength = append ? static_cast<int64_t>(st.st_size) : 0;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) {
        m_ErrMsg = "open out stream error";
        return m_RetCode = RET_OPEN_FAILED;
    }
    if (!Text::StartsWith(m_Url, "http://") && !Text::StartsWith(m_Url, "https://")) {
        ::close(fd);
        fd = -1;
        m_ErrMsg = "create web request error " + m_Url;
        return m_RetCode = RET_BAD_REQUEST;
    }
    req = {};
    req.url = m_Url;
    req.connectTimeoutSeconds = kResponseTimeout;
    req.stallSeconds = kReadTimeout;
    if (isCont && m_CurrentLength > 0) {
        req.rangeFrom = m_CurrentLength;
        m_RangeSent = true;
        if (std::string v = ReadValidator(path); !v.empty()) req.headers.emplace_back("If-Range", std::move(v));
    }
    return 0;
}

int32_t WebDownload::VX_SyncDownLoad(bool isCont, const std::atomic<bool>* abort) {
    int fd = -1;
    Pellor::HttpRequest req;
    if (int32_t r = Prepare(isCont, fd, req); r != 0) return r;
    const std::string path = savedFile();

    // The sink runs on the web worker; this thread waits for the transfer to end, so the
    // fields it writes are read only after that (the lengths are atomic for the main thread).
    bool started = false, keepBody = false, writeFailed = false;
    int64_t sample = NowMs(), sampleBytes = 0;
    const int64_t resumedAt = m_CurrentLength;
    auto begin = [&](const Pellor::HttpResponse& head) {
        started = true;
        keepBody = head.status == 200 || head.status == 206;
        if (!keepBody) return;
        bool ranged = head.status == 206 && Header(head.headers, "Content-Range");
        if (m_RangeSent && !ranged) {
            VX_DebugLog("server do not support continues download");
            m_CurrentLength = 0;
            if (::ftruncate(fd, 0) != 0) writeFailed = true;
        }
        KeepValidator(path, head.headers, ranged);
        int64_t cl = ContentLength(head.headers);
        m_Length = cl < 0 ? -1 : cl + (ranged ? resumedAt : 0);
        VX_DebugLog(fmt::format("total count is : {0}", m_Length.load()));
    };
    auto sink = [&](const Pellor::HttpResponse& head, const uint8_t* data, size_t n) {
        if (abort && abort->load(std::memory_order_relaxed)) return false;
        if (!started) begin(head);
        if (!keepBody) return true;  // an error page: not part of the file
        const uint8_t* p = data;
        size_t left = n;
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                writeFailed = true;
                return false;
            }
            p += w;
            left -= static_cast<size_t>(w);
        }
        m_CurrentLength += static_cast<int64_t>(n);
        sampleBytes += static_cast<int64_t>(n);
        if (int64_t now = NowMs(); now - sample > 1000) {
            m_Speed = static_cast<float>(sampleBytes) * 1000.0f / static_cast<float>(now - sample);
            sample = now;
            sampleBytes = 0;
        }
        return true;
    };
    std::shared_ptr<Pellor::WebTransfer> t = Pellor::Web::Send(std::move(req), {}, sink);
    bool cancelled = false;
    while (!t->IsDone()) {
        if (!cancelled && abort && abort->load(std::memory_order_relaxed)) {
            t->Cancel();
            cancelled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Pellor::HttpResponse& r = t->response();
    if (!started && r.result == Pellor::HttpResult::Ok) begin(r);  // an empty body
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    m_Speed = -1.0f;
    if (writeFailed || (keepBody && (!synced || !closed))) {
        m_ErrMsg = "cannot write " + path;
        return m_RetCode = RET_READ_FAILED;
    }
    if (r.result != Pellor::HttpResult::Ok) {
        m_ErrMsg = r.error;
        return m_RetCode = RET_NO_ANSWER;
    }
    if (!keepBody) {
        m_ErrMsg = fmt::format("HTTP status {0}", r.status);
        return m_RetCode = r.status;
    }
    VX_DebugLog(fmt::format("downloaded ended : {0} total : {1}", m_CurrentLength.load(), m_Length.load()));
    if (m_Length != m_CurrentLength) {
        m_RetCode = r.status;
        m_ErrMsg = "download interrupted";
        VX_DebugLog(fmt::format("status code {0}", r.status));
    }
    return m_RetCode;
}

// ---- the frame-driven form ------------------------------------------------------------

// Body bytes in flight from the web worker to the routine, in pieces as they arrived.
struct WebDownload::BodyQueue {
    std::mutex lock;
    std::deque<std::vector<uint8_t>> pieces;
    size_t offset = 0;  // into the first piece
    size_t queued = 0;
    bool ended = false;    // the transfer is over: no more bytes will come
    bool refused = false;  // the routine is gone: drop the rest

    // Up to `max` bytes into `out`; the number taken.
    size_t Read(uint8_t* out, size_t max) {
        std::lock_guard g(lock);
        size_t n = 0;
        while (n < max && !pieces.empty()) {
            std::vector<uint8_t>& front = pieces.front();
            size_t take = std::min(max - n, front.size() - offset);
            std::memcpy(out + n, front.data() + offset, take);
            n += take;
            offset += take;
            if (offset == front.size()) {
                pieces.pop_front();
                offset = 0;
            }
        }
        queued -= n;
        return n;
    }
    bool Ended() {
        std::lock_guard g(lock);
        return ended && pieces.empty();
    }
    size_t Queued() {
        std::lock_guard g(lock);
        return queued;
    }
};

WebDownload::~WebDownload() {
    if (m_Body) {
        std::lock_guard g(m_Body->lock);
        m_Body->refused = true;  // the response callback no longer reaches this object
    }
    if (m_Transfer) m_Transfer->Cancel();
}

void WebDownload::VX_CallBack_Resp(const Pellor::HttpResponse& response, AsyncStruct& state) {
    WebDownload* d = state.downloader;
    // Exactly one of this callback and the routine's give-up takes the outcome.
    bool waiting = true;
    if (!d->m_isWaitingResponse.compare_exchange_strong(waiting, false)) return;
    if (response.result != Pellor::HttpResult::Ok) {
        d->VX_DebugLog(response.error);
        d->m_ErrMsg = response.error;
        d->m_RetCode = RET_NO_ANSWER;
    } else if (response.status != 200 && response.status != 206) {
        d->m_ErrMsg = fmt::format("HTTP status {0}", response.status);
        d->VX_DebugLog(d->m_ErrMsg);
        d->m_RetCode = response.status;
    } else {
        auto head = std::make_shared<Pellor::HttpResponse>();
        head->result = response.result;
        head->status = response.status;
        head->headers = response.headers;
        d->m_Response = std::move(head);
    }
    d->m_HasResponse.store(true, std::memory_order_release);
}

Pellor::Routine WebDownload::VX_AsyncGetResp(std::shared_ptr<AsyncStruct> state) {
    VX_DebugLog("begin Get Response");
    m_Response.reset();
    m_HasResponse = false;
    m_isWaitingResponse = true;
    std::shared_ptr<BodyQueue> body = state->body;
    auto taken = std::make_shared<std::atomic<bool>>(false);
    // The callback sees the response at its first body bytes, or at the end of a transfer
    // without any. Both run on the web worker.
    // Under the queue's lock, so that once the routine has refused the rest (it is gone), the
    // callback no longer reaches the downloader.
    // Body bytes mean an answer has come: the head a sink sees is not yet marked complete.
    auto respond = [state, taken](const Pellor::HttpResponse& r, bool answered) {
        std::lock_guard g(state->body->lock);
        if (state->body->refused || taken->exchange(true)) return;
        if (!answered) return VX_CallBack_Resp(r, *state);
        Pellor::HttpResponse head;
        head.result = Pellor::HttpResult::Ok;
        head.status = r.status;
        head.headers = r.headers;
        VX_CallBack_Resp(head, *state);
    };
    auto sink = [body, respond](const Pellor::HttpResponse& head, const uint8_t* data, size_t n) {
        respond(head, true);
        std::lock_guard g(body->lock);
        if (body->refused) return false;
        if (head.status != 200 && head.status != 206) return true;  // an error page
        body->pieces.emplace_back(data, data + n);
        body->queued += n;
        return true;
    };
    auto done = [body, respond](const Pellor::HttpResponse& r) {
        respond(r, false);
        std::lock_guard g(body->lock);
        body->ended = true;
    };
    m_Transfer = Pellor::Web::Send(state->request, done, sink);
    std::weak_ptr<char> life = m_Life;
    for (int checks = 1; checks <= 20; ++checks) {
        co_await Pellor::RealSeconds{0.5f};
        if (life.expired()) co_return;
        if (m_HasResponse.load(std::memory_order_acquire)) break;
        VX_DebugLog(fmt::format("checking {0} : {1}", m_isWaitingResponse.load() ? "True" : "False", checks));
    }
    if (m_isWaitingResponse.exchange(false)) {
        // Given up: nothing took the outcome, and a late response is dropped.
        if (m_RetCode == 0) {
            m_RetCode = 401;
            m_ErrMsg = "Wait Response Time Out";
        }
    } else {
        // The callback took it; it publishes right after clearing the flag.
        while (!m_HasResponse.load(std::memory_order_acquire)) std::this_thread::yield();
        if (m_Response) VX_DebugLog("Get Response success");
    }
}

Pellor::Routine WebDownload::VX_BeginDownLoad(Pellor::Behaviour* Parent, bool isCont) {
    int fd = -1;
    auto state = std::make_shared<AsyncStruct>();
    state->downloader = this;
    state->body = std::make_shared<BodyQueue>();
    m_Body = state->body;
    std::weak_ptr<char> life = m_Life;
    if (Prepare(isCont, fd, state->request) != 0) co_return;
    // Whatever ends the routine (its end, a stop, its behaviour's destruction) closes the
    // file and cancels the transfer.
    struct Cleanup {
        WebDownload* d;
        std::weak_ptr<char> life;
        int& fd;
        std::shared_ptr<BodyQueue> body;
        ~Cleanup() {
            if (fd >= 0) ::close(fd);
            {
                std::lock_guard g(body->lock);
                body->refused = true;
            }
            if (life.expired()) return;  // the downloader went first and cancelled it
            if (d->m_Transfer) d->m_Transfer->Cancel();
            d->m_Transfer.reset();
        }
    } cleanup{this, life, fd, state->body};

    Pellor::RoutineId wait = Pellor::Routines::Start(Parent, VX_AsyncGetResp(state));
    co_await Pellor::WaitRoutine{wait};
    if (life.expired()) co_return;
    std::shared_ptr<const Pellor::HttpResponse> head = m_Response;
    if (!head) {
        VX_DebugLog("Get Response Error");
        co_return;
    }
    bool ranged = head->status == 206 && Header(head->headers, "Content-Range");
    int64_t resumedAt = m_CurrentLength;
    if (m_RangeSent && !ranged) {
        VX_DebugLog("server do not support continues download");
        m_CurrentLength = 0;
        resumedAt = 0;
        if (::ftruncate(fd, 0) != 0) {
            m_RetCode = RET_READ_FAILED;
            m_ErrMsg = "cannot write " + savedFile();
            co_return;
        }
    }
    KeepValidator(savedFile(), head->headers, ranged);
    int64_t cl = ContentLength(head->headers);
    m_Length = cl < 0 ? -1 : cl + (ranged ? resumedAt : 0);
    VX_DebugLog(fmt::format("total count is : {0}", m_Length.load()));
    std::shared_ptr<BodyQueue> body = state->body;
    if (!body) {
        m_RetCode = RET_NO_STREAM;
        m_ErrMsg = "Get Response Stream Error";
        co_return;
    }
    std::vector<uint8_t> buffer(m_ReadBufferSize);
    while (true) {
        // One read a frame; more only while the queue holds more than a few reads, so that a
        // fast network cannot pile the body up in memory.
        do {
            size_t n = body->Read(buffer.data(), buffer.size());
            if (n == 0) break;
            const uint8_t* p = buffer.data();
            size_t left = n;
            while (left > 0) {
                ssize_t w = ::write(fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    m_RetCode = RET_READ_FAILED;
                    m_ErrMsg = "cannot write " + savedFile();
                    VX_DebugLog(m_ErrMsg);
                    co_return;
                }
                p += w;
                left -= static_cast<size_t>(w);
            }
            m_CurrentLength += static_cast<int64_t>(n);
            VX_DebugLog(fmt::format("current : {0} total downloaded : {1}", n, m_CurrentLength.load()));
        } while (body->Queued() > 4 * buffer.size());
        if (body->Ended()) break;
        co_await Pellor::NextFrame{};
        if (life.expired()) co_return;
    }
    // The transfer may have ended without its whole body (a cut connection, a time-out).
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    fd = -1;
    if (!synced || !closed) {
        m_RetCode = RET_READ_FAILED;
        m_ErrMsg = "cannot write " + savedFile();
        co_return;
    }
    VX_DebugLog(fmt::format("downloaded ended : {0} total : {1}", m_CurrentLength.load(), m_Length.load()));
    if (m_Length != m_CurrentLength) {
        m_RetCode = head->status;
        m_ErrMsg = "download interrupted";
        VX_DebugLog(fmt::format("status code {0}", head->status));
    }
}

}  // namespace Varnix
