#include "engine/web/WebLoader.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/object/PendingWork.h"
#include "engine/web/Http.h"

namespace Pellor {

// Written by the worker until `done` turns true, read by the owner after.
struct WebLoader::State {
    std::atomic<bool> done{false};
    std::vector<uint8_t> bytes;
    std::string error;
    int status = 0;

    void Fail(std::string why) {
        bytes.clear();
        error = std::move(why);
    }
    void End() { done.store(true, std::memory_order_release); }
};

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" and the like; false for a broken escape or an encoded NUL.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
        int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return false;
        out += c;
        i += 2;
    }
    return true;
}

// The scheme of "scheme://...", lower case; empty when the text has none.
std::string SchemeOf(const std::string& url) {
    size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 1; i < sep; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return Lower(std::string_view(url).substr(0, sep));
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// The whole file, or false with why not.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = fmt::format("cannot open {0}: {1}", path, ErrnoText(errno));
        return false;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        error = fmt::format("not a file: {0}", path);
        return false;
    }
    // Read to the end rather than trusting the size: the file may change meanwhile.
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    bool bad = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (bad) {
        error = fmt::format("cannot read {0}: {1}", path, ErrnoText(err));
        return false;
    }
    return true;
}

}  // namespace

WebLoader::Target WebLoader::Resolve(const std::string& url) {
    Target t;
    if (url.empty()) {
        t.error = "empty URL";
        return t;
    }
    std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        t.path = url;
        return t;
    }
    if (scheme == "http" || scheme == "https") {
        t.web = true;
        return t;
    }
    if (scheme != "file") {
        t.error = fmt::format("unsupported protocol \"{0}\" in {1}", scheme, url);
        return t;
    }
    std::string_view rest = std::string_view(url).substr(7);  // after "file://"
    if (Lower(rest.substr(0, 10)) == "localhost/") rest.remove_prefix(9);
    if (rest.empty() || rest[0] != '/') {
        t.error = fmt::format("a file URL must name a local absolute path: {0}", url);
        return t;
    }
    if (!PercentDecode(rest, t.path)) {
        t.path.clear();
        t.error = fmt::format("malformed file URL: {0}", url);
    }
    return t;
}

std::shared_ptr<WebLoader> WebLoader::Load(std::string url, float timeoutSeconds) {
    std::shared_ptr<WebLoader> loader(new WebLoader());
    loader->m_Url = std::move(url);
    auto state = std::make_shared<State>();
    loader->m_State = state;
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) timeoutSeconds = kDefaultTimeout;

    Target target = Resolve(loader->m_Url);
    if (!target.error.empty()) {
        state->Fail(std::move(target.error));
        state->End();
    } else if (target.web) {
        HttpRequest req;
        req.url = loader->m_Url;
        req.timeoutSeconds = timeoutSeconds;
        // The stepped player waits for the answer a bounded time before each frame.
        PendingWork::Ticket ticket = PendingWork::Open(PendingWork::Kind::Web);
        loader->m_Transfer = Web::Send(std::move(req), [state, ticket](const HttpResponse& r) {
            state->status = r.status;
            if (r.result != HttpResult::Ok) {
                state->Fail(r.error.empty() ? "the load failed" : r.error);
            } else if (r.status < 200 || r.status >= 300) {
                state->Fail(fmt::format("HTTP status {0}", r.status));
            } else {
                state->bytes = r.body;
            }
            PendingWork::Close(ticket, [state] { state->End(); });
        });
    } else {
        // A local file: the stepped player's next frame waits for it.
        PendingWork::Ticket ticket = PendingWork::Open();
        Web::RunOnWorker([state, ticket, path = std::move(target.path)] {
            std::string why;
            if (!ReadFile(path, state->bytes, why)) state->Fail(std::move(why));
            PendingWork::Close(ticket, [state] { state->End(); });
        });
    }
    return loader;
}

WebLoader::~WebLoader() { Dispose(); }

bool WebLoader::IsDone() const { return m_State->done.load(std::memory_order_acquire); }
const std::vector<uint8_t>& WebLoader::bytes() const { return m_State->bytes; }
const std::string& WebLoader::error() const { return m_State->error; }
int WebLoader::status() const { return m_State->status; }

std::string WebLoader::text() const {
    const auto& b = m_State->bytes;
    size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(b.data()) + skip, b.size() - skip);
}

void WebLoader::Dispose() {
    if (m_Transfer && !m_Transfer->IsDone()) m_Transfer->Cancel();
}

}  // namespace Pellor
