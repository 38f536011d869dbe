/*
 * Checks that StreamFileLoad serves files below its root and answers every refused or missing path
 * with empty bytes. A secret file sits just outside the root, so a path that escapes would return
 * its text.
 */
#include "engine/device/StreamFileLoad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Pellor::StreamFileLoad;

TEST(StreamFileLoadTest, ReadsOnlyInsideTheRoot) {
    fs::path dir = fs::temp_directory_path() / ("streamload-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "app/assets");
    std::ofstream(dir / "app/assets/a.txt") << "packed";
    std::ofstream(dir / "secret.txt") << "secret";

    // The root is static state, so it is put back at the end for later tests in the process.
    std::string previous = StreamFileLoad::Root();
    StreamFileLoad::SetRoot("");
    EXPECT_TRUE(StreamFileLoad::load("assets/a.txt").empty());  // no root, nothing

    StreamFileLoad::SetRoot((dir / "app").string());
    auto bytes = StreamFileLoad::load("assets/a.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "packed");
    EXPECT_FALSE(StreamFileLoad::load("./assets/a.txt").empty());
    const char* refused[] = {
        "../secret.txt",
        "assets/../../secret.txt",
        "assets/../assets/a.txt",  // any ".." at all
        "",
        "assets",
        "missing.txt",
    };
    for (const char* p : refused) EXPECT_TRUE(StreamFileLoad::load(p).empty()) << p;
    EXPECT_TRUE(StreamFileLoad::load((dir / "secret.txt").string()).empty());  // absolute
    // The length is 12 + 1 + 5 = 18, so the NUL is part of the path; cut there, it would name the
    // readable a.txt.
    EXPECT_TRUE(StreamFileLoad::load(std::string("assets/a.txt\0/../x", 18)).empty());

    StreamFileLoad::SetRoot(previous);
    fs::remove_all(dir);
}
