#include "core/log/FileWriter.h"

#include <cerrno>
#include <cstring>

#include "core/log/Debugger.h"

namespace Varnix {

FileWriter::FileWriter(std::string path) : m_Path(std::move(path)) {
    m_File = std::fopen(m_Path.c_str(), "ab");
    if (!m_File) Debugger::VX_Exception("FileWriter: cannot open " + m_Path + ": " + std::strerror(errno), "");
}

FileWriter::~FileWriter() { VX_Close(); }

void FileWriter::VX_Write(const std::string& line) {
    if (!m_File || line.empty()) return;
    if (std::fwrite(line.data(), 1, line.size(), m_File) != line.size() || std::fflush(m_File) != 0) {
        std::string why = std::strerror(errno);
        // Drop the file first: the report below comes back through the logger.
        VX_Close();
        Debugger::VX_Exception("FileWriter: cannot write " + m_Path + ": " + why, "");
    }
}

void FileWriter::VX_Close() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
}

}  // namespace Varnix
