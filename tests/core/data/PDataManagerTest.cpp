/*
 * Checks the manager that keeps named config files open in memory and writes them below the local
 * data folder on request. A file is opened by the first read or write of a value; removals and
 * saves touch just the files already open, and a reset drops them unsaved. The manager is a single
 * shared instance, so the fixture points the global paths at a temporary folder and resets it
 * around each test.
 */
#include "core/data/PDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "support/TempFolder.h"

using namespace Varnix;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// A persistent folder of the test's own, with its local data folder made by the start call.
class PData : public ::testing::Test {
protected:
    // The order matters: the paths must be set before VX_OnStart, which makes the local folder
    // from them, and the reset between drops files that an earlier test left open.
    void SetUp() override {
        GlobalPath::Configure(m_Tmp / "app", m_Tmp / "shipped", m_Tmp / "data", m_Tmp / "cache");
        m_Data = PDataManager::VX_GetInstance();
        m_Data->VX_OnReset();
        m_Data->VX_OnStart();
    }
    void TearDown() override { m_Data->VX_OnReset(); }
    std::string Local(const std::string& name) const { return GlobalPath::LocalPath() + name; }

    TestSupport::TempFolder m_Tmp;
    PDataManager* m_Data = nullptr;
};

}  // namespace

TEST_F(PData, ValuesAreWrittenOnlyWhenSavedAndDroppedUnsavedAtReboot) {
    EXPECT_TRUE(std::filesystem::is_directory(GlobalPath::LocalPath()));
    m_Data->VX_SetValue("save.ini", "HERO", "level", "3");
    EXPECT_EQ(m_Data->VX_GetValue("save.ini", "HERO", "level"), "3");
    EXPECT_EQ(ReadFile(Local("save.ini")), "");  // opened (created empty), nothing written yet

    m_Data->VX_Save("save.ini");
    EXPECT_EQ(ReadFile(Local("save.ini")), "[HERO]\nlevel=3\n");

    m_Data->VX_SetValue("save.ini", "HERO", "level", "4");
    // The reset throws away the unsaved 4, so the next read opens the file again and finds the
    // saved 3.
    m_Data->VX_OnReset();
    EXPECT_FALSE(PDataManager::IsOpen("save.ini"));
    EXPECT_EQ(m_Data->VX_GetValue("save.ini", "HERO", "level"), "3");  // read from disk again
    EXPECT_EQ(m_Data->VX_GetValue("save.ini", "HERO", "absent"), "");
}

TEST_F(PData, RemovalsAndSaveActOnlyOnOpenFiles) {
    WriteFile(Local("old.ini"), "[S]\nk=1\nj=2\n");
    // None of these three calls opens the file, so they have nothing to act on and the text on
    // disk stays whole.
    m_Data->VX_RemoveValue("old.ini", "S", "k");
    m_Data->VX_RemoveSection("old.ini", "S");
    m_Data->VX_Save("old.ini");
    EXPECT_FALSE(PDataManager::IsOpen("old.ini"));
    EXPECT_EQ(ReadFile(Local("old.ini")), "[S]\nk=1\nj=2\n");

    // Reading a value opens the file, and from here the same removal and save take effect.
    EXPECT_EQ(m_Data->VX_GetValue("old.ini", "S", "k"), "1");
    m_Data->VX_RemoveValue("old.ini", "S", "k");
    m_Data->VX_Save("old.ini");
    EXPECT_EQ(ReadFile(Local("old.ini")), "[S]\nj=2\n");
}

TEST_F(PData, DeleteFileThenSaveAllWritesItAgainAndPauseSaves) {
    m_Data->VX_SetValue("a.ini", "S", "k", "1");
    m_Data->VX_SetValue("b.ini", "S", "k", "2");
    m_Data->VX_SaveAll();
    // Deleting removes the file on disk but not the open copy, so a later VX_SaveAll brings it
    // back.
    m_Data->VX_DeleteFile("a.ini");
    EXPECT_FALSE(std::filesystem::exists(Local("a.ini")));
    EXPECT_EQ(m_Data->VX_GetValue("a.ini", "S", "k"), "1");  // still open with its values
    m_Data->VX_SaveAll();
    EXPECT_EQ(ReadFile(Local("a.ini")), "[S]\nk=1\n");

    m_Data->VX_SetValue("b.ini", "S", "k", "3");
    // With false nothing is saved and the disk still says 2; the call with true then writes the 3.
    m_Data->OnApplicationPause(false);
    EXPECT_EQ(ReadFile(Local("b.ini")), "[S]\nk=2\n");
    m_Data->OnApplicationPause(true);
    EXPECT_EQ(ReadFile(Local("b.ini")), "[S]\nk=3\n");

    EXPECT_EQ(m_Data->ToString(), "PDataManager  count:2 \n\t a.ini \n\t b.ini \n");
}

TEST_F(PData, NamesThatClimbOutOfTheLocalFolderAreRefused) {
    // This file lies outside the local folder. Its unchanged text at the end shows that no refused
    // name was written through or deleted.
    std::string outside = m_Tmp / "data/outside.ini";
    WriteFile(outside, "[S]\nk=secret\n");
    for (const char* name : {"../outside.ini", "sub/../../outside.ini", "..", "./../outside.ini"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that every one of them has to log its own error.
        Debugger::VX_GetInstance()->logger().VX_ClearTagMessage("Error");
        EXPECT_EQ(m_Data->VX_GetValue(name, "S", "k"), "");
        m_Data->VX_SetValue(name, "S", "k", "overwritten");
        m_Data->VX_SaveAll();
        m_Data->VX_DeleteFile(name);
        EXPECT_FALSE(PDataManager::IsOpen(name));
        EXPECT_NE(Debugger::VX_GetInstance()->logger().VX_GetTagMessage("Error"), "");
    }
    EXPECT_EQ(ReadFile(outside), "[S]\nk=secret\n");

    // Dots inside a name are no climb.
    m_Data->VX_SetValue("..save..ini", "S", "k", "1");
    m_Data->VX_SaveAll();
    EXPECT_EQ(ReadFile(Local("..save..ini")), "[S]\nk=1\n");
}
