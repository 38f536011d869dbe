// WebDownload: one file downloaded over HTTP into a folder, continuing a partial file left
// by an earlier attempt with a byte range. The hot update's jobs make one per attempt and
// run its blocking form on their worker thread; the main thread reads the progress while
// it runs, so the lengths and the speed are atomic. The body is streamed to the file, so a
// download of any size keeps one buffer in memory. The frame-driven form runs as a routine
// on the main thread instead: it waits for the response with a time limit, then writes one
// read of the body a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/web/Http.h"

namespace Pellor {
class Behaviour;
}

namespace Varnix {

class WebDownload {
public:
    static constexpr int32_t m_ReadBufferSize = 102400;
    // Result codes beside 0 and the HTTP status codes.
    static constexpr int32_t RET_NO_FILE_NAME = -10;
    static constexpr int32_t RET_OPEN_FAILED = -20;
    static constexpr int32_t RET_BAD_REQUEST = -30;
    static constexpr int32_t RET_NO_ANSWER = -40;  // no HTTP answer: connection, name, time-out
    static constexpr int32_t RET_NO_STREAM = -2;
    static constexpr int32_t RET_READ_FAILED = -3;
    // Time-outs of the HTTP client: for the response, and for each read or write.
    static constexpr float kResponseTimeout = 100.0f;
    static constexpr float kReadTimeout = 300.0f;

    WebDownload() = default;
    ~WebDownload();

    // What the frame-driven form hands to its response callback. `body` carries the bytes
    // from the web worker to the routine.
    struct BodyQueue;
    struct AsyncStruct {
        WebDownload* downloader = nullptr;
        Pellor::HttpRequest request;
        std::shared_ptr<BodyQueue> body;
    };

    void VX_download(std::string Url, std::string SavePath, bool ShowLog);
    // The blocking download. `abort`, when given and set, cancels it (quit).
    int32_t VX_SyncDownLoad(bool isCont, const std::atomic<bool>* abort = nullptr);
    // The frame-driven download, a routine to start on `Parent`; read the result from
    // VX_GetRetCode() once it has ended. Stopping it cancels the transfer.
    Pellor::Routine VX_BeginDownLoad(Pellor::Behaviour* Parent, bool isCont);
    // Begins the request and checks every half second, twenty times at most, for its response.
    Pellor::Routine VX_AsyncGetResp(std::shared_ptr<AsyncStruct> state);
    // On the web worker: takes the response when the routine still waits for it.
    static void VX_CallBack_Resp(const Pellor::HttpResponse& response, AsyncStruct& state);

    float Progress() const;
    float Speed() const { return m_Speed.load(std::memory_order_relaxed); }
    int64_t VX_GetLength() const { return m_Length.load(std::memory_order_relaxed); }
    int64_t VX_GetCurrentLength() const { return m_CurrentLength.load(std::memory_order_relaxed); }
    const std::string& VX_GetFileName() const { return m_FileName; }
    int32_t VX_GetRetCode() const { return m_RetCode; }
    const std::string& VX_GetErrMsg() const { return m_ErrMsg; }
    // Whether the last run asked for a byte range (only then can a 416 mean "complete").
    bool rangeSent() const { return m_RangeSent; }
    std::string savedFile() const { return m_SavePath + "/" + m_FileName; }

    // The part after the last backslash, else after the last "/", else the whole address.
    static std::string VX_ParseFileName(const std::string& url);

private:
    void VX_DebugLog(const std::string& message) const;
    // Steps shared by both forms: the file name, the output file and the request. A result
    // other than 0 ends the download; `fd` is open only on success.
    int32_t Prepare(bool isCont, int& fd, Pellor::HttpRequest& request);

    std::string m_Url;
    std::string m_SavePath;
    bool m_ShowLog = true;
    std::atomic<int64_t> m_Length{0};
    std::atomic<int64_t> m_CurrentLength{0};
    std::string m_FileName;
    std::string m_ErrMsg;
    int32_t m_RetCode = 0;
    std::atomic<float> m_Speed{-1.0f};
    bool m_RangeSent = false;
    // The frame-driven form: the response (status and headers), handed over by the callback.
    std::shared_ptr<const Pellor::HttpResponse> m_Response;
    std::atomic<bool> m_isWaitingResponse{false};
    std::atomic<bool> m_HasResponse{false};
    std::shared_ptr<Pellor::WebTransfer> m_Transfer;
    std::shared_ptr<BodyQueue> m_Body;
    // The frame-driven routines hold it weakly: once this object is gone they end without
    // touching it.
    std::shared_ptr<char> m_Life = std::make_shared<char>();
};

}  // namespace Varnix
