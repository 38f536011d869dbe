// FileWriter: a log output that appends each finished line to a UTF-8 text file and
// flushes it, so that the file holds every line even if the process dies. Made by the
// console's System board and handed to MsgLoger, which closes it at quit.
#pragma once

#include <cstdio>
#include <string>

#include "core/log/MsgLoger.h"

namespace Varnix {

class FileWriter final : public IWriter {
public:
    // Opens (creating, never truncating) the file; a failure is logged as an exception and
    // leaves the writer without a file, writing nothing.
    explicit FileWriter(std::string path);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void VX_Write(const std::string& line) override;
    void VX_Close() override;
    bool isOpen() const { return m_OutFileStream != nullptr; }
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
    std::FILE* m_OutFileStream = nullptr;
};

}  // namespace Varnix
