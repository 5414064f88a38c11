/*
 * Checks the platform layer's Windows-style types and helpers: the byte layout of LOGFONTW,
 * COLORREF byte order, RECT edges, UTF-16/UTF-8 conversion, whole-file mapping, and where
 * ProgramFolder reads and writes files. The writable-folder test changes process-wide state (an
 * environment variable and ProgramFolder's stored path) and sets both again before it ends.
 */
#include "platform/MappedFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>

namespace {

TEST(WinTypes, LogFontIsTheStoredRecord)
{
    // Matches the Windows layout: five 4-byte LONGs end at 20, eight single bytes from lfItalic
    // end at 28, then 32 UTF-16 units of face name make 28 + 64 = 92.
    EXPECT_EQ(sizeof(LOGFONTW), 92u);
    EXPECT_EQ(offsetof(LOGFONTW, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONTW, lfFaceName), 28u);
    LOGFONTW lf;
    // A 40-unit name is cut to 31, leaving room in the 32-unit array for the terminator.
    lf.SetFaceName(u"0123456789012345678901234567890123456789");
    EXPECT_EQ(lf.FaceName().size(), 31u);
    lf.SetFaceName(u"Asia");
    EXPECT_EQ(lf.FaceName(), u"Asia");
}

TEST(WinTypes, ColorRefIsBgr)
{
    // Red sits in the low byte, so 0x12, 0x34, 0x56 pack as 0x00BBGGRR = 0x00563412.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
}

TEST(WinTypes, RectsAreRightAndBottomExclusive)
{
    // Right and bottom lie outside: (99,49) is the last pixel inside, a rectangle starting at x
    // 100 only touches it, and a zero-width one (50..50) overlaps nothing.
    const RECT r{0, 0, 100, 50};
    EXPECT_TRUE(r.Contains({99, 49}));
    EXPECT_FALSE(r.Contains({100, 10}));
    EXPECT_TRUE(Intersects(r, {99, 0, 120, 10}));
    EXPECT_FALSE(Intersects(r, {100, 0, 120, 10}));
    EXPECT_FALSE(Intersects(r, {50, 10, 50, 20}));
}

TEST(Utf16, RoundTripsNonAsciiText)
{
    const std::u16string text = u"提示信息 Ünïcode";
    EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"é"), "\xC3\xA9");
}

TEST(MappedFile, MapsAWholeFileAndRefusesWhatItCannot)
{
    const std::string path = testenv::TempDir() + "/mapped.bin";
    std::ofstream(path, std::ios::binary) << "RIFF1234";
    MappedFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_EQ(f.Size(), 8u);
    EXPECT_EQ(f.View()[0], 'R');
    // A failed Open leaves the object closed, dropping the earlier mapping; an empty file and a
    // folder are refused as well.
    EXPECT_FALSE(f.Open(testenv::TempDir() + "/missing.bin"));
    EXPECT_FALSE(f.IsOpen());
    const std::string empty = testenv::TempDir() + "/empty.bin";
    std::ofstream(empty, std::ios::binary).flush();
    EXPECT_FALSE(f.Open(empty));
    EXPECT_FALSE(f.Open(testenv::TempDir()));  // a folder
}

TEST(ProgramFolder, TestsWriteOnlyIntoTheirOwnFolder)
{
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(ProgramFolder::WritablePath().rfind(testenv::TempDir(), 0), 0u);
    EXPECT_EQ(ProgramFolder::DataFile("phrase.wav"), ProgramFolder::Path() + "/phrase.wav");
}

// A program a test starts as a child is told where to write, so its
// "converter.log" and thumbnails never land beside the build's program.
TEST(ProgramFolder, TheWritableFolderNamedInTheEnvironmentWins)
{
    const std::string kept = ProgramFolder::WritablePath();
    const std::string chosen = testenv::MakeTempSubdir("chosen writable");
    const char* before = std::getenv("OXV_WRITABLE_FOLDER");
    const std::string restore = before ? before : "";
    ::setenv("OXV_WRITABLE_FOLDER", chosen.c_str(), 1);
    // An empty stored writable path makes the next WritablePath read the environment again.
    ProgramFolder::OverrideForTesting(ProgramFolder::Path(), "");  // chosen again at the next use
    EXPECT_EQ(ProgramFolder::WritablePath(), chosen);
    EXPECT_EQ(ProgramFolder::WritableFile("converter.log"), chosen + "/converter.log");
    ::setenv("OXV_WRITABLE_FOLDER", restore.c_str(), 1);
    ProgramFolder::OverrideForTesting(ProgramFolder::Path(), kept);
}

// An installed copy run by root would otherwise fill the package's folder
// with thumbnails and logs that removing the package leaves behind.
TEST(ProgramFolder, AnInstalledProgramFolderIsNeverWritten)
{
    // Only an oxv+ folder directly under a lib folder counts, with or without a trailing slash.
    for (const char* folder : {"/usr/lib/oxv+", "/usr/local/lib/oxv+/", "/home/ann/.local/lib/oxv+"})
        EXPECT_TRUE(ProgramFolder::IsInstalledFolder(folder)) << folder;
    for (const char* folder : {"/src/oxv/build/bin", "/opt/oxv+", "/usr/lib", "/usr/lib/oxv+/data"})
        EXPECT_FALSE(ProgramFolder::IsInstalledFolder(folder)) << folder;
}

}  // namespace
