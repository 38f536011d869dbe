#include "update/WebDownload.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/log/Debugger.h"
#include "core/util/Text.h"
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

int32_t WebDownload::VX_SyncDownLoad(bool isCont, const std::atomic<bool>* abort) {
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
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) {
        m_ErrMsg = "open out stream error";
        return m_RetCode = RET_OPEN_FAILED;
    }
    if (!Text::StartsWith(m_Url, "http://") && !Text::StartsWith(m_Url, "https://")) {
        ::close(fd);
        m_ErrMsg = "create web request error " + m_Url;
        return m_RetCode = RET_BAD_REQUEST;
    }
    Pellor::HttpRequest req;
    req.url = m_Url;
    req.connectTimeoutSeconds = kResponseTimeout;
    req.stallSeconds = kReadTimeout;
    if (isCont && m_CurrentLength > 0) {
        req.rangeFrom = m_CurrentLength;
        m_RangeSent = true;
    }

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

}  // namespace Varnix
