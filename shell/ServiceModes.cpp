/*
 * Runs the two service switches without a window. For "/md5hash", the arguments are joined into
 * one command line, and the path is taken back from between its outermost quotes. That file is
 * then hashed, and the digest goes through WriteFileReplacing after any earlier digest file has
 * been removed. For "/killprocess", each numeric /proc entry whose real user is this one and whose
 * running file has the same device and inode gets SIGKILL. RunServiceMode checks "/killprocess"
 * first, so a command line with both switches only kills.
 */
#include "shell/ServiceModes.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWrite.h"

#include <QCryptographicHash>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The file a process runs, as device and inode: the same for every copy of
// one program file (also after it was replaced on disk, while the old copy
// runs on), and different for any other program whatever its name.
bool ExecutableOf(const std::string& procEntry, dev_t* device, ino_t* inode)
{
    // stat follows the /proc entry's exe link, so the result is the identity of the running file,
    // not of a name.
    struct stat info {};
    if (::stat((procEntry + "/exe").c_str(), &info) != 0)
        return false;
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

bool OwnedByThisUser(const std::filesystem::path& procEntry)
{
    // The first number after "Uid:" is the real user id. An unreadable file or one without that
    // line gives false, and that process is skipped.
    std::ifstream status(procEntry / "status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Uid:", 0) == 0)
            return std::stoul(line.substr(4)) == static_cast<unsigned long>(::getuid());
    return false;
}

}  // namespace

std::string JoinedCommandLine(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = program;
    for (const std::string& arg : args) {
        line += ' ';
        // Example: arguments {"/md5hash", "/a/b c.mp4"} give: prog /md5hash "/a/b c.mp4". Only the
        // path carries quotes.
        if (arg == ServiceSwitch::kKillProcess || arg == ServiceSwitch::kMd5Hash)
            line += arg;
        else
            line += '"' + arg + '"';
    }
    return line;
}

std::string Md5HashPathOf(const std::string& commandLine)
{
    const auto first = commandLine.find('"');
    const auto last = commandLine.rfind('"');
    // Without any quote, both searches give npos; with a single quote they match. In both cases
    // last == first catches it.
    if (first == std::string::npos || last == first)
        return {};
    return commandLine.substr(first + 1, last - first - 1);
}

std::optional<std::string> Md5HexOfFile(const std::string& path)
{
    // Read through the name's own bytes: it need not be UTF-8.
    std::ifstream in(path, std::ios::binary);
    // An empty path or a file that will not open gives nothing.
    if (path.empty() || !in)
        return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    char chunk[65536];
    // The condition also takes the final partial chunk, where read fails but gcount is still above
    // 0.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        md5.addData(QByteArrayView(chunk, in.gcount()));
    // A clean end leaves eof set; a read error ends the loop without it and counts as unreadable.
    if (in.bad() || !in.eof())
        return std::nullopt;
    return md5.result().toHex().toStdString();
}

bool WriteMd5HashFile(const std::string& source, const std::string& out, std::string* why)
{
    // Whatever happens, no digest of an earlier file stays to be taken for
    // this one's.
    std::error_code ec;
    // Errors go into ec and are ignored, as when no earlier file exists.
    std::filesystem::remove(out, ec);
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (source.empty())
        return fail("no file given: /md5hash \"FILE\"");
    // If stat fails, the status reads as not found, so the next check reports "does not exist".
    const auto status = std::filesystem::status(source, ec);
    if (!std::filesystem::exists(status))
        return fail(source + " does not exist");
    if (std::filesystem::is_directory(status))
        return fail(source + " is a folder");
    if (!std::filesystem::is_regular_file(status))
        return fail(source + " is not a regular file");
    const auto digest = Md5HexOfFile(source);
    if (!digest)
        return fail(source + " cannot be read");
    std::string writeWhy;
    // The 32 hex characters are written as they are, with no line end.
    if (!WriteFileReplacing(out, std::vector<std::uint8_t>(digest->begin(), digest->end()), &writeWhy))
        return fail(writeWhy);
    return true;
}

int KillOtherCopies(const std::string& executable)
{
    dev_t ownDevice = 0;
    ino_t ownInode = 0;
    {
        struct stat info {};
        // When the executable itself cannot be stat'ed, nothing is killed and 0 comes back.
        if (::stat(executable.c_str(), &info) != 0)
            return 0;
        ownDevice = info.st_dev;
        ownInode = info.st_ino;
    }
    const pid_t self = ::getpid();
    int killed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pidText = entry.path().filename().string();
        // Only all-digit names in /proc are processes; names such as "self" are skipped.
        if (pidText.empty() || !std::all_of(pidText.begin(), pidText.end(), ::isdigit))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        // The caller itself is never signalled, even though it runs the same file.
        if (pid == self || !OwnedByThisUser(entry.path()))
            continue;
        dev_t device = 0;
        ino_t inode = 0;
        // A process that has exited meanwhile, or whose exe link cannot be read, is skipped.
        if (!ExecutableOf(entry.path().string(), &device, &inode) || device != ownDevice || inode != ownInode)
            continue;
        // Only signals that kill() accepted are counted.
        if (::kill(pid, SIGKILL) == 0)
            ++killed;
    }
    return killed;
}

std::string OwnExecutable()
{
    // The link itself; stat follows it to the running file, which ExecutableOf's entries are
    // compared with.
    return "/proc/self/exe";
}

std::optional<int> RunServiceMode(const std::string& program, const std::vector<std::string>& args)
{
    const auto has = [&](const char* name) { return std::find(args.begin(), args.end(), name) != args.end(); };
    if (has(ServiceSwitch::kKillProcess)) {
        // The count is dropped; this mode always exits with 0.
        KillOtherCopies(OwnExecutable());
        return 0;
    }
    if (has(ServiceSwitch::kMd5Hash)) {
        // Example: prog /md5hash "/a/b c.mp4" gives back /a/b c.mp4, spaces included.
        const std::string path = Md5HashPathOf(JoinedCommandLine(program, args));
        std::string why;
        if (!WriteMd5HashFile(path, ProgramFolder::WritableFile(ServiceSwitch::kMd5HashFile), &why)) {
            std::cerr << "oxv+ /md5hash: " << why << "\n";
            return 1;
        }
        return 0;
    }
    // Neither switch found: no exit status is returned.
    return std::nullopt;
}
