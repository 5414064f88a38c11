/*
 * Guards a production's output folder with flock() locks, which the kernel drops when the holding
 * process ends. CTargetLock keeps an exclusive lock on a hidden file named after the movie for the
 * whole production. CWorkFolder makes a private folder and holds an owner lock on a file inside
 * it. SweepAbandonedWork treats a free lock as the mark of a dead production and removes what that
 * production left. MoveIntoPlace then puts the finished movie under its name in one rename.
 */
#include "production/ProductionLock.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A folder made by mkdtemp gets its owner lock a moment later; one without
// it is abandoned only once it is older than this.
constexpr auto kUnclaimedAge = std::chrono::minutes(2);

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// With `wait` false, LOCK_NB makes a lock held elsewhere fail at once instead of blocking; a
// signal that interrupts the call (EINTR) is retried.
bool TakeLock(int fd, bool wait)
{
    int r;
    do
        r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Compares the device and inode of the open descriptor with what the name leads to now, so it is
// false when the name is gone or now names another file.
bool SameFile(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// True when the lock file at `path` is held by nobody (and then removes it).
bool RemoveIfFree(const std::string& path)
{
    // O_NOFOLLOW keeps a symlink with a lock's name from being opened; a file that is already gone
    // counts as free.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = TakeLock(fd, false);
    // Unlinks only when the name still leads to the locked file, so a lock file made afresh under
    // the same name is left alone.
    if (free && SameFile(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
    return free;
}

}  // namespace

// For "/m/a.mp4" this gives "/m/.a.mp4.oxv-lock".
std::string CTargetLock::LockPathOf(const std::string& moviePath)
{
    const fs::path movie(moviePath);
    std::string name = ".";
    name += movie.filename().string();
    name += ".oxv-lock";
    return (movie.parent_path() / name).string();
}

bool CTargetLock::Acquire(const std::string& moviePath, std::string* why)
{
    Release();
    const std::string path = LockPathOf(moviePath);
    // More than one attempt is needed only when a sweep unlinks the file between open and lock;
    // 100 such losses end in failure.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (why)
                *why = Reason("could not make the lock " + path, errno);
            return false;
        }
        // Non-blocking, so a second production of the same movie refuses at once instead of
        // waiting for the first.
        if (!TakeLock(fd, false)) {
            ::close(fd);
            if (why)
                *why = "another production is writing " + moviePath + " now";
            return false;
        }
        // A sweep may have removed the file between open and lock: then the
        // lock is on a file nobody else can find; take a fresh one.
        if (SameFile(fd, path)) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    if (why)
        *why = "could not take the lock " + path;
    return false;
}

void CTargetLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so nobody takes a lock on a file that is
    // about to go.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool CWorkFolder::Create(const std::string& parent, std::string* why)
{
    Remove();
    // An empty parent means the current folder, e.g. "./.oxv-production-XXXXXX"; mkdtemp rewrites
    // the X's in place, which is why the string is passed writable.
    std::string pattern = (parent.empty() ? std::string(".") : parent) + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (why)
            *why = Reason("could not make a working folder in " + parent, errno);
        return false;
    }
    const std::string owner = pattern + "/" + kOwnerLock;
    // O_EXCL: the folder is new, so an existing owner file here would not be ours.
    const int fd = ::open(owner.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || !TakeLock(fd, false)) {
        // errno is kept before close can change it; it comes from open or from flock, whichever
        // failed.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        std::error_code ec;
        fs::remove_all(pattern, ec);
        if (why)
            *why = Reason("could not claim the working folder " + pattern, error);
        return false;
    }
    m_path = pattern;
    m_ownerFd = fd;
    return true;
}

void CWorkFolder::Remove()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    // The files go while the owner lock is still held, so a sweep running meanwhile sees the lock
    // taken and leaves the folder alone.
    fs::remove_all(m_path, ec);
    if (m_ownerFd >= 0)
        ::close(m_ownerFd);
    m_ownerFd = -1;
    m_path.clear();
}

int SweepAbandonedWork(const std::string& folder)
{
    int removed = 0;
    std::error_code ec;
    // The walk stops at the first iteration error; an empty name walks the current folder.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code statEc;
        // Symlinks are skipped, so remove_all never reaches through a link into another folder.
        if (name.rfind(CWorkFolder::kPrefix, 0) == 0 && it->is_directory(statEc) && !it->is_symlink(statEc)) {
            const std::string owner = (it->path() / CWorkFolder::kOwnerLock).string();
            const int fd = ::open(owner.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            bool abandoned = false;
            if (fd >= 0) {
                // A free owner lock means its production has ended.
                abandoned = TakeLock(fd, false);
                // Held while the folder goes, so nobody else sweeps it too.
                if (abandoned)
                    fs::remove_all(it->path(), statEc);
                ::close(fd);
            } else if (errno == ENOENT) {
                // No owner file: the folder may be one Create has just made and not yet claimed,
                // so only one untouched for more than two minutes is removed; an unreadable time
                // keeps it.
                const auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), statEc);
                abandoned = !statEc && age > kUnclaimedAge;
                if (abandoned)
                    fs::remove_all(it->path(), statEc);
            }
            // Counted only when the folder is really gone, not when remove_all left part of it.
            if (abandoned && !fs::exists(it->path(), statEc))
                ++removed;
        } else if (name.size() > 10 && name.front() == '.' && name.rfind(".oxv-lock") == name.size() - 9) {
            RemoveIfFree(it->path().string());
        }
    }
    return removed;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, std::string* why)
{
    if (replace) {
        // rename replaces an existing `to` in one step.
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
        if (why)
            *why = Reason("could not move the movie to " + to, errno);
        return false;
    }
    // RENAME_NOREPLACE fails with EEXIST when `to` exists, leaving it untouched.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the flag: a hard link fails on an existing
        // name just as well.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        error = errno;
    }
    if (why)
        *why = error == EEXIST ? to + " exists already" : Reason("could not move the movie to " + to, error);
    return false;
}
