// WebRequest: the framework's HTTP client for scripts and check-point reports. GET and
// POST requests are queued from any thread and started one per network pass; uploads
// start at once on the caller's thread. Every started request has a time-out of its own,
// and reports exactly once, with an integer code, through a callback that runs on the main
// thread; a cleared request (reboot, quit) reports nothing. Made and owned by NetworkSystem.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/codec/CBytesBuffer.h"

namespace Pellor {
class WebTransfer;
struct HttpRequest;
struct HttpResponse;
}  // namespace Pellor

namespace Varnix {

struct WebRequestRetcode {
    static constexpr int SUCCESS = 0;
    static constexpr int ABNORMAL = 1;
    static constexpr int TIME_OUT = -1;
    static constexpr int EXCEPTION_ON_REQUEST = -2;
    static constexpr int EXCEPTION_ON_RESPONSE = -3;
    static constexpr int FILE_NOT_EXIST = -301;
};

// (result code, the response body or none).
using DelegateResponse = std::function<void(int retcode, const std::optional<Bytes>& param)>;

class WebRequest {
public:
    static constexpr int TYPE_GET = 1;
    static constexpr int TYPE_POST = 2;

    struct AsyncRequestOpera {
        int stype;
        std::string url, param, headinfo;
        int timeOut;
        DelegateResponse callback;
    };

    WebRequest();
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool VX_AsynGetRequest(const std::string& url, const std::string& headinfo, int timeOut, DelegateResponse callback);
    bool VX_AsynPostRequest(const std::string& url, const std::string& postData, const std::string& headinfo,
                            int timeOut, DelegateResponse callback);
    bool VX_UploadFile(const std::string& url, const std::string& filePath, const std::string& headinfo, int timeOut,
                       DelegateResponse callback);
    // One network-pass step: starts the first queued request, times out at most one.
    void VX_Update();
    void VX_Clear();
    bool VX_AsynRequest(int stype, const std::string& url, const std::string& param, const std::string& headinfo,
                        int timeOut, DelegateResponse callback);

    // Synchronous forms: the whole body, or none (logged) on any failure.
    std::optional<Bytes> VX_Get(const std::string& url, int timeOut);
    std::optional<Bytes> VX_Post(const std::string& url, const std::string& postData, int timeOut);
    std::string VX_GetForMsg(const std::string& url, int timeOut);
    std::string VX_PostForMsg(const std::string& url, const std::string& postData, int timeOut);

    size_t queuedCount();
    size_t runningCount();

private:
    struct AsyncRequestStruct {
        int id;
        int32_t stamp;
        int timeOut;
        std::shared_ptr<Pellor::WebTransfer> request;
        DelegateResponse callback;
    };
    // What completions on the HTTP worker reach; it outlives the client while they run.
    struct Shared {
        std::mutex handleLock;                              // the in-flight lock
        std::vector<AsyncRequestStruct> m_ListAsyncHandle;  // in flight
        std::atomic<uint64_t> generation{0};                // moves on at every clear
    };

    static int GID() { return m_UID.fetch_add(1); }
    static void VX_CallbackAsynRequest(const std::shared_ptr<Shared>& shared, int id,
                                       const Pellor::HttpResponse& response);
    // Hands the request to the HTTP worker and attaches the transfer to its entry.
    static void Start(const std::shared_ptr<Shared>& shared, int id, Pellor::HttpRequest request);
    static std::optional<AsyncRequestStruct> VX_RemoveAsyncHandle(Shared& shared, int id);
    static void VX_InvokCallback(const std::shared_ptr<Shared>& shared, const DelegateResponse& callback, int retcode,
                                 std::optional<Bytes> param);
    std::optional<Bytes> VX_Request(int stype, const std::string& url, const std::string& param, int timeOut);

    static inline std::atomic<int> m_UID{0};
    std::mutex m_QueueLock;
    std::deque<AsyncRequestOpera> m_ListAsyncRequestOpera;
    std::shared_ptr<Shared> m_Shared;
};

}  // namespace Varnix
