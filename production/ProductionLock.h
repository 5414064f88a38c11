#pragma once
// What keeps two productions, and a killed one, from harming the user's
// folder:
// - a lock on the movie's name ("." + name + ".oxv-lock" beside it), held for
//   the whole production, so a second production of the same movie refuses;
// - the production's own work folder beside the movie (".oxv-production-*"),
//   which holds an owner lock while its production runs; a folder whose
//   owner lock is free belongs to a production that was killed, and the next
//   production in that folder removes it;
// - the finished movie moved into place in one step, replacing an existing
//   file only when asked to.
// The locks are flock() locks: the kernel releases them when their process
// ends, however it ends.
#include <string>

class CTargetLock {
public:
    CTargetLock() = default;
    ~CTargetLock() { Release(); }
    CTargetLock(const CTargetLock&) = delete;
    CTargetLock& operator=(const CTargetLock&) = delete;

    // False with the reason when another production holds the name.
    bool Acquire(const std::string& moviePath, std::string* why);
    void Release();
    bool Held() const { return m_fd >= 0; }

    static std::string LockPathOf(const std::string& moviePath);

private:
    int m_fd = -1;
    std::string m_path;
};

class CWorkFolder {
public:
    static constexpr char kPrefix[] = ".oxv-production-";
    static constexpr char kOwnerLock[] = ".owner";

    CWorkFolder() = default;
    ~CWorkFolder() { Remove(); }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    // A new folder in `parent`, owned by this process until Remove.
    bool Create(const std::string& parent, std::string* why);
    // Removes the folder with all it holds, then lets go of it.
    void Remove();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_ownerFd = -1;
};

// Removes the work folders in `folder` whose production has ended without
// removing them (killed), and lock files nobody holds. Returns how many
// folders went.
int SweepAbandonedWork(const std::string& folder);

// Moves `from` to `to` in one step. Without `replace`, an existing `to`
// stays and the move fails with the reason.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, std::string* why);
