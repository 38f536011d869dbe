#include "core/log/StackSymbols.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/device/FdIO.h"

namespace Varnix::StackSymbols {

using Pellor::ReadAll;
using Pellor::WriteAll;

namespace {

// Made once; its tables of names are only ever filled in the children, so this process
// never pays for them (unless a child cannot be made).
backtrace_state* State() {
    static backtrace_state* state = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    return state;
}

// "Varnix::Debugger::VX_Error(std::basic_string_view<char>)" -> class "Varnix.Debugger",
// method "VX_Error". Template arguments and parameter lists are dropped.
void SplitName(std::string_view full, std::string& cls, std::string& method) {
    std::string plain;
    int depth = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0) --depth;
        } else if (c == '(' && depth == 0) {
            if (full.compare(i, 21, "(anonymous namespace)") == 0) {
                plain += "(anonymous)";
                i += 20;
                continue;
            }
            break;
        } else if (depth == 0) {
            plain += c;
        }
    }
    // Drop a return type a template function's name carries before it.
    if (auto sp = plain.rfind(' '); sp != std::string::npos) plain = plain.substr(sp + 1);
    size_t cut = plain.rfind("::");
    if (cut == std::string::npos) {
        cls.clear();
        method = plain;
    } else {
        cls = plain.substr(0, cut);
        method = plain.substr(cut + 2);
    }
    for (size_t p; (p = cls.find("::")) != std::string::npos;) cls.replace(p, 2, ".");
}

// One address's lines: a call site inlined into others gives one line for each.
struct Frame {
    std::string lines;
    bool main = false;  // the walk ends after this one
};

struct Lookup {
    Frame* frame;
};

// A build without line tables still has its symbol table: the frame is named from it.
void OnSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t) {
    if (symbol) *static_cast<std::string*>(data) = symbol;
}

void AddLine(Frame& f, const std::string& raw, int lineno) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(raw.c_str(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && dem ? std::string(dem.get()) : raw;
    std::string cls, method;
    SplitName(name, cls, method);
    f.lines += fmt::format("\t{0}.{1}:{2}\n", cls, method, lineno);
    if (method == "main") f.main = true;
}

int OnLine(void* data, uintptr_t pc, const char*, int lineno, const char* function) {
    Frame& f = *static_cast<Lookup*>(data)->frame;
    if (f.main) return 1;
    std::string raw;
    if (function)
        raw = function;
    else
        backtrace_syminfo(State(), pc, OnSymbol, nullptr, &raw);
    if (!raw.empty()) AddLine(f, raw, lineno);
    return 0;
}

Frame Read(uintptr_t pc) {
    Frame f;
    Lookup l{&f};
    backtrace_pcinfo(State(), pc, OnLine, nullptr, &l);
    return f;
}

int OnPc(void* data, uintptr_t pc) {
    static_cast<std::vector<uintptr_t>*>(data)->push_back(pc);
    return 0;
}

// The child's answer for each address: the text's length, whether it reached main, the text.
[[noreturn]] void Answer(int fd, const std::vector<uintptr_t>& pcs) {
    for (uintptr_t pc : pcs) {
        Frame f = Read(pc);
        uint32_t size = static_cast<uint32_t>(f.lines.size());
        uint8_t main = f.main ? 1 : 0;
        if (!WriteAll(fd, &size, sizeof size) || !WriteAll(fd, &main, 1) || !WriteAll(fd, f.lines.data(), size)) break;
    }
    _exit(0);
}

// Names for `pcs` from a child, in `frames`: how many it answered (it may fail part-way),
// or -1 when no child could be made.
int AskChild(const std::vector<uintptr_t>& pcs, std::vector<Frame>& frames) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        Answer(fds[1], pcs);
    }
    close(fds[1]);
    int answered = 0;
    for (size_t i = 0; i < pcs.size(); ++i) {
        uint32_t size = 0;
        uint8_t main = 0;
        if (!ReadAll(fds[0], &size, sizeof size) || !ReadAll(fds[0], &main, 1) || size > (1u << 20)) break;
        Frame f;
        f.lines.resize(size);
        if (!ReadAll(fds[0], f.lines.data(), size)) break;
        f.main = main != 0;
        frames.push_back(std::move(f));
        ++answered;
    }
    close(fds[0]);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return answered;
}

std::mutex g_Lock;
std::unordered_map<uintptr_t, Frame> g_Known;
// Enough for every call site a game's errors pass through; past it the table starts over.
constexpr size_t kMaxKnown = 8192;
std::atomic<int> g_ChildLookups{0};

}  // namespace

std::string Describe(int skip) {
    std::vector<uintptr_t> pcs;
    if (backtrace_state* s = State()) backtrace_simple(s, skip + 1, OnPc, nullptr, &pcs);
    std::lock_guard<std::mutex> lock(g_Lock);
    std::vector<uintptr_t> unknown;
    for (uintptr_t pc : pcs)
        if (!g_Known.contains(pc)) unknown.push_back(pc);
    if (!unknown.empty()) {
        std::vector<Frame> found;
        ++g_ChildLookups;
        if (AskChild(unknown, found) < 0) {
            // No child to be had: read them here after all.
            for (uintptr_t pc : unknown) found.push_back(Read(pc));
        }
        if (g_Known.size() + found.size() > kMaxKnown) g_Known.clear();
        // Addresses a failed child left unanswered stay unknown, to be asked for again.
        for (size_t i = 0; i < found.size(); ++i) g_Known[unknown[i]] = std::move(found[i]);
    }
    std::string out;
    for (uintptr_t pc : pcs) {
        auto it = g_Known.find(pc);
        if (it == g_Known.end()) continue;
        out += it->second.lines;
        if (it->second.main) break;
    }
    return out;
}

int ChildLookups() { return g_ChildLookups.load(); }

}  // namespace Varnix::StackSymbols
