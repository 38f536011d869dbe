/*
 * Reads whole files from under one root folder that all callers share. The mutex guards only the
 * root: load copies it through Root, then checks the path and reads with no lock held. A refused
 * path, a failed read and an empty file all give an empty vector.
 */
#include "engine/device/StreamFileLoad.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace Pellor {

namespace {
std::mutex s_RootLock;
std::string s_Root;

// True for a path that stays inside the root: relative, no "..", no NUL byte.
bool IsInsideRoot(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared, so "a/../b" is refused but "a..b/c" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void StreamFileLoad::SetRoot(std::string dir) {
    std::lock_guard lock(s_RootLock);
    s_Root = std::move(dir);
}

std::string StreamFileLoad::Root() {
    std::lock_guard lock(s_RootLock);
    return s_Root;
}

std::vector<uint8_t> StreamFileLoad::load(std::string_view path) {
    std::string root = Root();
    if (root.empty() || !IsInsideRoot(path)) return {};
    std::filesystem::path full = std::filesystem::path(root) / std::filesystem::path(path);
    std::error_code ec;
    // With `ec`, a missing file gives false instead of an exception; folders are turned away too.
    if (!std::filesystem::is_regular_file(full, ec)) return {};
    std::ifstream in(full, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return bytes;
}

}  // namespace Pellor
