// Shared main of every test executable: a private temporary folder for all
// that the program writes, the offscreen platform, a QApplication for fonts,
// pictures and widgets.
#include "platform/ProgramFolder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace testenv {
void InitTempDir();
}

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testenv::InitTempDir();
    const std::string root = testenv::TempDir();
    for (const char* sub : {"home", "runtime", "config", "data", "writable"})
        std::filesystem::create_directories(root + "/" + sub);
    ::chmod((root + "/runtime").c_str(), 0700);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // The program started as a child by a test writes there too.
    ::setenv("OXV_WRITABLE_FOLDER", (root + "/writable").c_str(), 1);
    ProgramFolder::OverrideForTesting(ProgramFolder::Path(), root + "/writable");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
