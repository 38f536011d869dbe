// The engine's HTTP(S) transfers: one worker thread runs every transfer of the process,
// so callers on the main thread never block on the network. A caller describes a request,
// gets a WebTransfer back at once, and polls it (or is called back on the worker thread).
// The web loader stands on this now; the framework's HTTP client and its resumable
// downloader are meant to stand on it later, hence methods, headers, bodies, byte ranges
// and time-outs. Certificates are always verified, and transfers speak http and https
// only, redirects included. The worker starts with the first transfer and is joined by
// Web::Shutdown() (the player calls it at exit; a later transfer starts it again).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Pellor {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;             // http:// or https:// only
    std::string method = "GET";  // GET, HEAD, POST, PUT, DELETE ...
    HttpHeaders headers;         // sent as given, in order
    std::string body;            // sent when not empty, or always for POST and PUT
    // A byte range: from `rangeFrom` to `rangeTo` inclusive, or to the end when `rangeTo`
    // is negative; no range when `rangeFrom` is negative.
    int64_t rangeFrom = -1;
    int64_t rangeTo = -1;
    // Whole transfer and connection phase, in seconds; 0 or less means no limit of its own.
    float timeoutSeconds = 0;
    float connectTimeoutSeconds = 0;
    bool followRedirects = true;  // at most kMaxRedirects, http and https only
    static constexpr int kMaxRedirects = 10;
    // Seconds without a byte received before the transfer ends as TimedOut; 0: no limit.
    // Unlike `timeoutSeconds` it suits a long download.
    float stallSeconds = 0;
    // Send() returns only once the request and its body have gone out to the server, or
    // the transfer has ended without that (no connection): the caller learns at once
    // whether the server took the request. The response still comes on the worker.
    bool sendBeforeReturn = false;
};

struct HttpResponse;
// When set on a transfer, the body goes here, piece by piece on the worker thread, instead
// of into the response: `head` holds the status and headers so far. Returning false ends
// the transfer as Failed (a full disk). Downloads of any size keep little in memory.
using HttpBodySink = std::function<bool(const HttpResponse& head, const uint8_t* data, size_t size)>;

enum class HttpResult {
    Ok,         // a response arrived, whatever its status
    TimedOut,   // the time-out ran out
    Cancelled,  // Cancel() or Web::Shutdown()
    Failed,     // no response: bad URL, refused protocol, DNS, connection, TLS ...
};

struct HttpResponse {
    HttpResult result = HttpResult::Failed;
    int status = 0;       // the last response's status code; 0 when none arrived
    HttpHeaders headers;  // the last response's headers, names as the server wrote them
    std::vector<uint8_t> body;
    std::string error;         // empty when result is Ok
    std::string effectiveUrl;  // after redirects
    bool sent = false;         // the request and its body went out
};

class WebTransfer;
namespace Web {
std::shared_ptr<WebTransfer> Send(HttpRequest request, std::function<void(const HttpResponse&)> onDone = {},
                                  HttpBodySink sink = {});
}

// One transfer in flight. Shared between its caller and the worker; the response is the
// caller's to read once IsDone() is true, and is never written again after that.
class WebTransfer {
public:
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // Valid once IsDone().
    const HttpResponse& response() const { return m_Response; }
    // Asks the worker to stop the transfer; it ends as Cancelled unless it has already ended.
    void Cancel();
    // Progress, readable from any thread while the transfer runs.
    int64_t bytesReceived() const { return m_Received.load(std::memory_order_relaxed); }
    int64_t bytesExpected() const { return m_Expected.load(std::memory_order_relaxed); }  // -1: unknown
    // Whether the request and its body went out to the server (readable from any thread).
    bool sent() const { return m_Sent.load(std::memory_order_acquire); }

private:
    friend struct WebWorker;
    friend std::shared_ptr<WebTransfer> Web::Send(HttpRequest, std::function<void(const HttpResponse&)>, HttpBodySink);
    void MarkSent();
    std::mutex m_SentMutex;
    std::condition_variable m_SentOrDone;
    std::atomic<bool> m_Sent{false};
    HttpRequest m_Request;
    HttpResponse m_Response;
    std::function<void(const HttpResponse&)> m_OnDone;
    HttpBodySink m_Sink;
    std::atomic<bool> m_Done{false};
    uint64_t m_Ticket = 0;  // its pending-work ticket, closed when it ends
    std::atomic<bool> m_CancelRequested{false};
    std::atomic<int64_t> m_Received{0};
    std::atomic<int64_t> m_Expected{-1};
};

namespace Web {
// Hands the request to the worker (declared above). `onDone`, when given, runs on the
// worker thread after the response is complete and before IsDone() turns true; it must not
// block. With `sendBeforeReturn` the call waits until the request has gone out.
// Runs a short task on the task thread, which is not the transfers' (local file reads).
void RunOnWorker(std::function<void()> task);
// Cancels whatever is in flight, runs the tasks still queued, and joins both threads.
void Shutdown();
// Whether a worker thread runs (tests).
bool IsRunning();
}  // namespace Web

}  // namespace Pellor
