#include "engine/web/Http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "engine/object/Log.h"
#include "engine/object/PendingWork.h"

namespace Pellor {

namespace {

// Seconds to whole milliseconds for curl: 0 (no limit) for what is not a positive finite
// number, saturating above.
long ToMilliseconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    double ms = std::ceil(static_cast<double>(seconds) * 1000.0);
    return ms >= 2147483647.0 ? 2147483647L : static_cast<long>(ms);
}

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// The worker thread and everything it owns. One per process, made on first use.
struct WebWorker {
    struct Running {
        std::shared_ptr<WebTransfer> transfer;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
    };

    std::mutex mutex;          // guards the fields up to `multi`
    std::mutex shutdownMutex;  // one Shutdown() at a time
    std::thread thread;
    bool stopping = false;
    std::vector<std::shared_ptr<WebTransfer>> pending;
    CURLM* multi = nullptr;      // lives while the thread runs
    std::list<Running> running;  // the worker's own

    // The worker, and with it the network library and the TLS library that starts, is made
    // with the first transfer: a game that makes none never pays for them. The libraries end
    // after the worker, in the reverse order of their start.
    WebWorker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_Made.store(true, std::memory_order_release);
    }
    ~WebWorker() {
        Shutdown();
        curl_global_cleanup();
    }

    static WebWorker& Get() {
        static WebWorker w;
        return w;
    }
    // The worker when it has been made, else null (and none is made).
    static WebWorker* IfMade() { return s_Made.load(std::memory_order_acquire) ? &Get() : nullptr; }
    static inline std::atomic<bool> s_Made{false};

    // Caller holds `mutex`.
    void StartLocked() {
        if (thread.joinable()) return;
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }
    // Caller holds `mutex`.
    void WakeLocked() {
        if (multi) curl_multi_wakeup(multi);
    }

    void Shutdown() {
        std::lock_guard guard(shutdownMutex);
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable()) return;
            stopping = true;
            WakeLocked();
        }
        thread.join();
        std::lock_guard lock(mutex);
        curl_multi_cleanup(multi);
        multi = nullptr;
        thread = std::thread();
        stopping = false;
    }

    static void Finish(WebTransfer& t, HttpResponse response) {
        const uint64_t ticket = t.m_Ticket;
        t.m_Response = std::move(response);
        t.m_Response.sent = t.sent();
        if (t.m_OnDone) {
            try {
                t.m_OnDone(t.m_Response);
            } catch (...) {
                Log::Exception("web transfer callback");
            }
            t.m_OnDone = nullptr;
        }
        {
            std::lock_guard lock(t.m_SentMutex);
            t.m_Done.store(true, std::memory_order_release);
        }
        t.m_SentOrDone.notify_all();
        // Ended here, not published between frames: a thread may be waiting for the answer.
        PendingWork::Close(ticket);
    }

    static HttpResponse Failure(HttpResult result, std::string error) {
        HttpResponse r;
        r.result = result;
        r.error = std::move(error);
        return r;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<Running*>(user);
        size_t n = size * count;
        if (r->transfer->m_Sink) {
            HttpResponse& head = r->transfer->m_Response;
            long status = 0;
            curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &status);
            head.status = static_cast<int>(status);
            r->transfer->m_Received.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
            bool keep = false;
            try {
                keep = r->transfer->m_Sink(head, reinterpret_cast<const uint8_t*>(data), n);
            } catch (...) {
                Log::Exception("web transfer body sink");
            }
            return keep ? n : 0;
        }
        auto& body = r->transfer->m_Response.body;
        body.insert(body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
        r->transfer->m_Received.store(static_cast<int64_t>(body.size()), std::memory_order_relaxed);
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<Running*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        HttpResponse& resp = r->transfer->m_Response;
        r->transfer->MarkSent();  // an answer comes only to a request that went out
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 1xx): only the last counts.
            resp.headers.clear();
            resp.body.clear();
            r->transfer->m_Received.store(0, std::memory_order_relaxed);
            return n;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        resp.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return n;
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
        auto* r = static_cast<Running*>(user);
        // The request line and headers are out once their size is counted; the body once
        // every byte of it is uploaded.
        if (!r->transfer->sent() && ulnow >= ultotal) {
            long requestSize = 0;
            if (curl_easy_getinfo(r->easy, CURLINFO_REQUEST_SIZE, &requestSize) == CURLE_OK && requestSize > 0)
                r->transfer->MarkSent();
        }
        r->transfer->m_Expected.store(dltotal > 0 ? static_cast<int64_t>(dltotal) : -1, std::memory_order_relaxed);
        return r->transfer->m_CancelRequested.load(std::memory_order_relaxed) ? 1 : 0;
    }

    // Sets up one transfer; an empty text when it runs, else why it cannot.
    std::string Begin(Running& r) {
        const HttpRequest& q = r.transfer->m_Request;
        for (const auto& [name, value] : q.headers)
            if (HoldsLineBreak(name) || HoldsLineBreak(value) || name.empty() || name.find(':') != std::string::npos)
                return fmt::format("invalid request header \"{0}\"", name.substr(0, 64));
        if (HoldsLineBreak(q.method) || q.method.empty()) return "invalid request method";

        r.easy = curl_easy_init();
        if (!r.easy) return "cannot start a transfer";
        CURL* e = r.easy;
        curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
        curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Only the web, and only with verified certificates.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, q.followRedirects ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(HttpRequest::kMaxRedirects));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMilliseconds(q.timeoutSeconds));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(q.connectTimeoutSeconds));
        if (long stall = ToMilliseconds(q.stallSeconds); stall > 0) {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, stall / 1000));
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &r);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

        if (q.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (q.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else if (q.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
        }
        if (!q.body.empty() || q.method == "POST" || q.method == "PUT") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, q.body.c_str());
        }
        if (q.rangeFrom >= 0) {
            std::string range =
                q.rangeTo >= 0 ? fmt::format("{0}-{1}", q.rangeFrom, q.rangeTo) : fmt::format("{0}-", q.rangeFrom);
            curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());  // curl copies it
        }
        for (const auto& [name, value] : q.headers) {
            // "Name;" is how curl is told to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            r.headers = curl_slist_append(r.headers, line.c_str());
        }
        // A request that must be out before Send() returns does not wait for the server's
        // leave to send its body.
        if (q.sendBeforeReturn) r.headers = curl_slist_append(r.headers, "Expect:");
        if (r.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);

        if (curl_multi_add_handle(multi, e) != CURLM_OK) return "cannot start a transfer";
        return {};
    }

    void Release(Running& r) {
        if (r.easy) {
            curl_multi_remove_handle(multi, r.easy);
            curl_easy_cleanup(r.easy);
            r.easy = nullptr;
        }
        curl_slist_free_all(r.headers);
        r.headers = nullptr;
    }

    void Complete(Running& r, CURLcode code) {
        HttpResponse resp = std::move(r.transfer->m_Response);
        long status = 0;
        curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
        resp.status = static_cast<int>(status);
        if (char* url = nullptr; curl_easy_getinfo(r.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
            resp.effectiveUrl = url;
        if (code == CURLE_OK) {
            r.transfer->MarkSent();
            resp.result = HttpResult::Ok;
            resp.error.clear();
        } else {
            resp.result = code == CURLE_OPERATION_TIMEDOUT                                     ? HttpResult::TimedOut
                          : code == CURLE_ABORTED_BY_CALLBACK && r.transfer->m_CancelRequested ? HttpResult::Cancelled
                                                                                               : HttpResult::Failed;
            resp.error = resp.result == HttpResult::Cancelled ? "cancelled"
                         : r.error[0]                         ? std::string(r.error)
                                                              : std::string(curl_easy_strerror(code));
        }
        std::shared_ptr<WebTransfer> t = r.transfer;
        Release(r);
        Finish(*t, std::move(resp));
    }

    std::shared_ptr<WebTransfer> Submit(HttpRequest request, std::function<void(const HttpResponse&)> onDone,
                                        HttpBodySink sink) {
        auto t = std::make_shared<WebTransfer>();
        // The stepped player's next frame waits a bounded time for the answer.
        t->m_Ticket = PendingWork::Open(PendingWork::Kind::Web);
        t->m_Request = std::move(request);
        t->m_OnDone = std::move(onDone);
        t->m_Sink = std::move(sink);
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                StartLocked();
                pending.push_back(t);
                WakeLocked();
                return t;
            }
        }
        Finish(*t, Failure(HttpResult::Cancelled, "cancelled: the web worker is shutting down"));
        return t;
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<WebTransfer>> arrived;
            bool stop;
            {
                std::lock_guard lock(mutex);
                arrived.swap(pending);
                stop = stopping;
            }
            for (auto& t : arrived) {
                if (stop) {
                    Finish(*t, Failure(HttpResult::Cancelled, "cancelled"));
                    continue;
                }
                Running& r = running.emplace_back();
                r.transfer = t;
                std::string why = Begin(r);
                if (!why.empty()) {
                    Release(r);
                    running.pop_back();
                    Finish(*t, Failure(HttpResult::Failed, std::move(why)));
                }
            }
            for (auto it = running.begin(); it != running.end();) {
                if (stop || it->transfer->m_CancelRequested.load(std::memory_order_relaxed)) {
                    std::shared_ptr<WebTransfer> t = it->transfer;
                    Release(*it);
                    it = running.erase(it);
                    Finish(*t, Failure(HttpResult::Cancelled, "cancelled"));
                } else {
                    ++it;
                }
            }
            if (stop) return;

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Running* r = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
                CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
                if (!r) continue;
                Complete(*r, code);
                running.remove_if([r](const Running& x) { return &x == r; });
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

void WebTransfer::MarkSent() {
    if (m_Sent.load(std::memory_order_relaxed)) return;
    {
        std::lock_guard lock(m_SentMutex);
        m_Sent.store(true, std::memory_order_release);
    }
    m_SentOrDone.notify_all();
}

void WebTransfer::Cancel() {
    m_CancelRequested.store(true, std::memory_order_relaxed);
    WebWorker& w = WebWorker::Get();
    std::lock_guard lock(w.mutex);
    w.WakeLocked();
}

namespace Web {

std::shared_ptr<WebTransfer> Send(HttpRequest request, std::function<void(const HttpResponse&)> onDone,
                                  HttpBodySink sink) {
    bool wait = request.sendBeforeReturn;
    std::shared_ptr<WebTransfer> t = WebWorker::Get().Submit(std::move(request), std::move(onDone), std::move(sink));
    if (wait) {
        // Bounded by the transfer's own limits, which end it.
        std::unique_lock lock(t->m_SentMutex);
        t->m_SentOrDone.wait(lock, [&] { return t->sent() || t->IsDone(); });
    }
    return t;
}

namespace {

void RunTask(const std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        Log::Exception("web worker task");
    }
}

// The short tasks (local file reads) run on a thread of their own, started with the first:
// they need nothing of the transfers, and a game that only reads local files never starts
// the network library at all.
class TaskWorker {
public:
    static TaskWorker& Get() {
        static TaskWorker w;
        return w;
    }
    ~TaskWorker() { Shutdown(); }

    void Run(std::function<void()> task) {
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Stopping) {
                m_Tasks.push_back(std::move(task));
                if (!m_Thread.joinable()) m_Thread = std::thread([this] { Loop(); });
                m_Wake.notify_one();
                return;
            }
        }
        RunTask(task);  // the worker is going: the task runs here rather than not at all
    }
    // Runs what is still queued and joins the thread.
    void Shutdown() {
        std::lock_guard guard(m_ShutdownMutex);
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Thread.joinable()) return;
            m_Stopping = true;
            m_Wake.notify_one();
        }
        m_Thread.join();
        std::lock_guard lock(m_Mutex);
        m_Thread = std::thread();
        m_Stopping = false;
    }
    bool running() {
        std::lock_guard lock(m_Mutex);
        return m_Thread.joinable();
    }

private:
    void Loop() {
        for (;;) {
            std::vector<std::function<void()>> due;
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Stopping || !m_Tasks.empty(); });
                if (m_Tasks.empty()) return;  // stopping, with nothing left
                due.swap(m_Tasks);
            }
            for (auto& task : due) RunTask(task);
        }
    }
    std::mutex m_ShutdownMutex, m_Mutex;
    std::condition_variable m_Wake;
    std::vector<std::function<void()>> m_Tasks;
    std::thread m_Thread;
    bool m_Stopping = false;
};

}  // namespace

void RunOnWorker(std::function<void()> task) { TaskWorker::Get().Run(std::move(task)); }

void Shutdown() {
    if (WebWorker* w = WebWorker::IfMade()) w->Shutdown();
    TaskWorker::Get().Shutdown();
}

bool IsRunning() {
    if (TaskWorker::Get().running()) return true;
    WebWorker* w = WebWorker::IfMade();
    if (!w) return false;
    std::lock_guard lock(w->mutex);
    return w->thread.joinable();
}

}  // namespace Web
}  // namespace Pellor
