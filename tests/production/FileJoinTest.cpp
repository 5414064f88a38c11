/*
 * Checks JoinFilesInOrder, which concatenates files byte for byte into a target. It must overwrite
 * an existing target, even one that is also a part, and on any failure it must leave the target
 * and folder as they were.
 */
#include "production/FileJoin.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts every entry in dir, so stray temporary files left by a join would show up.
std::size_t FilesIn(const std::string& dir)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++count;
    return count;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FileJoin, JoinsThePartsInOrder)
{
    const std::string dir = testenv::MakeTempSubdir("join-copy");
    // Names with a space, $ and brackets must be used literally.
    const std::string a = dir + "/part a.mpg", b = dir + "/b$.mpg", c = dir + "/c[0-1].mpg";
    // NUL and CR LF bytes check that copying is binary.
    Write(a, std::string("AA\0\r\n", 5));
    Write(b, "");
    // 70000 bytes, so a part is larger than a small buffer.
    Write(c, std::string(70000, 'c'));

    ASSERT_TRUE(JoinFilesInOrder({a, c}, dir + "/two.mpg"));
    EXPECT_EQ(Read(dir + "/two.mpg"), Read(a) + Read(c));

    // Parts may repeat, and an empty part adds nothing.
    ASSERT_TRUE(JoinFilesInOrder({c, b, a, a}, dir + "/all.mpg"));
    EXPECT_EQ(Read(dir + "/all.mpg"), Read(c) + Read(b) + Read(a) + Read(a));

    // Overwrites an existing target, also when it is one of the parts.
    ASSERT_TRUE(JoinFilesInOrder({a, a}, a));
    EXPECT_EQ(Read(a), std::string("AA\0\r\nAA\0\r\n", 10));
    // The five entries are a, b, c, two.mpg and all.mpg.
    EXPECT_EQ(FilesIn(dir), 5u);  // the parts and the two joins: nothing else is left
}

TEST(FileJoin, AMissingPartWritesNothing)
{
    const std::string dir = testenv::MakeTempSubdir("join-missing");
    Write(dir + "/a.mpg", "a");
    Write(dir + "/out.mpg", "before");
    EXPECT_FALSE(JoinFilesInOrder({dir + "/a.mpg", dir + "/gone.mpg"}, dir + "/out.mpg"));
    EXPECT_EQ(Read(dir + "/out.mpg"), "before");
    fs::create_directory(dir + "/folder");
    // A folder given as a part also fails, and the old target stays.
    EXPECT_FALSE(JoinFilesInOrder({dir + "/folder"}, dir + "/out.mpg"));
    EXPECT_EQ(Read(dir + "/out.mpg"), "before");
}

TEST(FileJoin, ATargetThatCannotBeWrittenLeavesNothing)
{
    const std::string dir = testenv::MakeTempSubdir("join-unwritable");
    Write(dir + "/a.mpg", std::string(70000, 'a'));
    // The target's folder does not exist; a count of 1 shows nothing was left behind in dir.
    EXPECT_FALSE(JoinFilesInOrder({dir + "/a.mpg"}, dir + "/no/such/folder/out.mpg"));
    EXPECT_EQ(FilesIn(dir), 1u);
}

}  // namespace
