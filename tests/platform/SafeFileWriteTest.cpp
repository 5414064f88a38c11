// Replacing a file whole: the process's umask is never touched (another
// thread creating files meanwhile must get the user's mask), and the written
// file has the mode a plain create would give, or the mode of the file it
// replaces.
#include "platform/SafeFileWrite.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

// Every call of umask() made by this program's own code is counted here (the
// test program's definition comes before the C library's) and then made.
namespace {
std::atomic<int> g_umaskCalls{0};
}  // namespace

extern "C" mode_t umask(mode_t mask)
{
    ++g_umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

}  // namespace

TEST(SafeFileWrite, NeverTouchesTheUmaskThatOtherThreadsCreateFilesWith)
{
    // Reading the umask means setting it: for a moment every thread of the
    // process would create world-writable files.
    const UmaskScope scope(027);
    const std::string folder = testenv::MakeTempSubdir("umask");
    const int before = g_umaskCalls.load();
    ASSERT_TRUE(WriteFileReplacing(folder + "/settings.ini", {'a', 'b'}));
    ASSERT_TRUE(WriteFileReplacing(folder + "/settings.ini", {'c'}));
    EXPECT_EQ(g_umaskCalls.load(), before);
    // A new file has what a plain create under the umask gives.
    EXPECT_EQ(ModeOf(folder + "/settings.ini"), 0640u);
}

TEST(SafeFileWrite, AReplacedFileKeepsItsModeAndNothingElseIsLeft)
{
    const UmaskScope scope(022);
    const std::string folder = testenv::MakeTempSubdir("replace-mode");
    const std::string path = folder + "/project.oxvan";
    ASSERT_TRUE(WriteFileReplacing(path, {'1'}));
    EXPECT_EQ(ModeOf(path), 0644u);
    ::chmod(path.c_str(), 0600);
    std::string why;
    ASSERT_TRUE(WriteFileReplacing(path, {'2', '3'}, &why)) << why;
    EXPECT_EQ(ModeOf(path), 0600u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u);
}
