/*
 * Tests the recent-file list, covering four areas. The first is its byte-exact file: an eight-byte
 * magic, two little-endian int32 header fields, then 260-byte zero-padded path slots. The others
 * are the checks Load makes before accepting a file, the limits on what Add takes, and the
 * move-to-end and drop-oldest ordering. Expected files are built by hand with MakeFile and lists
 * are read back with PathsOf, so each test compares whole byte vectors or whole path lists.
 */
#include "model/RecentFileManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes; if it cannot be opened the stream yields nothing and the
// vector is empty.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends v least significant byte first: 260 becomes 4, 1, 0, 0 and -1 becomes four 0xFF bytes.
void PutInt32(std::vector<std::uint8_t>& bytes, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A file with the given header fields and `slots` 260-byte slots holding the paths.
std::vector<std::uint8_t> MakeFile(std::int32_t size, std::int32_t count, const std::vector<std::string>& paths)
{
    // Nothing here ties the size field to the count or to the number of paths, so tests can write
    // headers that disagree on purpose.
    std::vector<std::uint8_t> bytes = {'R', 'E', 'C', 'E', 'N', 'T', '$', '%'};
    PutInt32(bytes, size);
    PutInt32(bytes, count);
    for (const auto& p : paths) {
        // Each path is copied without its terminator into a zero-filled slot, so a 260-byte path
        // fills its slot with no zero byte at all.
        std::vector<std::uint8_t> slot(260, 0);
        std::memcpy(slot.data(), p.data(), p.size());
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

// Returns the entries in index order, oldest first.
std::vector<std::string> PathsOf(const CRecentFileManager& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.Count(); ++i)
        out.push_back(m.PathAt(i));
    return out;
}

class RecentFileManagerTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("recent");
    std::string file = dir + "/recentfilesaver.bin";
};

}  // namespace

TEST_F(RecentFileManagerTest, SavesTheFileByteForByte)
{
    CRecentFileManager m;
    ASSERT_EQ(m.Add("/home/a/one.oxvan"), 1);
    ASSERT_EQ(m.Add("/home/a/two.oxvan"), 1);
    ASSERT_EQ(m.Save(file), 1);
    // Two entries give size 520, that is 2 x 260, count 2, then the slots in the order they were
    // added.
    EXPECT_EQ(ReadAll(file), MakeFile(520, 2, {"/home/a/one.oxvan", "/home/a/two.oxvan"}));
}

TEST_F(RecentFileManagerTest, LoadReadsWhatSaveWroteInOrder)
{
    CRecentFileManager m;
    for (const char* p : {"/p/1.oxvan", "/p/2.oxvan", "/p/3.oxvan"})
        m.Add(p);
    ASSERT_EQ(m.Save(file), 1);
    CRecentFileManager loaded;
    EXPECT_EQ(loaded.Load(file), 3);
    EXPECT_EQ(PathsOf(loaded), (std::vector<std::string>{"/p/1.oxvan", "/p/2.oxvan", "/p/3.oxvan"}));
}

TEST_F(RecentFileManagerTest, SavingAnEmptyListKeepsThePreviousFile)
{
    CRecentFileManager m;
    m.Add("/p/kept.oxvan");
    ASSERT_EQ(m.Save(file), 1);
    const auto before = ReadAll(file);

    CRecentFileManager empty;
    // An empty list writes nothing and returns 0; both the bytes and a later Load show the earlier
    // file untouched.
    EXPECT_EQ(empty.Save(file), 0);
    EXPECT_EQ(ReadAll(file), before);
    CRecentFileManager next;
    EXPECT_EQ(next.Load(file), 1);
    EXPECT_EQ(next.PathAt(0), "/p/kept.oxvan");
}

TEST_F(RecentFileManagerTest, SaveThatCannotCreateTheFileReportsFailure)
{
    CRecentFileManager m;
    m.Add("/p/a.oxvan");
    // Save does not create the missing folder, so the write fails and returns 0.
    EXPECT_EQ(m.Save(dir + "/no-such-folder/recentfilesaver.bin"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/no-such-folder"));
}

TEST_F(RecentFileManagerTest, SaveLeavesNoTemporaryFileBehind)
{
    CRecentFileManager m;
    m.Add("/p/a.oxvan");
    ASSERT_EQ(m.Save(file), 1);
    ASSERT_EQ(m.Save(file), 1);
    // After two saves over the same path the folder holds only the target file, so nothing else is
    // left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(RecentFileManagerTest, LoadRefusesBadFilesAndLeavesTheListEmpty)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badMagic = MakeFile(260, 1, {"/p/a.oxvan"});
    badMagic[0] = 'r';
    // Dropping the last byte leaves the second slot one byte short of the 520 the header
    // announces.
    std::vector<std::uint8_t> shortSlots = MakeFile(520, 2, {"/p/a.oxvan", "/p/b.oxvan"});
    shortSlots.resize(shortSlots.size() - 1);
    // Each case breaks one check: size against count, magic, size under one slot, zero or negative
    // count, too few bytes, more than eight entries, a product that wraps, a header cut inside the
    // size field (4, 1 are the first two bytes of 260), or no bytes.
    const std::vector<Case> cases = {
        {"size 260 with count 2", MakeFile(260, 2, {"/p/a.oxvan", "/p/b.oxvan"})},
        {"wrong magic", badMagic},
        {"size below one slot", MakeFile(259, 1, {"/p/a.oxvan"})},
        {"count zero", MakeFile(0, 0, {})},
        {"negative count", MakeFile(-260, -1, {})},
        {"slots cut short", shortSlots},
        {"count above eight", MakeFile(9 * 260, 9, std::vector<std::string>(9, "/p/x.oxvan"))},
        // 260 x 16519106 wraps to 264 in 32 bits.
        {"count whose slots overflow 32 bits", MakeFile(264, 16519106, {})},
        {"header only", std::vector<std::uint8_t>{'R', 'E', 'C', 'E', 'N', 'T', '$', '%', 4, 1}},
        {"empty file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(file, c.bytes);
        CRecentFileManager m;
        // A path is added first, so Count 0 afterwards shows a refused Load also empties the list
        // it held.
        m.Add("/p/before.oxvan");
        EXPECT_EQ(m.Load(file), 0);
        EXPECT_EQ(m.Count(), 0);
    }
    CRecentFileManager m;
    EXPECT_EQ(m.Load(dir + "/missing.bin"), 0);
}

TEST_F(RecentFileManagerTest, APathFillingTheWholeSlotIsReadUpToTheSlotEnd)
{
    // 259 characters plus the terminating zero exactly fill one 260-byte slot.
    const std::string longest(259, 'x');
    CRecentFileManager m;
    ASSERT_EQ(m.Add(longest), 1);
    ASSERT_EQ(m.Save(file), 1);
    CRecentFileManager loaded;
    ASSERT_EQ(loaded.Load(file), 1);
    EXPECT_EQ(loaded.PathAt(0), longest);

    // A slot without any zero byte ends at the slot's end, not in the next one.
    auto bytes = MakeFile(520, 2, {std::string(260, 'y'), "/p/b.oxvan"});
    WriteAll(file, bytes);
    // Slot 0 is read as all 260 'y' characters and the read still starts slot 1 at its own
    // boundary.
    ASSERT_EQ(loaded.Load(file), 2);
    EXPECT_EQ(loaded.PathAt(0), std::string(260, 'y'));
    EXPECT_EQ(loaded.PathAt(1), "/p/b.oxvan");
}

TEST_F(RecentFileManagerTest, PathsThatDoNotFitASlotAreRefused)
{
    CRecentFileManager m;
    // Add takes only 1 to 259 bytes with no zero inside; refused paths leave Count unchanged.
    EXPECT_EQ(m.Add(std::string(260, 'x')), 0);
    EXPECT_EQ(m.Add(std::string(1000, 'x')), 0);
    EXPECT_EQ(m.Add(""), 0);
    EXPECT_EQ(m.Add(std::string("/p/a\0b", 6)), 0);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Add(std::string(259, 'x')), 1);
    EXPECT_EQ(m.Count(), 1);
}

TEST_F(RecentFileManagerTest, ANinthPathDropsTheOldestAndAKnownPathMovesToTheEnd)
{
    CRecentFileManager m;
    for (int i = 1; i <= 8; ++i)
        m.Add("/p/" + std::to_string(i));
    // A path already in the list is moved to the end instead of being added twice.
    m.Add("/p/3");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/1", "/p/2", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8", "/p/3"}));
    // With eight entries a new path drops index 0, the oldest, so the count stays 8.
    m.Add("/p/9");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/2", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8", "/p/3", "/p/9"}));
    EXPECT_EQ(m.Count(), 8);
}

TEST_F(RecentFileManagerTest, PathForCommandWithTouchMovesTheEntryToTheEnd)
{
    CRecentFileManager m;
    for (const char* p : {"/p/a", "/p/b", "/p/c"})
        m.Add(p);
    // With touch 0 the lookup only returns the path; with touch 1 it also moves the entry to the
    // end.
    EXPECT_EQ(m.PathForCommand(2001, 0), "/p/a");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/a", "/p/b", "/p/c"}));
    EXPECT_EQ(m.PathForCommand(2001, 1), "/p/a");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/b", "/p/c", "/p/a"}));
    // With three entries 2004 lies past the list and 2000 below it; these and the lowest int32
    // value give an empty string and leave the order alone.
    EXPECT_EQ(m.PathForCommand(2004, 1), "");
    EXPECT_EQ(m.PathForCommand(2000, 1), "");
    EXPECT_EQ(m.PathForCommand(-2147483647 - 1, 1), "");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/b", "/p/c", "/p/a"}));
}

TEST_F(RecentFileManagerTest, RemoveAndPathAtOutsideTheList)
{
    CRecentFileManager m;
    m.Add("/p/a");
    m.Add("/p/b");
    // Removing an absent path changes nothing; removing one shifts the later entries down.
    m.Remove("/p/missing");
    EXPECT_EQ(m.Count(), 2);
    m.Remove("/p/a");
    EXPECT_EQ(PathsOf(m), (std::vector<std::string>{"/p/b"}));
    // PathAt outside 0 to Count-1 returns an empty string.
    EXPECT_EQ(m.PathAt(-1), "");
    EXPECT_EQ(m.PathAt(1), "");
}

TEST_F(RecentFileManagerTest, DefaultFileLivesInTheWritableFolder)
{
    // Under the tests the default file sits inside the test environment's temp folder.
    const std::string path = CRecentFileManager::DefaultFilePath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "recentfilesaver.bin");
    EXPECT_EQ(path.rfind(testenv::TempDir(), 0), 0u);
}
