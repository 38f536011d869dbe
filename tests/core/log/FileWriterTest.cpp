/*
 * Writes log text through a file-backed writer into a temporary folder and compares the raw bytes
 * read back through a separate stream. The writer is used on its own and attached to the
 * process-wide logger, which formats an entry and hands it on. Together the tests fix when the
 * byte-order mark appears, that reopening appends, and that a closed or unopened writer ignores
 * text.
 */
#include "core/log/FileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/TestSupport.h"
#include "core/log/Debugger.h"
#include "support/TempFolder.h"

namespace Varnix {
namespace {

// Binary mode keeps marks and line ends as stored. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(FileWriter, AppendsEveryLogLineFlushedAndKeepsWhatWasThere) {
    TestSupport::TempFolder tmp;
    std::filesystem::path file = std::string(tmp / "log.txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // writer opens the file.
    std::ofstream(file) << "earlier\n";
    FileWriter w(file.string());
    ASSERT_TRUE(w.isOpen());
    MsgLoger& logger = Debugger::VX_GetInstance()->logger();
    logger.VX_AddWriter(&w);
    logger.VX_Log("Log", "first \xC3\xA9");
    // Flushed at once: readable before the writer closes.
    std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("earlier\n", 0), 0u);
    EXPECT_NE(text.find("[Log]:first \xC3\xA9\n\n"), std::string::npos) << "each entry is followed by an empty line";
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos) << "a file with text gets no byte-order mark";
    // The logger was given the address of a local, so it must let go of it before w leaves scope.
    logger.VX_RemoveWriter(&w);
    w.VX_Close();
    w.VX_Write("after close\n");
    EXPECT_EQ(ReadAll(file).find("after close"), std::string::npos);
}

TEST(FileWriter, ANewOrEmptyFileBeginsWithTheByteOrderMarkOnce) {
    TestSupport::TempFolder tmp;
    std::filesystem::path file = std::string(tmp / "new.txt");
    std::ofstream(std::string(tmp / "empty.txt")).flush();
    for (const std::string& path : {file.string(), std::string(tmp / "empty.txt")}) {
        { FileWriter(path).VX_Write("one\n"); }
        { FileWriter(path).VX_Write("two\n"); }  // reopened: appended, no second mark
        EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBFone\n\ntwo\n\n") << path;
    }
}

TEST(FileWriter, AFileThatCannotBeOpenedIsReportedAndWritesNothing) {
    TestSupport::TempFolder tmp;
    FileWriter w(tmp / "no/such/log.txt");
    EXPECT_FALSE(w.isOpen());
    EXPECT_NE(Support::TagText("Error").find("FileWriter: cannot open"), std::string::npos)
        << Support::TagText("Error");
    w.VX_Write("nothing\n");  // no crash, nothing written
}

}  // namespace
}  // namespace Varnix
