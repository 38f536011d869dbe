/*
 * Exercises the preference store in Device, which keeps text pairs in memory and saves them as
 * escaped key=value lines. Each test gets its own folder and file. Setting and deleting change the
 * memory, SavePreferences writes it out, and naming the same file again drops the memory so that
 * the next query shows what really reached the disk. The store is shared by the whole process, so
 * TearDown has to detach it from the test's file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/object/Log.h"

namespace Pellor {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.txt").string();
        Device::SetPreferencesFile(file);
    }
    void TearDown() override {
        Device::SetPreferencesFile("");
        Log::SetHandler(nullptr);
        fs::remove_all(dir);
    }
    std::string ReadFile() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    std::string file;
};

TEST_F(PreferencesTest, AnyTextSurvivesASaveAndAFreshRead) {
    // The strings holding NUL bytes need explicit lengths (3 + 1 + 3 = 7 for the key); built from
    // a plain literal, the key would end at "nul".
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"plain", "value"},
        {"a=b", "c=d=e"},
        {"two\nlines", "one\r\ntwo\n"},
        {"back\\slash", "ends in \\"},
        {"\\n", "\\=\\0"},  // escapes written literally
        {std::string("nul\0key", 7), std::string("\0\0", 2)},
        {"", "empty key"},
        {"empty value", ""},
        {"ключ", "値 🎮"},
    };
    for (const auto& [k, v] : entries) Device::SetPreference(k, v);
    Device::SavePreferences();
    // A save goes through a temporary file beside the real one, and none may be left behind.
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    Device::SetPreferencesFile(file);  // forget the memory: the next use reads the file
    for (const auto& [k, v] : entries) {
        EXPECT_TRUE(Device::HasPreference(k)) << k;
        EXPECT_EQ(Device::GetPreference(k, "missing"), v) << k;
    }
    // One line per entry, in the order the keys were first set.
    std::string text = ReadFile();
    // Nine entries give nine line feeds although one key and its value contain some, so those must
    // be stored escaped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(entries.size()));
    EXPECT_EQ(text.rfind("plain=value\n", 0), 0u);
}

TEST_F(PreferencesTest, DefaultsOverwritesAndDeletes) {
    EXPECT_EQ(Device::GetPreference("volume", "0.5"), "0.5");
    // Asking with a default must not store that default.
    EXPECT_FALSE(Device::HasPreference("volume"));
    Device::SetPreference("volume", "1");
    Device::SetPreference("lang", "en");
    Device::SetPreference("volume", "0.2");
    Device::DeletePreference("lang");
    Device::DeletePreference("never set");
    EXPECT_EQ(Device::GetPreference("volume"), "0.2");
    EXPECT_FALSE(Device::HasPreference("lang"));
    Device::SavePreferences();
    Device::SetPreferencesFile(file);
    EXPECT_EQ(Device::GetPreference("volume"), "0.2");
    EXPECT_FALSE(Device::HasPreference("lang"));
    // The exact text shows that the second "volume" replaced the first instead of adding a line.
    EXPECT_EQ(ReadFile(), "volume=0.2\n");
}

TEST_F(PreferencesTest, DamagedLinesAreSkipped) {
    {
        std::ofstream out(file, std::ios::binary);
        // The backslash ending the third line has nothing to escape: that line is dropped, and it
        // does not swallow the next one. There the split falls at the first unescaped "=", so
        // "\=key=2" gives the key "=key" with the value "2".
        out << "good=1\nno separator\nlone=backslash\\\n\\=key=2\nlast=3";
    }
    Device::SetPreferencesFile(file);
    EXPECT_EQ(Device::GetPreference("good"), "1");
    EXPECT_EQ(Device::GetPreference("=key"), "2");
    EXPECT_EQ(Device::GetPreference("last"), "3");  // no final line feed
    EXPECT_FALSE(Device::HasPreference("no separator"));
    EXPECT_FALSE(Device::HasPreference("lone"));
}

TEST_F(PreferencesTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    Device::SetPreference("k", "old");
    Device::SavePreferences();
    // A folder where the temporary file should go makes the write fail.
    fs::create_directories(file + ".tmp");
    std::vector<std::string> errors;
    // The handler refers to the local vector, so it must not outlive the test body's use of it;
    // TearDown removes it.
    Log::SetHandler([&](std::string_view m, std::string_view, LogKind kind) {
        if (kind == LogKind::Error) errors.emplace_back(m);
    });
    Device::SetPreference("k", "new");
    Device::SavePreferences();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Device::GetPreference("k"), "new");  // still in memory
    EXPECT_EQ(ReadFile(), "k=old\n");
}

TEST_F(PreferencesTest, WithoutAFileTheyLiveInMemory) {
    Device::SetPreferencesFile("");
    Device::SetPreference("k", "v");
    Device::SavePreferences();
    EXPECT_EQ(Device::GetPreference("k"), "v");
    EXPECT_TRUE(fs::is_empty(dir));
}

// A save with nothing set or deleted since the file was read leaves the file alone (no
// empty file is made either); any change is written on the next save.
TEST_F(PreferencesTest, AnUnchangedStoreIsNotWrittenAgain) {
    Device::SavePreferences();
    EXPECT_FALSE(fs::exists(file)) << "nothing to keep";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // store reads it.
    std::ofstream(file, std::ios::binary) << "kept=1\nno separator line\n";
    Device::SetPreferencesFile(file);
    EXPECT_EQ(Device::GetPreference("kept", ""), "1");
    // Deleting a key that is not there does not count as a change, so the next save must leave
    // even the damaged line in place.
    Device::DeletePreference("absent");
    Device::SavePreferences();
    EXPECT_EQ(ReadFile(), "kept=1\nno separator line\n");
    Device::SetPreference("more", "2");
    Device::SavePreferences();
    // A real change rewrites the whole file from memory, which never held the damaged line, so
    // that line goes.
    EXPECT_EQ(ReadFile(), "kept=1\nmore=2\n");
    Device::DeletePreference("kept");
    Device::SavePreferences();
    EXPECT_EQ(ReadFile(), "more=2\n");
}

}  // namespace
}  // namespace Pellor
