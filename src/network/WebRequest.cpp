/*
 * Requests run over HTTP either asynchronously, through a queue and an in-flight list, or
 * synchronously, with the caller blocked until the answer. An asynchronous request leaves the
 * queue in VX_Update, gets an entry in the list and is handed to the HTTP worker by Start.
 * Completion, time-out, failed start and clear compete for that entry under handleLock, and only
 * the path that takes it out may report. Reports made through VX_InvokCallback also carry the
 * generation of their time, so a clear silences those still waiting. The synchronous calls use
 * neither the queue nor the list.
 */
#include "network/WebRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/util/Utf8.h"
#include "engine/object/PendingWork.h"
#include "engine/object/Time.h"
#include "engine/web/Http.h"
#include "network/NetConnection.h"

namespace Varnix {

namespace {

bool HasWebScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // from 0x80 up would be where char is signed.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.starts_with("http://") || head.starts_with("https://");
}

// Form text as ASCII: a "?" for every UTF-16 unit of a character outside it.
std::string ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8::CharLength(text, i);
        if (n == 1 && static_cast<unsigned char>(text[i]) < 0x80)
            out += text[i];
        else
            out += n == 4 ? "??" : "?";
        i += n;
    }
    return out;
}

// The platform request: no keep-alive, the time-out set, the Authorization header when
// given. Throws for what must not go out: a scheme other than http(s), or header text that
// would break into further header lines.
Pellor::HttpRequest VX_CreateRequest(const std::string& url, int stype, const std::string& param,
                                     const std::string& headinfo, int timeout) {
    if (!HasWebScheme(url)) throw std::invalid_argument(fmt::format("not an http(s) address: {0}", url.substr(0, 64)));
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    if (headinfo.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw std::invalid_argument("the header text holds a line break");
    Pellor::HttpRequest r;
    r.url = url;
    r.headers.emplace_back("Connection", "close");
    if (!headinfo.empty()) r.headers.emplace_back("Authorization", headinfo);
    // Any type other than TYPE_GET goes out as a POST, and a GET ignores param.
    if (stype == WebRequest::TYPE_GET) {
        r.method = "GET";
        r.headers.emplace_back("Content-Type", "text/html;charset=UTF-8");
    } else {
        r.method = "POST";
        r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        // ToAscii does no percent-encoding, so the caller supplies param already in form encoding.
        r.body = ToAscii(param);
    }
    // The client's own walk times a request out; the transfer's limit is a backstop behind it.
    if (timeout > 0) r.timeoutSeconds = static_cast<float>(static_cast<double>(timeout) / 1000.0 + 1.0);
    return r;
}

}  // namespace

// m_Shared is a separate object because completions hold it weakly: once the client is gone, their
// lock() fails and they do nothing.
WebRequest::WebRequest() : m_Shared(std::make_shared<Shared>()) {}

WebRequest::~WebRequest() { VX_Clear(); }

// True means queued, not started; a bad address shows up later, through the callback. The time-out
// does not run while the request waits here, since its stamp is taken in VX_AsynRequest.
bool WebRequest::VX_AsynGetRequest(const std::string& url, const std::string& headinfo, int timeOut,
                                   DelegateResponse callback) {
    std::lock_guard lock(m_QueueLock);
    m_ListAsyncRequestOpera.push_back({TYPE_GET, url, "", headinfo, timeOut, std::move(callback)});
    return true;
}

bool WebRequest::VX_AsynPostRequest(const std::string& url, const std::string& postData, const std::string& headinfo,
                                    int timeOut, DelegateResponse callback) {
    std::lock_guard lock(m_QueueLock);
    m_ListAsyncRequestOpera.push_back({TYPE_POST, url, postData, headinfo, timeOut, std::move(callback)});
    return true;
}

size_t WebRequest::queuedCount() {
    std::lock_guard lock(m_QueueLock);
    return m_ListAsyncRequestOpera.size();
}

// This includes entries whose transfer Start has not attached yet.
size_t WebRequest::runningCount() {
    std::lock_guard lock(m_Shared->handleLock);
    return m_Shared->m_ListAsyncHandle.size();
}

// Finding and erasing happen under one lock, so when several paths want the same id only one gets
// the entry. An empty result tells the caller that another path has taken it and that it must not
// report.
std::optional<WebRequest::AsyncRequestStruct> WebRequest::VX_RemoveAsyncHandle(Shared& shared, int id) {
    std::lock_guard lock(shared.handleLock);
    auto it = std::find_if(shared.m_ListAsyncHandle.begin(), shared.m_ListAsyncHandle.end(),
                           [id](const auto& h) { return h.id == id; });
    if (it == shared.m_ListAsyncHandle.end()) return std::nullopt;
    // The entry is moved out first because erase destroys the element.
    AsyncRequestStruct found = std::move(*it);
    shared.m_ListAsyncHandle.erase(it);
    return found;
}

void WebRequest::VX_InvokCallback(const std::shared_ptr<Shared>& shared, const DelegateResponse& callback, int retcode,
                                  std::optional<Bytes> param) {
    if (!callback) return;
    // The generation is read when the report is queued and compared when it runs: queued at 3, it
    // is dropped if a clear has since moved the counter to 4.
    uint64_t generation = shared->generation.load();
    std::weak_ptr<Shared> weak = shared;
    FrameHandle::VX_CallMethod([weak, generation, callback, retcode, body = std::move(param)] {
        // A clear in between (reboot, quit) silences what was already on its way.
        std::shared_ptr<Shared> s = weak.lock();
        if (!s || s->generation.load() != generation) return;
        callback(retcode, body);
    });
}

// The entry for id must be listed before this call, since the transfer may end before Send returns
// and its completion looks the entry up by id.
void WebRequest::Start(const std::shared_ptr<Shared>& shared, int id, Pellor::HttpRequest request) {
    std::weak_ptr<Shared> weak = shared;
    // A POST connects and sends its body before the start returns: a request the server
    // never took is a failed start, which the caller reports, and not a failed response.
    const bool post = request.method == "POST";
    request.sendBeforeReturn = post;
    // The stepped player takes the answer between frames, after a bounded wait for it.
    Pellor::PendingWork::Ticket ticket = Pellor::PendingWork::Open(Pellor::PendingWork::Kind::Web);
    // The request is moved away here, which is why post was read from it beforehand. The ticket is
    // opened before Send so that the completion has one to close however early it runs.
    auto transfer =
        Pellor::Web::Send(std::move(request), [weak, id, post, ticket](const Pellor::HttpResponse& response) {
            // An unsent POST leaves its entry in the list: Start throws below, and the caller's
            // catch block removes the entry and reports. Delivering the response here as well
            // would compete with that report.
            if (post && !response.sent) {
                Pellor::PendingWork::Close(ticket);
                return;
            }
            // The response is captured by copy, so the closure does not depend on the reference
            // passed to the completion.
            Pellor::PendingWork::Close(ticket, [weak, id, response] {
                if (std::shared_ptr<Shared> s = weak.lock()) VX_CallbackAsynRequest(s, id, response);
            });
        });
    if (post && !transfer->sent()) {
        const Pellor::HttpResponse& r = transfer->response();  // done, since not sent
        throw std::runtime_error(r.error.empty() ? "the request was not sent" : r.error);
    }
    // A transfer that has already ended took its entry with it; else the entry now counts
    // for the time-out walk.
    std::lock_guard lock(shared->handleLock);
    // VX_Update skips entries with a null request, so this assignment makes the entry eligible to
    // expire. If a clear has emptied the list meanwhile, nothing matches.
    for (auto& h : shared->m_ListAsyncHandle)
        if (h.id == id) h.request = std::move(transfer);
}

bool WebRequest::VX_AsynRequest(int stype, const std::string& url, const std::string& param,
                                const std::string& headinfo, int timeOut, DelegateResponse callback) {
    int id = GID();
    {
        std::lock_guard lock(m_Shared->handleLock);
        // The null request marks an entry that is still starting. The callback is copied, not
        // moved, because the catch block below may need it. The stamp precedes the send, so the
        // time a POST spends sending its body counts towards timeOut.
        m_Shared->m_ListAsyncHandle.push_back({id, Pellor::Time::TickCount(), timeOut, nullptr, callback});
    }
    try {
        Pellor::HttpRequest request = VX_CreateRequest(url, stype, param, headinfo, timeOut);
        Start(m_Shared, id, std::move(request));
        return true;
    } catch (const std::exception& e) {
        bool listed = VX_RemoveAsyncHandle(*m_Shared, id).has_value();  // else cleared meanwhile
        Debugger::VX_Error(std::string("Http error<AsynRequest>:") + e.what());
        if (listed) VX_InvokCallback(m_Shared, callback, WebRequestRetcode::EXCEPTION_ON_REQUEST, std::nullopt);
        return false;
    }
}

void WebRequest::VX_CallbackAsynRequest(const std::shared_ptr<Shared>& shared, int id,
                                        const Pellor::HttpResponse& response) {
    std::optional<AsyncRequestStruct> handle = VX_RemoveAsyncHandle(*shared, id);
    if (!handle) return;  // timed out or cleared: it has reported, or must not
    int code;
    std::optional<Bytes> body;
    // Status 404 gives EXCEPTION_ON_RESPONSE without a body, 200 or 302 gives SUCCESS with one,
    // and 0 gives ABNORMAL, also with its body.
    if (response.result == Pellor::HttpResult::Ok && response.status >= 400) {
        Debugger::VX_Error(fmt::format("Http error<CallbackAsynRequest>:HTTP status {0}", response.status));
        code = WebRequestRetcode::EXCEPTION_ON_RESPONSE;
    } else if (response.result == Pellor::HttpResult::Ok) {
        if (response.status >= 1) {
            code = WebRequestRetcode::SUCCESS;
        } else {
            Debugger::VX_Error(fmt::format("Http Response Abnormal: {0}", response.status));
            code = WebRequestRetcode::ABNORMAL;
        }
        body = response.body;
    } else if (response.result == Pellor::HttpResult::TimedOut) {
        // This is reached when the transfer's own limit ends it before VX_Update has expired the
        // entry.
        Debugger::VX_Error(
            fmt::format("Request TimeOut: Current:{0}    Stamp: {1} ", Pellor::Time::TickCount(), handle->stamp));
        code = WebRequestRetcode::TIME_OUT;
    } else {
        Debugger::VX_Error(std::string("Http error<CallbackAsynRequest>:") + response.error);
        code = WebRequestRetcode::EXCEPTION_ON_RESPONSE;
    }
    VX_InvokCallback(shared, handle->callback, code, std::move(body));
}

// The start runs with m_QueueLock held, and VX_AsynRequest takes handleLock inside it. Code that
// took the two locks in the opposite order could deadlock.
void WebRequest::VX_Update() {
    bool queued;
    {
        std::lock_guard lock(m_QueueLock);
        queued = !m_ListAsyncRequestOpera.empty();
        if (queued) {
            AsyncRequestOpera next = std::move(m_ListAsyncRequestOpera.front());
            m_ListAsyncRequestOpera.pop_front();
            VX_AsynRequest(next.stype, next.url, next.param, next.headinfo, next.timeOut, std::move(next.callback));
        }
    }
    std::optional<AsyncRequestStruct> expired;
    int32_t now = Pellor::Time::TickCount();
    {
        std::lock_guard lock(m_Shared->handleLock);
        for (auto it = m_Shared->m_ListAsyncHandle.begin(); it != m_Shared->m_ListAsyncHandle.end(); ++it) {
            // The limit is exclusive: with a timeOut of 5000, a distance of 5000 keeps the entry
            // and 5001 expires it.
            if (!it->request || TickDistance(now, it->stamp) <= it->timeOut) continue;
            Debugger::VX_Error(fmt::format("Request TimeOut: Current:{0}    Stamp: {1} ", now, it->stamp));
            expired = std::move(*it);
            m_Shared->m_ListAsyncHandle.erase(it);
            // The erase has invalidated the iterator, so the walk must stop; other overdue entries
            // wait for later calls.
            break;
        }
    }
    if (!expired) return;
    try {
        // Cancel runs after handleLock is released, because a completion needs that lock to look
        // for its entry. The entry is already out, so such a completion finds nothing and TIME_OUT
        // stays the only report. A Cancel that throws is logged, and the time-out is still
        // reported.
        expired->request->Cancel();
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
    VX_InvokCallback(m_Shared, expired->callback, WebRequestRetcode::TIME_OUT, std::nullopt);
}

// The queue is bypassed and the whole file is read into memory before sending. A missing file or a
// failed start calls the callback directly, before this method returns, whereas VX_AsynRequest
// posts its failures through VX_InvokCallback.
bool WebRequest::VX_UploadFile(const std::string& url, const std::string& filePath, const std::string& headinfo,
                               int timeOut, DelegateResponse callback) {
    std::error_code ec;
    // With the error_code overload a failed lookup counts as "not a file" instead of throwing,
    // which matters because this runs outside the try block.
    if (!std::filesystem::is_regular_file(filePath, ec)) {
        Debugger::VX_Error("UploadFile Not Exist: " + filePath);
        if (callback) callback(WebRequestRetcode::FILE_NOT_EXIST, std::nullopt);
        return false;
    }
    int id = GID();
    {
        std::lock_guard lock(m_Shared->handleLock);
        m_Shared->m_ListAsyncHandle.push_back({id, Pellor::Time::TickCount(), timeOut, nullptr, callback});
    }
    try {
        std::ifstream in(filePath, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + filePath);
        // The extra parentheses stop this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("cannot read " + filePath);
        Pellor::HttpRequest request = VX_CreateRequest(url, TYPE_POST, "", headinfo, timeOut);
        // Assigning the body here bypasses ToAscii, which would replace bytes outside ASCII with
        // question marks.
        request.body = std::move(bytes);  // the file's bytes as they are
        Start(m_Shared, id, std::move(request));
        return true;
    } catch (const std::exception& e) {
        bool listed = VX_RemoveAsyncHandle(*m_Shared, id).has_value();  // else cleared meanwhile
        Debugger::VX_Error(std::string("Http error<UploadFile>:") + e.what());
        if (listed && callback) callback(WebRequestRetcode::EXCEPTION_ON_REQUEST, std::nullopt);
        return false;
    }
}

// The destructor calls this too, so exceptions are caught and logged rather than allowed to
// escape. Queued requests are dropped without a report.
void WebRequest::VX_Clear() {
    try {
        {
            std::lock_guard lock(m_QueueLock);
            m_ListAsyncRequestOpera.clear();
        }
        std::vector<AsyncRequestStruct> running;
        {
            std::lock_guard lock(m_Shared->handleLock);
            // The counter moves under the same lock that empties the list: reports already posted
            // fail the generation check, and completions still to come find no entry.
            m_Shared->generation.fetch_add(1);
            running.swap(m_Shared->m_ListAsyncHandle);
        }
        // The entries were swapped into a local list so that Cancel runs without handleLock. Each
        // has its own try block, so one failure does not leave the rest running; a null request
        // belongs to an entry still being started.
        for (auto& h : running) {
            try {
                if (h.request) h.request->Cancel();
            } catch (const std::exception& e) {
                Debugger::VX_Exception(e);
            }
        }
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

// The calling thread blocks until the transfer completes. The request is never listed, so VX_Clear
// cannot cancel it and runningCount does not include it.
std::optional<Bytes> WebRequest::VX_Request(int stype, const std::string& url, const std::string& param, int timeOut) {
    try {
        Pellor::HttpRequest request = VX_CreateRequest(url, stype, param, "", timeOut);
        // No time-out walk covers this request, so the transfer's limit is the exact one: 5000 ms
        // gives 5.0 seconds instead of the 6.0 set by VX_CreateRequest.
        if (timeOut > 0) request.timeoutSeconds = static_cast<float>(static_cast<double>(timeOut) / 1000.0);
        // A promise can only be moved; the shared pointer makes the lambda copyable and keeps the
        // promise alive for the completion.
        auto done = std::make_shared<std::promise<Pellor::HttpResponse>>();
        std::future<Pellor::HttpResponse> answer = done->get_future();
        Pellor::Web::Send(std::move(request), [done](const Pellor::HttpResponse& r) { done->set_value(r); });
        Pellor::HttpResponse response = answer.get();
        if (response.result != Pellor::HttpResult::Ok) throw std::runtime_error(response.error);
        // Only 1 to 399 passes. A 204 yields an empty body, which is distinct from none; status 0
        // is a failure here, while the asynchronous path delivers its body as ABNORMAL.
        if (response.status < 1 || response.status >= 400)
            throw std::runtime_error(fmt::format("HTTP status {0}", response.status));
        return response.body;
    } catch (const std::exception& e) {
        Debugger::VX_Error(std::string("Http Request Error :") + e.what());
        return std::nullopt;
    }
}

std::optional<Bytes> WebRequest::VX_Get(const std::string& url, int timeOut) {
    return VX_Request(TYPE_GET, url, "", timeOut);
}

std::optional<Bytes> WebRequest::VX_Post(const std::string& url, const std::string& postData, int timeOut) {
    return VX_Request(TYPE_POST, url, postData, timeOut);
}

// A failure and an empty body both come back as an empty string; VX_Get tells them apart.
std::string WebRequest::VX_GetForMsg(const std::string& url, int timeOut) {
    std::optional<Bytes> bytes = VX_Get(url, timeOut);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// As with VX_GetForMsg, an empty string does not reveal whether the request failed; VX_Post does.
std::string WebRequest::VX_PostForMsg(const std::string& url, const std::string& postData, int timeOut) {
    std::optional<Bytes> bytes = VX_Post(url, postData, timeOut);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace Varnix
