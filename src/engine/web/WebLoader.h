// WebLoader: the engine's simple loader of a whole resource, polled by code that waits
// frame by frame:
//
//     auto load = WebLoader::Load(path);
//     while (!load->IsDone()) co_await NextFrame{};
//     if (!load->error().empty()) ...
//
// It reads http and https URLs (through the web worker: certificates verified, redirects
// kept on http and https, a time-out) and local files, given as a plain path or as a
// file:// URL (read on the same worker). Any failure ends the load with an error text and
// no bytes. The caller owns the loader; dropping it stops a load still in flight.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pellor {

class WebTransfer;

class WebLoader {
public:
    static constexpr float kDefaultTimeout = 60.0f;

    // Starts the load at once. A time-out that is not a positive number is the default.
    static std::shared_ptr<WebLoader> Load(std::string url, float timeoutSeconds = kDefaultTimeout);
    ~WebLoader();
    WebLoader(const WebLoader&) = delete;
    WebLoader& operator=(const WebLoader&) = delete;

    const std::string& url() const { return m_Url; }
    bool IsDone() const;
    // The rest is valid once IsDone(). The bytes are empty after a failure.
    const std::vector<uint8_t>& bytes() const;
    // The bytes as UTF-8 text, a leading byte-order mark left out.
    std::string text() const;
    // Empty on success.
    const std::string& error() const;
    // The HTTP status of a web load; 0 for a local file or when no response arrived.
    int status() const;
    // Stops a load in flight; it ends with an error.
    void Dispose();

    // How a text names what to load (exposed for tests).
    struct Target {
        bool web = false;   // http or https: `url` goes to the web worker
        std::string path;   // otherwise the local file to read
        std::string error;  // not empty when the text names nothing loadable
    };
    static Target Resolve(const std::string& url);

private:
    WebLoader() = default;
    struct State;
    std::string m_Url;
    std::shared_ptr<State> m_State;
    std::shared_ptr<WebTransfer> m_Transfer;
};

}  // namespace Pellor
