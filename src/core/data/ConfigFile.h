// ConfigFile: the framework's one text format for settings: sections of text keys and
// text values, read from a file, a stream or a string, changed in memory and written back
// whole. The global settings, the user settings and the scripts' persistent data files are
// each one ConfigFile, held by whoever opened it (GlobalSettings, PDataManager). It never
// rereads its file by itself and writes only when saved. No lock: one thread at a time.
//
//     # a comment
//     [APP]
//     APP_VERSION = 1.2.0
//
// Sections and their pairs are written back in the order they were added; comments are
// not kept.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "core/data/InsertionMap.h"

namespace Varnix {

class ConfigFile {
public:
    using Section = InsertionMap<std::string>;

    ConfigFile() = default;
    // VX_OpenPath(filepath).
    explicit ConfigFile(const std::string& filepath);

    // Remembers the path, then reads the file, or creates it empty when there is none. A
    // failure is logged; the object stays usable, with what it read, and its path.
    void VX_OpenPath(const std::string& FileName);
    // Reads a file's stream as UTF-8 text (a byte-order mark is skipped). Null does nothing.
    void VX_OpenStream(std::istream* stream);
    // Reads pairs until the end of the text; they add to those already held, and a key
    // already present takes the new value. Null does nothing. A failure is logged and
    // what was read before it stays. The stream stays its owner's to close.
    void VX_OpenReader(std::istream* reader);
    void VX_OpenString(const std::string& sections);

    void VX_SetString(const std::string& SectionName, const std::string& Key, const std::string& Value);
    std::string VX_GetString(const std::string& SectionName, const std::string& Key,
                             const std::string& DefaultValue) const;
    void VX_SetInt(const std::string& SectionName, const std::string& Key, int32_t Value);
    // The default when absent; 0 when the stored text is not a 32-bit integer.
    int32_t VX_GetInt(const std::string& SectionName, const std::string& Key, int32_t DefaultValue) const;
    void VX_RemoveSection(const std::string& section);
    void VX_RemoveValue(const std::string& section, const std::string& key);
    bool VX_CheckSection(const std::string& SectionName) const;
    // A copy; empty when the section is absent.
    Section VX_GetSection(const std::string& SectionName) const;
    // The section becomes these pairs (added last, or replaced where it stands).
    void VX_SetSection(const std::string& SectionName, Section pairs);
    // The written form. A pair, or a section name, holding a line break cannot be written
    // without turning into other lines: it is left out, with an error.
    std::string VX_Serialize() const;
    // Drops every section; the path stays.
    void VX_Clean() { m_Sections.clear(); }
    void VX_SetFileName(const std::string& fileName) { m_FileName = fileName; }
    const std::string& fileName() const { return m_FileName; }
    const InsertionMap<Section>& sections() const { return m_Sections; }

    void VX_Save();
    // Replaces the file with the written form, through a temporary file that is synced
    // and renamed, so a failure midway leaves the old file whole. A failure is logged.
    void VX_Save(const std::string& FileName);

private:
    InsertionMap<Section> m_Sections;
    std::string m_FileName;
};

}  // namespace Varnix
