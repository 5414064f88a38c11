#include "production/FFmpegRunner.h"

#include "platform/ProgramFolder.h"
#include "production/CommandLineSplitter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kChunkSize = 4096;
constexpr int kPollMs = 50;  // how soon a cancellation is seen

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes {
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        // The child starts with default signal handling and nothing blocked,
        // whatever this process does with its signals.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0 && fd >= 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Moves what the pipe holds into the log and to the recipient. False once the
// pipe has ended (every writer closed it).
bool DrainPipe(int pipeFd, int logFd, const ToolRecipient& recipient)
{
    char chunk[kChunkSize];
    for (;;) {
        const ssize_t got = ::read(pipeFd, chunk, sizeof chunk);
        if (got > 0) {
            WriteAll(logFd, chunk, static_cast<std::size_t>(got));
            if (recipient)
                recipient(ToolMessage::kOutput, chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool ChildEnded(pid_t pid, bool block, int* exitStatus)
{
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status))
                *exitStatus = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                *exitStatus = 128 + WTERMSIG(status);
            return true;
        }
        if (r < 0 && errno == EINTR)
            continue;
        return r < 0;  // nothing to wait for any more
    }
}

}  // namespace

std::string ToolPath()
{
    return ProgramFolder::Path() + "/ffmpeg";
}

std::string MixToolPath()
{
    return ProgramFolder::Path() + "/ffmpe";
}

std::string ToolOutcome::Describe() const
{
    if (!started)
        return "the tool could not be started";
    if (cancelled)
        return "the tool was stopped";
    if (exitStatus > 128)
        return "the tool was ended by signal " + std::to_string(exitStatus - 128);
    return "the tool ended with status " + std::to_string(exitStatus);
}

int RunTool(const std::string& commandLine, const ToolRunOptions& options)
{
    const ToolOutcome outcome = RunToolArgs(SplitCommandLine(commandLine), options);
    return outcome.started && !outcome.cancelled ? 1 : 0;
}

ToolOutcome RunToolCommand(const ToolCommand& command, const ToolRunOptions& options)
{
    ToolRunOptions withHeader = options;
    if (withHeader.logHeader.empty())
        withHeader.logHeader = command.text;
    return RunToolArgs(command.args, withHeader);
}

ToolOutcome RunToolArgs(const std::vector<std::string>& arguments, const ToolRunOptions& options)
{
    ToolOutcome outcome;
    if (options.cancellation && options.cancellation->IsCancelled()) {
        outcome.cancelled = true;
        return outcome;
    }
    if (arguments.empty())
        return outcome;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return outcome;
    FileDescriptor readEnd(fds[0]), writeEnd(fds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDERR_FILENO);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(actions.Get(), options.workingFolder.c_str());
    SpawnAttributes attributes;

    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], actions.Get(), attributes.Get(), argv.data(), environ) != 0)
        return outcome;
    outcome.started = true;
    writeEnd.Close();  // the pipe ends when the child (and its children) close it
    ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);

    const std::string logPath =
        options.logPath.empty() ? ProgramFolder::WritableFile("converter.log") : options.logPath;
    // Appending: the FFmpeg libraries of the same production log into this
    // file too, from their own open handle.
    FileDescriptor log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644));
    if (!options.logHeader.empty()) {
        const std::string header = options.logHeader + "\n";
        WriteAll(log.Get(), header.data(), header.size());
    }
    if (options.recipient)
        options.recipient(ToolMessage::kStarted, nullptr, 0);

    bool pipeOpen = true;
    for (;;) {
        if (options.whileWaiting)
            options.whileWaiting();
        if (options.cancellation && options.cancellation->IsCancelled()) {
            // Only the child this run started; it has not been waited for, so
            // its id cannot belong to anyone else yet.
            ::kill(pid, SIGKILL);
            ChildEnded(pid, true, &outcome.exitStatus);
            outcome.cancelled = true;
            break;
        }
        if (pipeOpen) {
            pollfd waiting{readEnd.Get(), POLLIN, 0};
            ::poll(&waiting, 1, kPollMs);
            pipeOpen = DrainPipe(readEnd.Get(), log.Get(), options.recipient);
        } else {
            ::poll(nullptr, 0, kPollMs);
        }
        if (ChildEnded(pid, false, &outcome.exitStatus))
            break;
    }
    // What the child wrote just before it ended.
    if (pipeOpen)
        DrainPipe(readEnd.Get(), log.Get(), options.recipient);
    log.Close();
    if (options.recipient)
        options.recipient(ToolMessage::kEnded, nullptr, 0);
    return outcome;
}
