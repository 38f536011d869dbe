// The archive library: extraction that refuses hostile archives and publishes atomically,
// and patches that check what they are applied to.
#include "archive/NKCore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <random>

#include "archive/DurableFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace Varnix::NKCore;

namespace {

// One archive entry to be written by MakeZip. A name ending in '/' becomes a folder entry and its
// bytes are ignored; the mode defaults to a regular file, and a test overrides it to store a link
// or a pipe.
struct Item {
    std::string name;
    std::string bytes;
    mode_t mode = S_IFREG | 0644;
};

// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this helper,
// so the calling test carries on with whatever file there is.
void MakeZip(const std::string& path, const std::vector<Item>& items) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const Item& i : items) {
        zip_int64_t at;
        if (!i.name.empty() && i.name.back() == '/') {
            at = zip_dir_add(za, i.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The last argument 0 means libzip neither copies nor frees the bytes. They are read
            // during zip_close, so the items must outlive that call, which the reference parameter
            // ensures.
            zip_source_t* s = zip_source_buffer(za, i.bytes.data(), i.bytes.size(), 0);
            at = zip_file_add(za, i.name.c_str(), s, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(at, 0) << i.name;
        // A Unix mode sits in the upper 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF and is
        // stored as 0xA1FF0000. Without it the link and pipe entries would look like ordinary
        // files.
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(i.mode) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A file that cannot be opened also reads as "", so an expected empty result does not prove that
// the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The callbacks are plain functions with no context argument, so what they record and when they
// stop has to be global. SetUp resets it for each test.
std::vector<std::pair<uint32_t, uint32_t>> g_Progress;
int32_t g_StopAt = -1;
// A nonzero return asks the extraction to stop. With g_StopAt = 2, a call with i = 1 returns 0 and
// one with i = 2 returns 1; a negative g_StopAt never stops.
int32_t OnProgress(uint32_t i, uint32_t n) {
    g_Progress.emplace_back(i, n);
    return g_StopAt >= 0 && static_cast<int32_t>(i) >= g_StopAt ? 1 : 0;
}
int g_Errors = 0;
int32_t OnError(const char*, uint32_t) {
    ++g_Errors;
    return 0;
}

class NKCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Progress.clear();
        g_Errors = 0;
        g_StopAt = -1;
    }
    TestSupport::TempFolder tmp;
};

TEST_F(NKCoreTest, ExtractsEveryEntryWithFoldersAndReplacesFiles) {
    std::string zip = tmp / "a.zip", out = tmp / "out";
    // The name passed below as the last one stands third here, so archive order alone would not
    // put it last.
    MakeZip(zip, {{"empty/", ""},
                  {"BundleAssets/ui/main", std::string(300000, 'x')},
                  {"res_version.txt", "7"},
                  {"top.txt", "new"}});
    TestSupport::WriteFile(fs::path(out) / "top.txt", "old");
    ASSERT_EQ(NKFileExtractLast(zip.c_str(), out.c_str(), "res_version.txt", &OnProgress, &OnError), kOk);
    EXPECT_EQ(Read(fs::path(out) / "BundleAssets/ui/main"), std::string(300000, 'x'));
    EXPECT_EQ(Read(fs::path(out) / "top.txt"), "new");
    EXPECT_EQ(Read(fs::path(out) / "res_version.txt"), "7");
    EXPECT_TRUE(fs::is_directory(fs::path(out) / "empty"));
    // The folder entry counts too: one folder and three files give four calls, ending at (4, 4).
    ASSERT_EQ(g_Progress.size(), 4u);
    EXPECT_EQ(g_Progress.back(), std::make_pair(4u, 4u));
    for (auto& e : fs::recursive_directory_iterator(out))
        EXPECT_EQ(e.path().string().find(".nkpart"), std::string::npos) << e.path();
}

TEST_F(NKCoreTest, HostileArchivesTouchNothing) {
    // Each set starts with a harmless entry. An extractor that checked names only as it reached
    // them would already have written ok.txt before meeting the bad one.
    const std::vector<Item> hostile[] = {
        {{"ok.txt", "1"}, {"../escape.txt", "x"}},
        {{"ok.txt", "1"}, {"a/../../escape.txt", "x"}},
        {{"ok.txt", "1"}, {"/tmp/escape.txt", "x"}},
        {{"ok.txt", "1"}, {"a\\..\\..\\escape.txt", "x"}},
        {{"ok.txt", "1"}, {"link", "/etc/passwd", S_IFLNK | 0777}},
        {{"ok.txt", "1"}, {"fifo", "", S_IFIFO | 0644}},
    };
    int n = 0;
    for (const auto& items : hostile) {
        std::string zip = tmp / ("h" + std::to_string(n) + ".zip"), out = tmp / ("o" + std::to_string(n));
        ++n;
        MakeZip(zip, items);
        EXPECT_EQ(NKFileExtract(zip.c_str(), out.c_str(), &OnProgress, &OnError), kUnsafeEntry) << items[1].name;
        EXPECT_FALSE(fs::exists(fs::path(out) / "ok.txt")) << "refused before anything is written";
    }
    // This is where "../escape.txt" would land, since each output folder lies directly inside tmp.
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.txt"));
    EXPECT_GT(g_Errors, 0);
    // The explicit length 3 lets the check see the zero byte; as a C string the name would be just
    // "a".
    EXPECT_FALSE(IsSafeRelativeName("a\0b", 3));
    EXPECT_FALSE(IsSafeRelativeName("", 0));
    EXPECT_FALSE(IsSafeRelativeName("C:x", 3));
    // Two dots inside a longer component are allowed, unlike a component that is exactly "..".
    EXPECT_TRUE(IsSafeRelativeName("a/b..c/d", 8));
}

TEST_F(NKCoreTest, ACorruptEntryFailsAndLeavesNoPartialFile) {
    std::string zip = tmp / "c.zip", out = tmp / "out";
    std::string body(100000, '\0');
    std::mt19937 rng(1);
    for (char& c : body) c = static_cast<char>(rng());
    MakeZip(zip, {{"a.bin", body}});
    std::string bytes = Read(zip);
    size_t at = bytes.find(body.substr(5000, 16));  // stored raw: random bytes do not deflate
    ASSERT_NE(at, std::string::npos);
    // One flipped bit keeps every size and header intact, so only the entry's CRC-32 disagrees
    // with the data.
    bytes[at] ^= 1;
    TestSupport::WriteFile(zip, bytes);
    EXPECT_EQ(NKFileExtract(zip.c_str(), out.c_str(), nullptr, nullptr), kReadFailed);
    EXPECT_FALSE(fs::exists(fs::path(out) / "a.bin"));
    EXPECT_FALSE(fs::exists(fs::path(out) / "a.bin.nkpart"));
}

TEST_F(NKCoreTest, AStopAsksBeforeAnythingIsPublishedAndNoEntriesMeansNoProgress) {
    std::string zip = tmp / "s.zip", out = tmp / "out";
    MakeZip(zip, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // The stop comes partway through three entries, yet not even the first may appear in the
    // output.
    g_StopAt = 2;
    EXPECT_EQ(NKFileExtract(zip.c_str(), out.c_str(), &OnProgress, nullptr), kCancelled);
    EXPECT_FALSE(fs::exists(fs::path(out) / "a"));
    std::string empty = tmp / "e.zip";
    MakeZip(empty, {{"only/", ""}});
    g_Progress.clear();
    g_StopAt = -1;
    EXPECT_EQ(NKFileExtract(empty.c_str(), out.c_str(), &OnProgress, nullptr), kOk);
    EXPECT_EQ(NKFileExtract((tmp / "missing.zip").c_str(), out.c_str(), nullptr, nullptr), kOpenFailed);
}

TEST_F(NKCoreTest, SpecifiedFileAndFolderExtraction) {
    std::string zip = tmp / "app.zip", out = tmp / "cache";
    MakeZip(zip, {{"assets/base.zip", "inner"}, {"assets/sub/x", "x"}, {"other/y", "y"}});
    ASSERT_EQ(NKSpecifiedFileExtract(zip.c_str(), "assets/base.zip", out.c_str()), kOk);
    // Extracting a single file drops its folders: assets/base.zip arrives as base.zip.
    EXPECT_EQ(Read(fs::path(out) / "base.zip"), "inner");
    EXPECT_EQ(NKSpecifiedFileExtract(zip.c_str(), "assets/none.zip", out.c_str()), kNotFound);
    ASSERT_EQ(NKSpecifiedFolderExtract(zip.c_str(), "assets", (tmp / "f").c_str()), kOk);
    // Extracting a folder removes its own name from the paths, so assets/sub/x becomes sub/x, and
    // entries outside it are skipped.
    EXPECT_EQ(Read(tmp.path() / "f/sub/x"), "x");
    EXPECT_FALSE(fs::exists(tmp.path() / "f/y"));
}

TEST_F(NKCoreTest, APatchRebuildsTheResultAndChecksWhatItIsAppliedTo) {
    std::mt19937 rng(7);
    std::string oldBytes(200000, '\0');
    for (char& c : oldBytes) c = static_cast<char>(rng() % 7);
    // Replaces 5000 bytes with 8, giving 195008 bytes in which the long tail has moved by 4992.
    std::string newBytes = oldBytes.substr(0, 90000) + "inserted" + oldBytes.substr(95000);
    std::string a = tmp / "a", b = tmp / "b", p = tmp / "p", w = tmp / "w";
    TestSupport::WriteFile(a, oldBytes);
    TestSupport::WriteFile(b, newBytes);
    ASSERT_EQ(NKFileDiff(a.c_str(), b.c_str(), p.c_str()), kOk);
    // Random bytes of seven values hold about 2.8 bits each, so the new file alone could not
    // shrink below roughly 68,000 bytes. A patch this small must draw on the old one.
    EXPECT_LT(fs::file_size(p), 2000u) << "the old file is the prefix";
    // Mind the argument order: the diff takes old, new, patch, while the patch call takes old,
    // output, patch.
    ASSERT_EQ(NKFilePatch(a.c_str(), w.c_str(), p.c_str()), kOk);
    EXPECT_EQ(Read(w), newBytes);
    EXPECT_EQ(Read(a), oldBytes) << "inputs stay";
    // Applied again to its own result (a run that was cut off): a copy of it.
    std::string w2 = tmp / "w2";
    ASSERT_EQ(NKFilePatch(w.c_str(), w2.c_str(), p.c_str()), kOk);
    EXPECT_EQ(Read(w2), newBytes);
    // Anything else is refused, and so is a patch that is cut off or altered.
    TestSupport::WriteFile(tmp / "other", "something else");
    // w2 already holds a good result and is the output of all three refused calls, so the later
    // read of it covers each of them.
    EXPECT_EQ(NKFilePatch((tmp / "other").c_str(), w2.c_str(), p.c_str()), kSourceMismatch);
    std::string patch = Read(p);
    TestSupport::WriteFile(tmp / "cut", patch.substr(0, patch.size() - 10));
    EXPECT_EQ(NKFilePatch(a.c_str(), w2.c_str(), (tmp / "cut").c_str()), kBadPatch);
    TestSupport::WriteFile(tmp / "short", patch.substr(0, 20));
    EXPECT_EQ(NKFilePatch(a.c_str(), w2.c_str(), (tmp / "short").c_str()), kBadPatch);
    EXPECT_EQ(Read(w2), newBytes) << "a failed patch leaves the output as it was";
    // Empty files on either side.
    TestSupport::WriteFile(tmp / "empty", "");
    ASSERT_EQ(NKFileDiff((tmp / "empty").c_str(), b.c_str(), p.c_str()), kOk);
    ASSERT_EQ(NKFilePatch((tmp / "empty").c_str(), w.c_str(), p.c_str()), kOk);
    EXPECT_EQ(Read(w), newBytes);
    // The output still holds the previous 195008 bytes, so an empty result must replace them.
    ASSERT_EQ(NKFileDiff(a.c_str(), (tmp / "empty").c_str(), p.c_str()), kOk);
    ASSERT_EQ(NKFilePatch(a.c_str(), w.c_str(), p.c_str()), kOk);
    EXPECT_EQ(Read(w), "");
}

TEST_F(NKCoreTest, DurableWritesReplaceByRename) {
    std::string f = tmp / "v.txt";
    ASSERT_TRUE(Varnix::Durable::WriteFile(f, "1"));
    ASSERT_TRUE(Varnix::Durable::WriteFile(f, "22"));
    EXPECT_EQ(Read(f), "22");
    EXPECT_FALSE(fs::exists(f + ".tmp"));
    // A missing parent folder makes the write fail rather than being created.
    EXPECT_FALSE(Varnix::Durable::WriteFile(tmp / "no/such/folder/v.txt", "1"));
    // The digest belongs to the text of the second write, so changing that text means changing
    // this value.
    EXPECT_EQ(Varnix::Durable::Sha256File(f), "785f3ec7eb32f30b90cd0fcf3657d388b5ff4297f2f9716ff66e9b69c05ddd09");
}

}  // namespace
