/*
 * Finds the running executable's folder and the folder the program writes to, working each out
 * once and keeping both in one mutex-guarded pair that tests can overwrite. The program folder
 * comes from /proc/self/exe, falling back to the current folder. The writable folder is
 * $OXV_WRITABLE_FOLDER, else the program folder when it is writable and not an installed lib/oxv+
 * folder, else the user data folder.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// An empty string means not worked out yet; both fields are read and written only under the mutex.
struct Folders {
    std::mutex mutex;
    std::string program;
    std::string writable;
};

Folders& State()
{
    static Folders folders;
    return folders;
}

std::string ExecutableFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the current folder is used; if that fails too the result is
    // empty, and Path tries again on its next call.
    if (ec)
        return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME counts as unset.
    if (xdg && *xdg)
        return std::string(xdg) + "/oxv+";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/oxv+";
}

}  // namespace

namespace ProgramFolder {

std::string Path()
{
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    if (s.program.empty())
        s.program = ExecutableFolder();
    return s.program;
}

std::string DataFile(const std::string& name)
{
    return Path() + "/" + name;
}

std::string WritablePath()
{
    // Path is called before the lock is taken because it locks the same non-recursive mutex;
    // calling it under the lock would deadlock.
    const std::string program = Path();
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    if (s.writable.empty()) {
        const char* chosen = std::getenv("OXV_WRITABLE_FOLDER");
        if (chosen != nullptr && *chosen != '\0')
            s.writable = chosen;
        else
            s.writable = !IsInstalledFolder(program) && ::access(program.c_str(), W_OK) == 0 ? program : UserDataFolder();
    }
    std::error_code ec;
    // Runs on every call, not only the first; a failure is ignored and the path is still returned.
    fs::create_directories(s.writable, ec);
    return s.writable;
}

bool IsInstalledFolder(const std::string& programFolder)
{
    const fs::path folder = fs::path(programFolder).lexically_normal();
    // A trailing slash leaves an empty filename, so its parent is used: "/usr/lib/oxv+/" is read
    // as "/usr/lib/oxv+".
    const fs::path named = folder.filename().empty() ? folder.parent_path() : folder;
    return named.filename() == "oxv+" && named.parent_path().filename() == "lib";
}

std::string WritableFile(const std::string& name)
{
    return WritablePath() + "/" + name;
}

void OverrideForTesting(const std::string& programFolder, const std::string& writableFolder)
{
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    // Empty strings here make the next Path or WritablePath call work the folder out again.
    s.program = programFolder;
    s.writable = writableFolder;
}

}  // namespace ProgramFolder
