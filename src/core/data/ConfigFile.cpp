#include "core/data/ConfigFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/log/Debugger.h"
#include "core/util/Text.h"

namespace Varnix {

namespace {

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Writes `text` to `path` whole or not at all: a temporary file beside it, synced, then
// renamed over it, then the folder synced so that the rename itself survives a crash.
// Returns an empty text, or why it failed.
std::string WriteReplacing(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fmt::format("cannot create {0}: {1}", tmp, ErrnoText(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fmt::format("cannot write {0}: {1}", tmp, ErrnoText(err));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fmt::format("cannot sync {0}: {1}", tmp, ErrnoText(err));
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fmt::format("cannot close {0}: {1}", tmp, ErrnoText(err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fmt::format("cannot replace {0}: {1}", path, ErrnoText(err));
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // best effort: the data itself is already safe
        ::close(dir);
    }
    return {};
}

}  // namespace

ConfigFile::ConfigFile(const std::string& filepath) { VX_OpenPath(filepath); }

void ConfigFile::VX_OpenPath(const std::string& FileName) {
    m_FileName = FileName;
    try {
        std::error_code ec;
        if (std::filesystem::exists(FileName, ec)) {
            std::ifstream in(FileName, std::ios::binary);
            if (!in) throw std::system_error(errno, std::generic_category(), "cannot open " + FileName);
            VX_OpenStream(&in);
        } else {
            // Appending creates the file without truncating one that appeared meanwhile.
            std::ofstream out(FileName, std::ios::binary | std::ios::app);
            if (!out) throw std::system_error(errno, std::generic_category(), "cannot create " + FileName);
        }
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

void ConfigFile::VX_OpenStream(std::istream* stream) {
    if (!stream) return;
    if (!*stream) {
        Debugger::VX_Error("ConfigFile: the stream cannot be read");
        return;
    }
    VX_OpenReader(stream);
}

void ConfigFile::VX_OpenReader(std::istream* reader) {
    if (!reader) return;
    std::string section;
    bool first = true;
    auto readLine = [&](std::string_view raw) {
        if (first) {
            // Text read as UTF-8 drops its byte-order mark, or "[APP]" would not be a section.
            if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
            first = false;
        }
        std::string_view line = Text::TrimView(raw);
        if (line.empty() || line[0] == '#') return;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close == std::string_view::npos) return;  // the current section stays
            section = Text::Trim(line.substr(1, close - 1));
            return;
        }
        if (section.empty()) return;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        VX_SetString(section, Text::Trim(line.substr(0, eq)), Text::Trim(line.substr(eq + 1)));
    };
    try {
        std::string line;
        while (std::getline(*reader, line)) {
            // Any line break: "\n", "\r\n", or a lone "\r".
            std::string_view rest = line;
            for (size_t cr; (cr = rest.find('\r')) != std::string_view::npos; rest.remove_prefix(cr + 1))
                readLine(rest.substr(0, cr));
            readLine(rest);
        }
        if (reader->bad()) Debugger::VX_Error("ConfigFile: reading broke off");
    } catch (const std::exception& e) {
        Debugger::VX_Error(e.what());
    }
}

void ConfigFile::VX_OpenString(const std::string& sections) {
    if (sections.empty()) return;
    std::istringstream in(sections);
    VX_OpenReader(&in);
}

void ConfigFile::VX_SetString(const std::string& SectionName, const std::string& Key, const std::string& Value) {
    m_Sections[SectionName].Set(Key, Value);
}

std::string ConfigFile::VX_GetString(const std::string& SectionName, const std::string& Key,
                                     const std::string& DefaultValue) const {
    const Section* s = m_Sections.Find(SectionName);
    if (!s) return DefaultValue;
    const std::string* v = s->Find(Key);
    return v ? *v : DefaultValue;
}

void ConfigFile::VX_SetInt(const std::string& SectionName, const std::string& Key, int32_t Value) {
    VX_SetString(SectionName, Key, std::to_string(Value));
}

int32_t ConfigFile::VX_GetInt(const std::string& SectionName, const std::string& Key, int32_t DefaultValue) const {
    const Section* s = m_Sections.Find(SectionName);
    const std::string* v = s ? s->Find(Key) : nullptr;
    if (!v) return DefaultValue;
    return Text::ParseInt(*v);
}

void ConfigFile::VX_RemoveSection(const std::string& section) { m_Sections.Remove(section); }

void ConfigFile::VX_RemoveValue(const std::string& section, const std::string& key) {
    if (Section* s = m_Sections.Find(section)) s->Remove(key);
}

bool ConfigFile::VX_CheckSection(const std::string& SectionName) const { return m_Sections.Contains(SectionName); }

ConfigFile::Section ConfigFile::VX_GetSection(const std::string& SectionName) const {
    const Section* s = m_Sections.Find(SectionName);
    return s ? *s : Section{};
}

void ConfigFile::VX_SetSection(const std::string& SectionName, Section pairs) {
    m_Sections.Set(SectionName, std::move(pairs));
}

std::string ConfigFile::VX_Serialize() const {
    std::string out;
    for (const auto& [name, pairs] : m_Sections) {
        // A line break would end the line early and let the rest read as other sections
        // or keys on the next load.
        if (HoldsLineBreak(name)) {
            Debugger::VX_Error(fmt::format("ConfigFile: a section name holds a line break, left out: [{0}]", name));
            continue;
        }
        out += '[';
        out += name;
        out += "]\n";
        for (const auto& [key, value] : pairs) {
            if (HoldsLineBreak(key) || HoldsLineBreak(value)) {
                Debugger::VX_Error(
                    fmt::format("ConfigFile: the pair [{0}] {1} holds a line break, left out", name, key));
                continue;
            }
            out += key;
            out += '=';
            out += value;
            out += '\n';
        }
    }
    return out;
}

void ConfigFile::VX_Save() { VX_Save(m_FileName); }

void ConfigFile::VX_Save(const std::string& FileName) {
    if (FileName.empty()) {
        Debugger::VX_Error("FileName is null,save prefile failed");
        return;
    }
    try {
        std::string why = WriteReplacing(FileName, VX_Serialize());
        if (!why.empty()) Debugger::VX_Error(why);
    } catch (const std::exception& e) {
        Debugger::VX_Error(e.what());
    }
}

}  // namespace Varnix
