/*
 * Finds built-in files by relative path through an ordered list of folders and keeps what it loads
 * until cleared. Load asks FindFile for the file, then returns the kept object or makes one: JSON
 * goes to JsonAsset, whose references to other resources come back into Load, and any other file
 * becomes a BytesAsset. A failed load is logged and not kept, so the next call tries again.
 */
#include "engine/assets/BuiltinResources.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonAsset.h"
#include "engine/object/Log.h"

namespace fs = std::filesystem;

namespace Pellor {

namespace {
struct State {
    bool configured = false;
    std::vector<std::string> folders;
    std::unordered_map<std::string, std::shared_ptr<Object>> loaded;  // by file
    std::unordered_set<std::string> building;                         // refuses self-reference
};
State& S() {
    static State s;
    if (!s.configured) {
        s.configured = true;
        s.folders = {BuiltinResources::ProgramFolder()};
    }
    return s;
}

// Relative, no "..", no NUL byte, not empty: a path that stays inside a folder.
bool IsInside(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    fs::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compared part by part, so "a/../b" is refused though it would end inside, while a name such
    // as "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A file of the folder whose name without extension is `stem`; the first in name order.
std::optional<fs::path> ByStem(const fs::path& dir, const std::string& stem) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().stem() == stem && it->path().has_extension() && IsFile(it->path())) found.push_back(it->path());
    if (found.empty()) return std::nullopt;
    // Directory iteration has no fixed order; taking the smallest path makes the choice
    // repeatable: of view.json and view.txt, "view" gives view.json.
    return *std::min_element(found.begin(), found.end());
}
}  // namespace

void BuiltinResources::SetFolders(std::vector<std::string> folders) {
    State& s = S();
    s.folders = std::move(folders);
    // Loaded assets may hold references resolved through the old folders, so they are forgotten
    // too.
    s.loaded.clear();
}

const std::vector<std::string>& BuiltinResources::Folders() { return S().folders; }

std::string BuiltinResources::ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without the link the folder is "builtin" relative to the working directory.
    if (ec) return "builtin";
    return (exe.parent_path() / "builtin").string();
}

std::optional<std::string> BuiltinResources::FindFile(std::string_view path) {
    if (!IsInside(path)) return std::nullopt;
    fs::path rel(path);
    for (const std::string& folder : S().folders) {
        fs::path full = fs::path(folder) / rel;
        if (IsFile(full)) return full.string();
        // Both tries are made in one folder before the next, so an earlier folder's "a.json" wins
        // over a later folder's exact "a".
        if (!rel.has_extension())
            if (auto f = ByStem(full.parent_path(), rel.filename().string())) return f->string();
    }
    return std::nullopt;
}

std::shared_ptr<Object> BuiltinResources::Load(std::string_view path) {
    State& s = S();
    std::optional<std::string> file = FindFile(path);
    if (!file) {
        Log::Error(fmt::format("built-in resource \"{0}\": no such file", path));
        return nullptr;
    }
    // Keyed by the file, so that a path with or without its extension gives one object.
    if (auto it = s.loaded.find(*file); it != s.loaded.end()) return it->second;
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error(fmt::format("built-in resource {0}: cannot be read", *file));
        return nullptr;
    }
    std::shared_ptr<Object> asset;
    std::string name = fs::path(*file).stem().string();
    if (fs::path(*file).extension() == ".json") {
        // If a.json names b.json and b.json names a.json, the second Load of a.json finds it here
        // and returns null; b then fails, and so does a.
        if (!s.building.insert(*file).second) {
            Log::Error(fmt::format("built-in resource {0}: it refers to itself", *file));
            return nullptr;
        }
        std::string error;
        if (auto doc = JsonAsset::Parse(bytes, error)) {
            JsonAsset::Source source{name, *file, [](std::string_view n) { return Load(n); }};
            asset = JsonAsset::Build(*doc, source, error);
        } else {
            // Build's errors already start with the file; Parse's do not, so it is added here.
            error = fmt::format("{0}: {1}", *file, error);
        }
        // Erased on failure as well, or every later try would be refused as a self-reference.
        s.building.erase(*file);
        if (!asset) {
            Log::Error(fmt::format("built-in resource {0}", error));
            return nullptr;
        }
    } else {
        auto b = std::make_shared<BytesAsset>(std::move(bytes));
        b->setName(name);
        asset = std::move(b);
    }
    s.loaded[*file] = asset;
    return asset;
}

void BuiltinResources::Clear() { S().loaded.clear(); }

}  // namespace Pellor
