#include "production/ToolProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The child's descriptors a launch may name lie below this; the ones handed
// to it are first moved at or above it, so no placing overwrites another.
constexpr int kFirstFreeDescriptor = 10;

// One descriptor of the child and what it is a copy of.
struct Placing {
    int target;
    int source;
};

std::string SystemWords(int error)
{
    return std::strerror(error);
}

}  // namespace

void UniqueFd::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

ToolProcess::~ToolProcess()
{
    if (m_pid <= 0)
        return;
    Kill();
    ToolExit ignored;
    Wait(true, &ignored);
}

bool ToolProcess::Start(const Launch& launch, std::string* why)
{
    if (m_pid > 0) {
        *why = "already started";
        return false;
    }
    if (launch.args.empty()) {
        *why = "no program named";
        return false;
    }
    for (const int fd : launch.inputs)
        if (fd < 0 || fd >= kFirstFreeDescriptor || fd == 1 || fd == 2) {
            *why = "no input may be descriptor " + std::to_string(fd);
            return false;
        }

    // Everything the child needs is made here: between fork and exec only
    // async-signal-safe calls may run (other threads may hold locks the
    // child would inherit).
    std::vector<char*> argv;
    for (const std::string& a : launch.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* folder = launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str();
    const bool defaultSignals = launch.defaultSignals;

    UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!devNull.Valid()) {
        *why = "could not open /dev/null: " + SystemWords(errno);
        return false;
    }
    std::vector<UniqueFd> readEnds;  // the child's copies; ours go after the fork
    std::vector<std::pair<int, UniqueFd>> writeEnds;
    std::vector<Placing> placings;
    bool stdinIsPipe = false;
    for (const int fd : launch.inputs) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            *why = "could not make a pipe: " + SystemWords(errno);
            return false;
        }
        readEnds.emplace_back(ends[0]);
        writeEnds.emplace_back(fd, UniqueFd(ends[1]));
        placings.push_back({fd, ends[0]});
        stdinIsPipe = stdinIsPipe || fd == 0;
    }
    if (!stdinIsPipe)
        placings.push_back({0, devNull.Get()});
    const int output = launch.output >= 0 ? launch.output : devNull.Get();
    placings.push_back({1, output});
    placings.push_back({2, output});

    // Tells the parent why exec (or what comes before it) failed; closed by
    // a successful exec.
    int execEnds[2];
    if (::pipe2(execEnds, O_CLOEXEC) != 0) {
        *why = "could not make a pipe: " + SystemWords(errno);
        return false;
    }
    UniqueFd execRead(execEnds[0]), execWrite(execEnds[1]);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *why = SystemWords(errno);
        return false;
    }
    if (pid == 0) {
        const auto fail = [&execWrite](int error) {
            (void)!::write(execWrite.Get(), &error, sizeof error);
            ::_exit(127);
        };
        // The tool dies with the thread that started it, however this
        // process ends (kill -9 included), so no tool runs on writing into
        // a folder nobody owns.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // Default handling and nothing blocked, whatever this process does
        // with its signals (unless the launch keeps them).
        if (defaultSignals) {
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            for (int signal = 1; signal < NSIG; ++signal)
                ::sigaction(signal, &defaults, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
        }
        for (Placing& p : placings) {
            p.source = ::fcntl(p.source, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
            if (p.source < 0)
                fail(errno);
        }
        for (const Placing& p : placings)
            if (::dup2(p.source, p.target) < 0)
                fail(errno);
        if (folder && ::chdir(folder) != 0)
            fail(errno);
        ::execve(argv[0], argv.data(), environ);
        fail(errno);
    }
    execWrite.Close();
    readEnds.clear();
    {
        std::lock_guard lock(m_reapMutex);
        m_pid = pid;
        m_reaped = false;
    }
    int execError = 0;
    ssize_t got;
    do
        got = ::read(execRead.Get(), &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    if (got == sizeof execError) {
        // The child has ended already, without running the program.
        ToolExit ignored;
        Wait(true, &ignored);
        {
            std::lock_guard lock(m_reapMutex);
            m_pid = -1;
        }
        *why = SystemWords(execError);
        return false;
    }
    m_inputs = std::move(writeEnds);
    return true;
}

UniqueFd ToolProcess::TakeInput(int childFd)
{
    for (auto& [fd, writeEnd] : m_inputs)
        if (fd == childFd)
            return std::move(writeEnd);
    return UniqueFd();
}

void ToolProcess::Kill()
{
    std::lock_guard lock(m_reapMutex);
    // Not waited for yet: the id is still this child's.
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, SIGKILL);
}

bool ToolProcess::Wait(bool block, ToolExit* exit)
{
    if (m_pid <= 0)
        return false;
    if (block) {
        // Waits without reaping, so a Kill meanwhile still names our child.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
    }
    std::lock_guard lock(m_reapMutex);
    if (m_reaped) {
        *exit = m_exit;
        return true;
    }
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_reaped = true;
            if (WIFEXITED(status)) {
                m_exit.code = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                m_exit.signalled = true;
                m_exit.code = WTERMSIG(status);
            }
            *exit = m_exit;
            return true;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            // Nothing to wait for any more (reaped elsewhere).
            m_reaped = true;
            m_exit.waitError = errno;
            *exit = m_exit;
            return true;
        }
        return false;
    }
}
