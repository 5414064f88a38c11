#pragma once
// One child process of an outside tool: the one place the program starts a
// process. It runs args[0] with the arguments after it, without a shell
// (each value stays one argument, whatever it holds), with default signal
// handling and nothing blocked unless asked otherwise, and dies with the
// thread that started it, also when this process is killed. Its standard output and standard error
// go to one descriptor the caller gives; the descriptors it reads (standard
// input, and any other the caller names) are pipes whose write ends the
// caller gets; standard input reads nothing otherwise.
//
// Threads: Start, TakeInput and Wait belong to the thread that owns the
// object; Kill may come from any thread, also while Wait blocks, and never
// reaches a process that is not this run's child.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

// An owned file descriptor, closed when dropped.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1);
    void Close() { Reset(); }

private:
    int m_fd;
};

// How a child ended.
struct ToolExit {
    bool signalled = false;  // ended by a signal (`code` is the signal)
    int code = -1;           // the exit code or the signal
    int waitError = 0;       // errno when it could not be waited for (code stays -1)
    // The exit code, or 128 + the signal.
    int Status() const { return signalled ? 128 + code : code; }
};

class ToolProcess {
public:
    struct Launch {
        std::vector<std::string> args{};  // args[0]: the program's path
        std::string workingFolder{};      // empty: the process's own
        // Where standard output and standard error go; -1: nowhere.
        int output = -1;
        // The child's descriptors that are pipes from us (0: standard
        // input), at most 9 each.
        std::vector<int> inputs{};
        // False: the child keeps the signals this process ignores and the
        // starting thread blocks, instead of default handling.
        bool defaultSignals = true;
    };

    ToolProcess() = default;
    // Ends and reaps a child still running.
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Starts the program; false with the reason (the system's words, e.g.
    // "No such file or directory") when it could not be started, with no
    // child left behind. One start per object.
    bool Start(const Launch& launch, std::string* why);

    // The write end of the pipe the child reads as `childFd` (each once);
    // the child sees the end of that input when it is closed.
    UniqueFd TakeInput(int childFd);

    // Ends the child at once (SIGKILL). Any thread; nothing once it has been
    // waited for.
    void Kill();

    // Whether the child has ended, with how (the same answer every time
    // once it has); `block` waits for it.
    bool Wait(bool block, ToolExit* exit);

    pid_t Id() const { return m_pid; }
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    std::vector<std::pair<int, UniqueFd>> m_inputs;
    // Held while the child is signalled or reaped, so a kill never reaches
    // an id the system has given to another process.
    std::mutex m_reapMutex;
    bool m_reaped = false;
    ToolExit m_exit;
};
