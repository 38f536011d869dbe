// WebDownload: one file downloaded over HTTP into a folder, continuing a partial file left
// by an earlier attempt with a byte range. The hot update's jobs make one per attempt and
// run its blocking form on their worker thread; the main thread reads the progress while
// it runs, so the lengths and the speed are atomic. The body is streamed to the file, so a
// download of any size keeps one buffer in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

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

    void VX_download(std::string Url, std::string SavePath, bool ShowLog);
    // The blocking download. `abort`, when given and set, cancels it (quit).
    int32_t VX_SyncDownLoad(bool isCont, const std::atomic<bool>* abort = nullptr);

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
};

}  // namespace Varnix
