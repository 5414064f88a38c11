/*
 * Writes a byte buffer to a uniquely named temporary file beside the target, flushes it to disk,
 * then renames it over the target. The helpers build error text, find the folder named in a
 * message, and read the process umask. On every failure after the temporary file exists, that file
 * is unlinked before returning false.
 */
#include "model/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path)
{
    // For "a/b" this gives "a", for "/x" it gives "/", and for "x" it gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool Fail(std::string* reason, const std::string& what, int error)
{
    if (reason)
        *reason = what + ": " + std::strerror(error);
    return false;
}

mode_t CurrentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and then put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    if (path.empty())
        return Fail(reason, "no file name", ENOENT);
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(reason, "cannot create a file in " + FolderOf(path), errno);

    // mkstemp makes the file private; give it the mode a plain create would.
    struct stat existing {};
    // A file being replaced keeps its permission bits; a new one gets 0666 less the umask, which
    // is 0644 under a umask of 022.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                              : (0666 & ~CurrentUmask());
    ::fchmod(fd, mode);

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress is treated as a full disk, so the loop cannot spin
        // forever.
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(reason, "cannot write " + path, error);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename so that the name never points to content still held
    // only in memory.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(reason, "cannot flush " + path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(reason, "cannot close " + path, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(reason, "cannot replace " + path, error);
    }
    return true;
}
