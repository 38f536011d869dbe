#include "core/log/FileWriter.h"

#include <cerrno>
#include <cstring>

#include "core/log/Debugger.h"

namespace Varnix {

FileWriter::FileWriter(std::string path) : m_Path(std::move(path)) {
    m_OutFileStream = std::fopen(m_Path.c_str(), "ab");
    if (!m_OutFileStream) {
        Debugger::VX_Exception("FileWriter: cannot open " + m_Path + ": " + std::strerror(errno), "");
        return;
    }
    // A new or empty file begins with the UTF-8 byte-order mark, as log viewers expect.
    if (std::fseek(m_OutFileStream, 0, SEEK_END) == 0 && std::ftell(m_OutFileStream) == 0) {
        static const char kBom[] = "\xEF\xBB\xBF";
        if (std::fwrite(kBom, 1, 3, m_OutFileStream) != 3 || std::fflush(m_OutFileStream) != 0) {
            std::string why = std::strerror(errno);
            VX_Close();
            Debugger::VX_Exception("FileWriter: cannot write " + m_Path + ": " + why, "");
        }
    }
}

FileWriter::~FileWriter() { VX_Close(); }

void FileWriter::VX_Write(const std::string& line) {
    if (!m_OutFileStream || line.empty()) return;
    // Each entry is followed by a line end of its own: with the logger's lines, which end in
    // one already, entries are separated by an empty line.
    if (std::fwrite(line.data(), 1, line.size(), m_OutFileStream) != line.size() ||
        std::fputc('\n', m_OutFileStream) == EOF || std::fflush(m_OutFileStream) != 0) {
        std::string why = std::strerror(errno);
        // Drop the file first: the report below comes back through the logger.
        VX_Close();
        Debugger::VX_Exception("FileWriter: cannot write " + m_Path + ": " + why, "");
    }
}

void FileWriter::VX_Close() {
    if (m_OutFileStream) std::fclose(m_OutFileStream);
    m_OutFileStream = nullptr;
}

}  // namespace Varnix
