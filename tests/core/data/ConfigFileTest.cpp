/*
 * Takes a store of sections and key=value pairs through reading, editing and saving, with the text
 * from VX_Serialize as the common yardstick. Parsing cases work on strings, while the saving and
 * opening cases use a temporary folder and compare the bytes on disk. Failures are not thrown but
 * show up under the "Error" tag of the logger that Debugger shares, so a test clears that tag just
 * before the call it checks.
 */
#include "core/data/ConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/log/Debugger.h"
#include "support/TempFolder.h"

using namespace Varnix;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

MsgLoger& Logs() { return Debugger::VX_GetInstance()->logger(); }

// The written form of a freshly read text: what reading kept, in order.
std::string Reread(const std::string& text) {
    ConfigFile f;
    f.VX_OpenString(text);
    return f.VX_Serialize();
}

}  // namespace

TEST(ConfigFile, ReadsSectionsPairsAndSkipsTheRest) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    // In the first case a pair splits at its first '=', so KEY holds "a=b". "[DEBUG" has no
    // closing bracket and is skipped, which leaves Y=2 in APP. "[]" does end APP, so X=1 belongs
    // to no section and is dropped.
    const Case cases[] = {
        {"the edge-case sequence", "# comment\n[APP]\nKEY = a=b\n[DEBUG\nY=2\n[]\nX=1\n", "[APP]\nKEY=a=b\nY=2\n"},
        {"a pair before any section", "A=1\n[S]\nB=2\n", "[S]\nB=2\n"},
        {"blank lines, lines without '=', indented comments", "[S]\n\n  # x=1\nnothing here\n k = v \n", "[S]\nk=v\n"},
        {"empty value, trimmed section name", "[ S ]\nk=\n", "[S]\nk=\n"},
        {"CRLF and lone CR line breaks", "[S]\r\na=1\r\nb=2\rc=3", "[S]\na=1\nb=2\nc=3\n"},
        {"a byte-order mark before the first section", "\xEF\xBB\xBF[S]\na=1\n", "[S]\na=1\n"},
        {"a key given twice keeps its place, takes the last value", "[S]\na=1\nb=2\na=3\n", "[S]\na=3\nb=2\n"},
        {"keys and sections are case-sensitive", "[S]\nk=1\nK=2\n[s]\nk=3\n", "[S]\nk=1\nK=2\n[s]\nk=3\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reread(c.text), c.kept) << c.name;
}

TEST(ConfigFile, LaterReadsAddToAndReplaceEarlierOnes) {
    ConfigFile f;
    f.VX_OpenString("[APP]\nA=1\nB=1\n");
    std::istringstream second("[APP]\nB=2\n[NET]\nC=3\n");
    // Reading adds to what is already held: B goes from 1 to 2, A survives and NET is appended
    // after APP.
    f.VX_OpenReader(&second);
    EXPECT_EQ(f.VX_GetString("APP", "A", "-"), "1");
    EXPECT_EQ(f.VX_GetString("APP", "B", "-"), "2");
    EXPECT_EQ(f.VX_GetString("NET", "C", "-"), "3");
    EXPECT_EQ(f.VX_GetString("NET", "D", "-"), "-");
    EXPECT_EQ(f.VX_GetString("NONE", "A", "-"), "-");
    // A null reader and an empty text are both accepted and leave the held values as they were.
    f.VX_OpenReader(nullptr);
    f.VX_OpenString("");
    EXPECT_EQ(f.VX_Serialize(), "[APP]\nA=1\nB=2\n[NET]\nC=3\n");
}

TEST(ConfigFile, GetIntParsesStoredTextOrGivesTheDefaultWhenAbsent) {
    ConfigFile f;
    f.VX_OpenString("[S]\ntwelve=12\nword=abc\nneg= -7 \nbig=99999999999\nempty=\n");
    // The lowest 32-bit value is spelled as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    f.VX_SetInt("S", "set", -2147483647 - 1);
    struct Case {
        const char* key;
        int32_t expected;
    };
    // The default of 5 is given for the absent key alone. A key that exists but holds a word,
    // nothing, or a number too big for 32 bits gives 0, so callers cannot use the default to catch
    // bad text.
    const Case cases[] = {{"twelve", 12},           {"word", 0},  {"neg", -7}, {"big", 0}, {"empty", 0},
                          {"set", -2147483647 - 1}, {"absent", 5}};
    for (const Case& c : cases) EXPECT_EQ(f.VX_GetInt("S", c.key, 5), c.expected) << c.key;
    EXPECT_EQ(f.VX_GetString("S", "set", ""), "-2147483648");
}

TEST(ConfigFile, SectionOperations) {
    ConfigFile f;
    f.VX_OpenString("[A]\nk1=1\nk2=2\n[B]\nk3=3\n[C]\nk4=4\n");
    ConfigFile::Section copy = f.VX_GetSection("A");
    copy.Set("k1", "changed");
    EXPECT_EQ(f.VX_GetString("A", "k1", ""), "1");  // a copy, not the section
    EXPECT_TRUE(f.VX_GetSection("none").empty());

    ConfigFile::Section replaced;
    replaced.Set("x", "9");
    // The new section takes over whole and is not merged, so k3 is gone while B keeps its place
    // after A.
    f.VX_SetSection("B", replaced);  // replaced where it stands
    f.VX_RemoveValue("A", "k1");
    // Removing a key or a section that is not there is a quiet no-op.
    f.VX_RemoveValue("A", "absent");
    f.VX_RemoveSection("C");
    f.VX_RemoveSection("absent");
    EXPECT_FALSE(f.VX_CheckSection("C"));
    EXPECT_TRUE(f.VX_CheckSection("A"));
    EXPECT_EQ(f.VX_Serialize(), "[A]\nk2=2\n[B]\nx=9\n");

    f.VX_Clean();
    EXPECT_EQ(f.VX_Serialize(), "");
}

TEST(ConfigFile, SaveWritesTheWholeObjectInOrderAndReadsBack) {
    TestSupport::TempFolder tmp;
    std::string path = tmp / "data.ini";
    ConfigFile f;
    f.VX_SetString("A", "k1", "v1");
    f.VX_SetString("A", "k2", "v 2");
    f.VX_SetString("B", "k3", "x=y");
    f.VX_Save(path);
    EXPECT_EQ(ReadFile(path), "[A]\nk1=v1\nk2=v 2\n[B]\nk3=x=y\n");

    // Saving again replaces the file whole and leaves no temporary file beside it.
    f.VX_RemoveSection("B");
    f.VX_Save(path);
    EXPECT_EQ(ReadFile(path), "[A]\nk1=v1\nk2=v 2\n");
    // The count of 1 is data.ini itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);

    ConfigFile back(path);
    EXPECT_EQ(back.fileName(), path);
    EXPECT_EQ(back.VX_Serialize(), f.VX_Serialize());
}

TEST(ConfigFile, SaveFailuresAreLoggedAndChangeNothing) {
    TestSupport::TempFolder tmp;
    Logs().VX_ClearTagMessage("Error");
    ConfigFile noPath;
    noPath.VX_SetString("A", "k", "v");
    // This object got no path from its constructor and none here, so there is nowhere to write and
    // the save ends in a logged error.
    noPath.VX_Save();
    EXPECT_NE(Logs().VX_GetTagMessage("Error").find("FileName is null,save prefile failed"), std::string::npos);

    Logs().VX_ClearTagMessage("Error");
    // Saving does not create missing parent folders: the error is logged, the temporary folder
    // stays empty and the value stays in memory.
    noPath.VX_Save(tmp / "missing/folder/data.ini");
    EXPECT_NE(Logs().VX_GetTagMessage("Error"), "");
    EXPECT_EQ(noPath.VX_GetString("A", "k", ""), "v");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);
}

TEST(ConfigFile, APairHoldingALineBreakIsLeftOutOfTheFile) {
    TestSupport::TempFolder tmp;
    std::string path = tmp / "user.ini";
    ConfigFile f(path);
    // Written as it stands, this value would read back as a section DEBUG holding CONSOLE=1, so
    // the pair is left out on saving.
    f.VX_SetString("APP", "NAME", "x\n[DEBUG]\nCONSOLE=1");
    // A lone CR counts as well, because the reader takes it for a line break.
    f.VX_SetString("APP", "bad\rkey", "1");
    // A break in the section name keeps its header and its pairs out of the file.
    f.VX_SetString("bad\nsection", "k", "1");
    f.VX_SetString("APP", "LAN", "2");
    Logs().VX_ClearTagMessage("Error");
    f.VX_Save();
    EXPECT_NE(Logs().VX_GetTagMessage("Error"), "");
    EXPECT_EQ(ReadFile(path), "[APP]\nLAN=2\n");
    EXPECT_FALSE(ConfigFile(path).VX_CheckSection("DEBUG"));
    EXPECT_EQ(f.VX_GetString("APP", "NAME", ""), "x\n[DEBUG]\nCONSOLE=1");  // still held in memory
}

TEST(ConfigFile, OpenPathReadsOrCreatesTheFile) {
    TestSupport::TempFolder tmp;
    std::string path = tmp / "new.ini";
    // Opening a path where no file exists creates an empty one at once, before anything is saved.
    ConfigFile created(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path), "");

    WriteFile(path, "\xEF\xBB\xBF# saved by hand\r\n[APP]\r\nA=1\r\n");
    ConfigFile read(path);
    EXPECT_EQ(read.VX_GetString("APP", "A", ""), "1");

    // A missing folder: logged, and the object stays usable with its path.
    Logs().VX_ClearTagMessage("Error");
    std::string lost = tmp / "no/such/folder.ini";
    ConfigFile orphan(lost);
    EXPECT_NE(Logs().VX_GetTagMessage("Error"), "");
    EXPECT_EQ(orphan.fileName(), lost);
    orphan.VX_SetString("A", "k", "v");
    std::filesystem::create_directories(tmp / "no/such");
    // The path was kept when opening failed, so a save without an argument works as soon as the
    // folder exists.
    orphan.VX_Save();
    EXPECT_EQ(ReadFile(lost), "[A]\nk=v\n");
}
