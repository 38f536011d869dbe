// GHelper's files, folders and digests, on a scratch folder of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "core/util/GHelper.h"
#include "engine/device/StreamFileLoad.h"

namespace fs = std::filesystem;
using Varnix::Bytes;
using Varnix::Debugger;
using Varnix::GHelper;

namespace {

// The logger is shared and its count keeps growing, so tests compare it with a value read just
// before the call.
int ErrorCount() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error"); }

class GHelperFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs that happen at the same time out of each other's
        // folders.
        m_Root = fs::temp_directory_path() / ("ghelper-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    void TearDown() override {
        // Passing an error code keeps the cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::permissions(m_Root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_Root, ec);
    }
    std::string P(const std::string& rel) const { return (m_Root / rel).string(); }
    void Write(const std::string& rel, const std::string& content) {
        fs::create_directories(fs::path(P(rel)).parent_path());
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // when Write returns.
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    std::string Read(const std::string& rel) {
        std::ifstream in(P(rel), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Listing(const std::string& rel) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(P(rel)))
            out.push_back(fs::relative(e.path(), P(rel)).string());
        // Directory iteration has no defined order, so only the sorted list can be compared with a
        // fixed one.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path m_Root;
};

// The UTF-8 byte order mark.
const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

TEST_F(GHelperFileTest, SavedTextStartsWithAMarkAndReadsBackWithout) {
    EXPECT_TRUE(GHelper::VX_SaveFileString("héllo", false, P("a.txt")));
    EXPECT_EQ(Read("a.txt"), kBom + "héllo");
    EXPECT_TRUE(GHelper::VX_SaveFileString(" more", true, P("a.txt")));  // no second mark
    EXPECT_EQ(Read("a.txt"), kBom + "héllo more");
    EXPECT_EQ(GHelper::VX_OpenFileString(P("a.txt")), "héllo more");
    EXPECT_TRUE(GHelper::VX_SaveFileString("new", false, P("a.txt")));  // replaces
    EXPECT_EQ(Read("a.txt"), kBom + "new");
    EXPECT_TRUE(GHelper::VX_SaveFileString("x", true, P("b.txt")));  // an append that starts the file
    EXPECT_EQ(Read("b.txt"), kBom + "x");
    EXPECT_EQ(Listing(""), (std::vector<std::string>{"a.txt", "b.txt"}));  // no temporary left over

    // 0xFF cannot occur in UTF-8. That one byte becomes U+FFFD, stored as EF BF BD, and the
    // letters on both sides stay.
    Write("raw.txt", "ok\xFFok");  // invalid UTF-8 is replaced, not passed on
    EXPECT_EQ(GHelper::VX_OpenFileString(P("raw.txt")), "ok\xEF\xBF\xBDok");

    int before = ErrorCount();
    EXPECT_EQ(GHelper::VX_OpenFileString(P("missing.txt")), "");
    EXPECT_FALSE(GHelper::VX_SaveFileString("x", false, P("no/such/folder/c.txt")));
    // One entry for the failed read and one for the failed save. Neither failure throws.
    EXPECT_EQ(ErrorCount(), before + 2);
}

TEST_F(GHelperFileTest, BytesAreWrittenWholeAndMissingFilesGiveNone) {
    Bytes bytes{0, 1, 2, 0xFF};
    GHelper::VX_WriteBytesToFile(&bytes, P("d.bin"));
    EXPECT_EQ(GHelper::VX_LoadFileByte(P("d.bin")), bytes);
    // Shorter than the first content, so any bytes left over from the earlier write would show up
    // in the comparison.
    Bytes shorter{9};
    GHelper::VX_WriteBytesToFile(&shorter, P("d.bin"));
    EXPECT_EQ(GHelper::VX_LoadFileByte(P("d.bin")), shorter);
    // A null array must leave the existing file alone instead of emptying it.
    GHelper::VX_WriteBytesToFile(nullptr, P("d.bin"));
    EXPECT_EQ(GHelper::VX_LoadFileByte(P("d.bin")), shorter);
    Bytes empty;
    GHelper::VX_WriteBytesToFile(&empty, P("e.bin"));
    EXPECT_EQ(GHelper::VX_LoadFileByte(P("e.bin")), Bytes{});  // an empty file is not a missing one
    EXPECT_FALSE(GHelper::VX_LoadFileByte(P("missing.bin")).has_value());

    EXPECT_TRUE(GHelper::VX_FileExist(P("d.bin")));
    EXPECT_TRUE(GHelper::VX_CheckFileExists(P("d.bin")));
    EXPECT_FALSE(GHelper::VX_FileExist(m_Root.string()));  // a folder is no file

    GHelper::VX_CopyFile(P("d.bin"), P("copy.bin"));
    EXPECT_EQ(Read("copy.bin"), "\x09");
    GHelper::VX_CopyFile(P("missing.bin"), P("copy.bin"));  // nothing when the source is missing
    // A missing source is passed over in silence, but a target folder that does not exist throws,
    // so callers must create it first.
    EXPECT_THROW(GHelper::VX_CopyFile(P("d.bin"), P("no/such/x.bin")), fs::filesystem_error);
    GHelper::VX_DeleteFile(P("copy.bin"));
    EXPECT_FALSE(GHelper::VX_FileExist(P("copy.bin")));
    // Deleting a file that is already gone is no error.
    EXPECT_NO_THROW(GHelper::VX_DeleteFile(P("copy.bin")));
}

TEST_F(GHelperFileTest, Md5Digests) {
    EXPECT_EQ(GHelper::VX_GetMD5HashFromString("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(GHelper::VX_GetMD5HashFromString(""), "D41D8CD98F00B204E9800998ECF8427E");
    Write("abc.txt", "abc");
    // The file digest is in lower case and the string digest above in upper case, so the two forms
    // cannot be compared directly.
    EXPECT_EQ(GHelper::VX_GetMD5HashFromFile(P("abc.txt")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GHelper::VX_GetMD5HashFromFile(P("missing")), "");
}

TEST_F(GHelperFileTest, FolderExistCanCreate) {
    EXPECT_FALSE(GHelper::VX_FolderExist(P("x/y")));
    // Neither this call nor the one before may create the folder. If the first had done so, this
    // one would return true.
    EXPECT_FALSE(GHelper::VX_FolderExist(P("x/y"), false));
    EXPECT_TRUE(GHelper::VX_FolderExist(P("x/y"), true));
    EXPECT_TRUE(GHelper::VX_FolderExist(P("x/y")));
    Write("file", "f");
    int before = ErrorCount();
    // A path below a regular file cannot be created. VX_FolderExist turns that into one log entry
    // and false, while VX_CreateDirectory lets the exception out.
    EXPECT_FALSE(GHelper::VX_FolderExist(P("file/sub"), true));
    EXPECT_EQ(ErrorCount(), before + 1);
    EXPECT_THROW(GHelper::VX_CreateDirectory(P("file/sub")), fs::filesystem_error);
    GHelper::VX_CreateDirectory(P("c/d"));
    EXPECT_TRUE(GHelper::VX_FolderExist(P("c/d")));
}

TEST_F(GHelperFileTest, DeleteFolderRemovesLinksButNotWhatTheyPointAt) {
    Write("keep/precious.txt", "p");
    Write("doomed/a.txt", "a");
    Write("doomed/sub/b.txt", "b");
    // The link sits one level down, so the recursion has to meet it. Following it would delete
    // precious.txt along with the folder.
    fs::create_directory_symlink(P("keep"), P("doomed/sub/link"));
    EXPECT_TRUE(GHelper::VX_DeleteFolder(P("doomed")));
    EXPECT_FALSE(fs::exists(P("doomed")));
    EXPECT_EQ(Read("keep/precious.txt"), "p");
    EXPECT_TRUE(GHelper::VX_DeleteFolder(P("doomed")));  // true when missing too
    EXPECT_TRUE(GHelper::VX_DeleteFolderDI(m_Root / "never"));
}

TEST_F(GHelperFileTest, DeleteFolderOfAFileFailsAndLogs) {
    Write("plain.txt", "p");
    int before = ErrorCount();
    // A regular file is refused, not deleted, although its path exists.
    EXPECT_FALSE(GHelper::VX_DeleteFolder(P("plain.txt")));
    EXPECT_EQ(ErrorCount(), before + 1);
    EXPECT_EQ(Read("plain.txt"), "p");
}

TEST_F(GHelperFileTest, DeleteFolderGivesFalseWhenALevelFails) {
    // The superuser bypasses permission bits, so the deletion below would succeed and prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    Write("d/a.txt", "a");
    Write("d/locked/b.txt", "b");
    // Removing an entry needs write permission on the folder that holds it, so b.txt cannot be
    // deleted while the folder can still be listed.
    fs::permissions(P("d/locked"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(GHelper::VX_DeleteFolder(P("d")));
    EXPECT_FALSE(fs::exists(P("d/a.txt")));  // what was deleted stays deleted
    // TearDown restores rights on the scratch folder only, not below it, so this has to be undone
    // here for the cleanup to work.
    fs::permissions(P("d/locked"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(GHelperFileTest, CopyFolderCopiesTheTreeAndReportsAFailedLevel) {
    Write("src/a.txt", "a");
    Write("src/sub/b.txt", "b");
    Write("src/sub/deeper/c.txt", "c");
    Write("outside/secret.txt", "s");
    fs::create_directory_symlink(P("outside"), P("src/link"));
    EXPECT_TRUE(GHelper::VX_CopyFolder(P("src"), P("dst"), false));
    EXPECT_EQ(Listing("dst"), (std::vector<std::string>{"a.txt", "sub", "sub/b.txt", "sub/deeper",
                                                        "sub/deeper/c.txt"}));  // the link is not followed

    Write("src/a.txt", "A");
    // With true as the last argument a file that already exists is overwritten: "a" becomes "A".
    EXPECT_TRUE(GHelper::VX_CopyFolder(P("src"), P("dst"), true));
    EXPECT_EQ(Read("dst/a.txt"), "A");

    // A sub-folder that cannot be made fails its level; the others are still copied, and
    // the whole copy reports the failure.
    Write("src/z.txt", "z");
    fs::remove_all(P("dst/sub"));
    Write("dst/sub", "a file where the folder should go");
    int before = ErrorCount();
    EXPECT_FALSE(GHelper::VX_CopyFolder(P("src"), P("dst"), true));
    // The failed sub-folder is reported once, with no further entry for the "deeper" folder below
    // it.
    EXPECT_EQ(ErrorCount(), before + 1);
    EXPECT_EQ(Read("dst/z.txt"), "z");

    // A missing source counts as success, and the target folder is not created either.
    EXPECT_TRUE(GHelper::VX_CopyFolder(P("missing"), P("dst2"), true));  // nothing to copy
    EXPECT_FALSE(fs::exists(P("dst2")));
}

TEST_F(GHelperFileTest, CopyFolderRefusesToCopyIntoItself) {
    Write("src/a.txt", "a");
    // Gives src a second name, so "alias/inner" lies inside the source although the two paths do
    // not look related. Comparing the texts alone would miss it.
    fs::create_directory_symlink(P("src"), P("alias"));
    for (const char* dst : {"src", "src/inner", "src/inner/deeper", "alias/inner"}) {
        int before = ErrorCount();
        EXPECT_FALSE(GHelper::VX_CopyFolder(P("src"), P(dst), true)) << dst;
        EXPECT_EQ(ErrorCount(), before + 1) << dst;
    }
    // The refusal comes before anything is written: no "inner" folder has appeared in the source.
    EXPECT_EQ(Listing("src"), std::vector<std::string>{"a.txt"});
    // "src-copy" begins with the text "src" but is not inside it, so the check must compare whole
    // path parts and not just a text prefix.
    EXPECT_TRUE(GHelper::VX_CopyFolder(P("src"), P("src-copy"), true));  // a sibling with a longer name is fine
}

TEST_F(GHelperFileTest, ForeachFolderWalksFilesBeforeSubFolders) {
    Write("w/b.txt", "");
    Write("w/a.txt", "");
    Write("w/s1/c.txt", "");
    Write("w/s1/bad.txt", "");
    Write("w/s1/d.txt", "");
    Write("w/s1/inner/e.txt", "");
    Write("w/s2/f.txt", "");
    Write("outside/x.txt", "");
    fs::create_directory_symlink(P("outside"), P("w/link"));
    std::vector<std::string> seen;
    GHelper::VX_ForeachFloder(P("w"), [&](const std::string& path) {
        std::string rel = fs::relative(path, P("w")).string();
        seen.push_back(rel);
        // bad.txt comes first by name in s1, so c.txt, d.txt and the inner folder are skipped,
        // while the walk goes on with s2.
        if (rel == "s1/bad.txt") throw std::runtime_error("stop");  // ends the walk of s1 only
    });
    // Files come in name order, although b.txt was written before a.txt, and the linked folder is
    // not entered.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt", "b.txt", "s1/bad.txt", "s2/f.txt"}));
    GHelper::VX_ForeachFloder(P("missing"), [&](const std::string&) { FAIL(); });
    // A walk without a callback must return quietly instead of failing on the empty function.
    GHelper::VX_ForeachFloder(P("w"), nullptr);
}

TEST_F(GHelperFileTest, PackedFilesComeFromTheApplicationFolder) {
    Write("app/assets/base.txt", "base");
    Write("app/empty.txt", "");
    Write("secret.txt", "s");
    // The root is shared by the whole process, so it is saved here and put back at the end for
    // later tests.
    std::string previous = Pellor::StreamFileLoad::Root();
    Pellor::StreamFileLoad::SetRoot(P("app"));
    EXPECT_EQ(GHelper::VX_LoadAndroidAssetFile("assets/base.txt"), (Bytes{'b', 'a', 's', 'e'}));
    // An empty file counts as missing here, unlike in VX_LoadFileByte, which gives an empty array
    // for one.
    EXPECT_FALSE(GHelper::VX_LoadAndroidAssetFile("empty.txt").has_value());
    EXPECT_FALSE(GHelper::VX_LoadAndroidAssetFile("missing.txt").has_value());
    // secret.txt does exist one level above the root, so it is the path leading out of the root
    // that is refused.
    EXPECT_FALSE(GHelper::VX_LoadAndroidAssetFile("../secret.txt").has_value());
    Pellor::StreamFileLoad::SetRoot(previous);
}
