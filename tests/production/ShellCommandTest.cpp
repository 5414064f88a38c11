/*
 * Checks that RunShellCommand carries out only two command shapes, a binary copy that joins parts
 * and a delete of one file, and refuses any other text. The commands come from FillCmdJoinTwo,
 * FillCmdJoinList and FillCmdDelete, or are written out by hand. Each test works in its own
 * temporary folder. File names carry spaces, "$" and brackets, and file contents carry NUL and CR
 * LF bytes. A return of 1 means the command ran and 0 means it was refused or failed.
 */
#include "production/CommandTemplates.h"
#include "production/ShellCommand.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Writes in binary mode so that NUL and CR LF bytes reach the file unchanged; the temporary stream
// is flushed and closed at the end of the statement.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the whole file as bytes, or an empty string when it cannot be opened.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShellCommand, CopyJoinsThePartsInOrder)
{
    const std::string dir = testenv::MakeTempSubdir("shell-copy");
    // Each name holds a character a shell would treat specially: a space, "$" or glob brackets.
    const std::string a = dir + "/part a.mpg", b = dir + "/b$.mpg", c = dir + "/c[0-1].mpg";
    // The length 5 keeps the embedded NUL, which a plain string literal would cut off after "AA".
    Write(a, std::string("AA\0\r\n", 5));
    Write(b, "");
    // 70000 bytes, so the join is checked on more than a few bytes.
    Write(c, std::string(70000, 'c'));

    // Two parts, as the joining step sends them: a shell inside a shell.
    ASSERT_EQ(RunShellCommand(FillCmdJoinTwo(a, c, dir + "/two.mpg")), 1);
    EXPECT_EQ(Read(dir + "/two.mpg"), Read(a) + Read(c));

    // Order matters and repeats are kept: c, empty b, a, a gives 70000 + 0 + 5 + 5 bytes.
    ASSERT_EQ(RunShellCommand(FillCmdJoinList({c, b, a, a}, dir + "/all.mpg")), 1);
    EXPECT_EQ(Read(dir + "/all.mpg"), Read(c) + Read(b) + Read(a) + Read(a));

    // Overwrites an existing target, also when it is one of the parts.
    ASSERT_EQ(RunShellCommand(FillCmdJoinTwo(a, a, a)), 1);
    // 5 bytes of a followed by the same 5 again: the target is read in full before it is replaced.
    EXPECT_EQ(Read(a), std::string("AA\0\r\nAA\0\r\n", 10));

    // Without the shell prefix and without quotes it is the same command.
    ASSERT_EQ(RunShellCommand("copy /b " + b + "+" + c + " " + dir + "/bare.mpg /y"), 1);
    EXPECT_EQ(Read(dir + "/bare.mpg"), Read(c));
    // No file with the ".joining" suffix is left next to the target after a successful join.
    EXPECT_FALSE(fs::exists(dir + "/bare.mpg.joining"));
}

TEST(ShellCommand, CopyWithAMissingPartWritesNothing)
{
    const std::string dir = testenv::MakeTempSubdir("shell-missing");
    Write(dir + "/a.mpg", "a");
    // The join failed, and says so.
    ASSERT_EQ(RunShellCommand(FillCmdJoinTwo(dir + "/a.mpg", dir + "/gone.mpg", dir + "/out.mpg")), 0);
    EXPECT_FALSE(fs::exists(dir + "/out.mpg"));
    EXPECT_FALSE(fs::exists(dir + "/out.mpg.joining"));
}

TEST(ShellCommand, DeleteRemovesOneFileEvenWithSpaces)
{
    const std::string dir = testenv::MakeTempSubdir("shell-del");
    Write(dir + "/part one.mpg", "x");
    // Decoys: if the path were split at its space, these two files would be the ones deleted.
    Write(dir + "/part", "keep");
    Write(dir + "/one.mpg", "keep");
    ASSERT_EQ(RunShellCommand(FillCmdDelete(dir + "/part one.mpg")), 1);
    EXPECT_FALSE(fs::exists(dir + "/part one.mpg"));
    EXPECT_TRUE(fs::exists(dir + "/part"));
    EXPECT_TRUE(fs::exists(dir + "/one.mpg"));
    // Deleting a file that does not exist still counts as success.
    EXPECT_EQ(RunShellCommand(FillCmdDelete(dir + "/never.mpg")), 1);
    fs::create_directory(dir + "/folder");
    // A folder is not removed, yet the command still returns 1.
    EXPECT_EQ(RunShellCommand(FillCmdDelete(dir + "/folder")), 1);
    EXPECT_TRUE(fs::exists(dir + "/folder"));  // files only
}

TEST(ShellCommand, AnythingElseIsRefused)
{
    const std::string dir = testenv::MakeTempSubdir("shell-other");
    Write(dir + "/a", "a");
    // Covers a foreign command, a bare shell prefix, an empty string, a delete with no path, a
    // copy with one path, trailing words, an unclosed quote, and a delete behind the prefix.
    for (const std::string& command :
         {std::string("rm -rf ") + dir, std::string("dir"), std::string("Cmd.exe /C echo hi"), std::string(""),
          std::string("del"), std::string("copy /b \"") + dir + "/a\"", std::string("copy /b \"") + dir
                                                                              + "/a\" \"" + dir + "/b\" /y extra",
          std::string("copy /b \"") + dir + "/a\" \"" + dir + "/b", std::string("deltree ") + dir,
          std::string("Cmd.exe del ") + dir + "/a"}) {
        EXPECT_EQ(RunShellCommand(command), 0) << command;
    }
    EXPECT_TRUE(fs::exists(dir + "/a"));
    // None of the refused copies created the target.
    EXPECT_FALSE(fs::exists(dir + "/b"));
}

}  // namespace
