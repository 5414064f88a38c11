/*
 * Replaces a file by writing its content to a uniquely named sibling, flushing and closing it,
 * then renaming it over the target, so readers see either the old content or the new. Each failing
 * step removes the temporary file and reports through Fail, which turns an errno value into a
 * reason. The byte-vector overload wraps WriteAllTo in a writer callback and hands it to the
 * callback overload, which holds the descriptor from creation to close.
 */
#include "platform/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

std::string FolderOf(const std::string& path)
{
    // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool Fail(std::string* reason, const std::string& what, int error)
{
    // The reason is optional; returning false lets callers return Fail's result directly.
    if (reason)
        *reason = what + ": " + std::strerror(error);
    return false;
}

// A new file beside `path`, created with mode 0666 so the kernel applies the
// process's umask (reading the umask would mean changing it, for every
// thread at once).
int CreateTemporary(const std::string& path, std::string* temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        // Process id, a per-process counter and a random number keep the names apart, as in
        // "file.txt.1234.0.<number>".
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%u", int(::getpid()), counter.fetch_add(1),
                      unsigned(std::random_device{}()));
        *temp = path + suffix;
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail with EEXIST on a name that already exists, and only that error is
        // retried; any other failure returns -1 with open's errno.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool WriteAllTo(int fd, const void* data, std::size_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        // An interrupted write is retried; a partial write moves on by the bytes written.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes would loop for ever, so it is reported as a full disk.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    return WriteFileReplacing(
        path,
        [&](int fd, std::string* why) {
            if (WriteAllTo(fd, bytes.data(), bytes.size()))
                return true;
            return Fail(why, "cannot write " + path, errno);
        },
        reason);
}

bool WriteFileReplacing(const std::string& path, const FileContentWriter& write, std::string* reason)
{
    // An empty path is reported as ENOENT without touching the disk.
    if (path.empty())
        return Fail(reason, "no file name", ENOENT);
    std::string temp;
    const int fd = CreateTemporary(path, &temp);
    if (fd < 0)
        return Fail(reason, "cannot create a file in " + FolderOf(path), errno);

    // A file that is replaced keeps its mode; a new one has what a plain
    // create gives.
    struct stat existing {};
    // The permission bits, setuid, setgid and sticky included, are copied; a failing fchmod is
    // ignored.
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);

    // The writer has already set the reason, so it is passed on unchanged.
    if (!write(fd, reason)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // The content is flushed before the rename so the renamed file's bytes are on the disk first.
    if (::fsync(fd) != 0) {
        // errno is saved because close and unlink may overwrite it.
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
    // rename replaces the target in one step only within one file system, which is why the
    // temporary file sits in the target's folder.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(reason, "cannot replace " + path, error);
    }
    return true;
}
