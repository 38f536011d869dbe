// String preferences: a small key-value store that persists in one file of the data
// folder. The file is read on first use after SetPreferencesFile and written whole by
// SavePreferences, to a temporary name that is synced and then renamed over the file.
//
// File format: one entry a line, KEY=VALUE, in the order the keys were first set. Keys
// and values may hold any bytes, so both escape "\" as "\\", a line feed as "\n", a
// carriage return as "\r" and a NUL as "\0"; keys also escape "=" as "\=". Lines that
// do not parse are skipped.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/device/Device.h"
#include "engine/device/FdIO.h"
#include "engine/object/Log.h"

namespace Pellor::Device {

namespace {
struct PreferenceStore {
    std::mutex mutex;
    std::string path;  // empty: kept in memory only
    bool loaded = false;
    bool changed = false;                                      // set or deleted since the file was read or last written
    std::vector<std::pair<std::string, std::string>> entries;  // in the order keys were first set
    std::unordered_map<std::string, size_t> index;
};
PreferenceStore& Store() {
    static PreferenceStore s;
    return s;
}

void Escape(std::string& out, std::string_view s, bool key) {
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            case '=':
                if (key) out += '\\';
                out += '=';
                break;
            default:
                out += c;
        }
    }
}

// Reads an escaped text up to the character `stop`, or to the end of the line when `stop`
// is -1. False when the stop was wanted and not found, or the text ends in a lone backslash.
bool Unescape(std::string_view line, size_t& pos, int stop, std::string& out) {
    while (pos < line.size()) {
        char c = line[pos++];
        if (stop >= 0 && c == static_cast<char>(stop)) return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size()) return false;
        char e = line[pos++];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                out += e;  // "\\" and "\="
        }
    }
    return stop < 0;
}

void Put(PreferenceStore& s, std::string key, std::string value) {
    auto it = s.index.find(key);
    if (it != s.index.end()) {
        s.entries[it->second].second = std::move(value);
        return;
    }
    s.index.emplace(key, s.entries.size());
    s.entries.emplace_back(std::move(key), std::move(value));
}

void Load(PreferenceStore& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.changed = false;
    s.entries.clear();
    s.index.clear();
    if (s.path.empty()) return;
    std::ifstream in(s.path, std::ios::binary);
    if (!in) return;  // no file yet: no preferences
    std::string line;
    while (std::getline(in, line)) {
        size_t pos = 0;
        std::string key, value;
        if (!Unescape(line, pos, '=', key)) continue;
        if (!Unescape(line, pos, -1, value)) continue;
        Put(s, std::move(key), std::move(value));
    }
}

void Save(PreferenceStore& s) {
    std::string text;
    for (const auto& [k, v] : s.entries) {
        Escape(text, k, true);
        text += '=';
        Escape(text, v, false);
        text += '\n';
    }
    std::filesystem::path target(s.path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string tmp = s.path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error(fmt::format("preferences not saved: cannot write {0}: {1}", tmp, std::strerror(errno)));
        return;
    }
    int err = 0;
    if (!WriteAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(tmp.c_str(), s.path.c_str()) != 0) err = errno;
    if (err) {
        std::remove(tmp.c_str());
        Log::Error(fmt::format("preferences not saved to {0}: {1}", s.path, std::strerror(err)));
        return;
    }
    // The rename itself lasts once the folder is synced.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    s.changed = false;
}
}  // namespace

void SetPreferencesFile(std::string path) {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    // The new file is read on first use; what was not saved to the old one is dropped.
    s.path = std::move(path);
    s.loaded = false;
    s.entries.clear();
    s.index.clear();
}

std::string GetPreference(const std::string& key, const std::string& defaultValue) {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.index.find(key);
    return it == s.index.end() ? defaultValue : s.entries[it->second].second;
}

void SetPreference(const std::string& key, const std::string& value) {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    Load(s);
    Put(s, key, value);
    s.changed = true;
}

bool HasPreference(const std::string& key) {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    Load(s);
    return s.index.count(key) != 0;
}

void DeletePreference(const std::string& key) {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.index.find(key);
    if (it == s.index.end()) return;
    s.changed = true;
    s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    s.index.clear();
    for (size_t i = 0; i < s.entries.size(); ++i) s.index.emplace(s.entries[i].first, i);
}

void SavePreferences() {
    PreferenceStore& s = Store();
    std::lock_guard lock(s.mutex);
    Load(s);
    if (s.path.empty()) return;  // no file named: the preferences live in memory only
    // Unchanged, the file already holds them: nothing to write (and wait on) at every exit.
    if (!s.changed) return;
    Save(s);
}

}  // namespace Pellor::Device
