#include "production/FFmpegRunner.h"

#include "platform/ProgramFolder.h"
#include "production/ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kChunkSize = 4096;
constexpr int kPollMs = 50;  // how soon a cancellation is seen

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

// Whether the child has ended; its status (the exit code, or 128 + the
// signal) when it has, -1 when it could not be waited for.
bool Ended(ToolProcess& child, bool block, int* exitStatus)
{
    ToolExit exit;
    if (!child.Wait(block, &exit))
        return false;
    *exitStatus = exit.Status();
    return true;
}

bool IsFFmpegTool(const std::string& program)
{
    const auto slash = program.rfind('/');
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    return name == "ffmpeg" || name == "ffmpe";
}

// A line of the tool's running report ("frame=  12 fps=...", "size=...").
bool IsProgressLine(const std::string& line)
{
    return line.rfind("frame=", 0) == 0 || line.rfind("size=", 0) == 0 || line.rfind("video:", 0) == 0 ||
           line.rfind("Press [q]", 0) == 0;
}

}  // namespace

std::string ToolErrorLine(const std::string& logPath, std::size_t skipLines)
{
    std::ifstream in(logPath);
    std::string line, found;
    std::size_t index = 0;
    while (std::getline(in, line)) {
        if (index++ < skipLines)
            continue;
        // A status line rewritten with carriage returns: its last state.
        if (const auto cr = line.find_last_of('\r'); cr != std::string::npos) {
            if (cr + 1 == line.size())
                line.pop_back();
            const auto before = line.find_last_of('\r');
            if (before != std::string::npos)
                line = line.substr(before + 1);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // "Conversion failed!" closes every failed run and says nothing more.
        if (line.empty() || IsProgressLine(line) || line.front() == ' ' || line == "Conversion failed!")
            continue;
        static const char* const kWords[] = {"rror", "nvalid", "No such", "not found", "ermission", "failed",
                                             "Unknown", "unknown", "annot", "ould not", "not supported", "Unable"};
        for (const char* word : kWords)
            if (line.find(word) != std::string::npos) {
                found = line;
                break;
            }
    }
    return found;
}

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
    // The FFmpeg tools print their version banner first; the reason of a
    // failure is then the first thing the log shows.
    std::vector<std::string> withOptions = arguments;
    if (IsFFmpegTool(withOptions.front()))
        withOptions.insert(withOptions.begin() + 1, "-hide_banner");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return outcome;
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    ToolProcess child;
    std::string why;
    if (!child.Start({withOptions, options.workingFolder, writeEnd.Get(), {}}, &why))
        return outcome;
    outcome.started = true;
    writeEnd.Close();  // the pipe ends when the child (and its children) close it
    ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);

    const std::string logPath =
        options.logPath.empty() ? ProgramFolder::WritableFile("converter.log") : options.logPath;
    // Appending: the FFmpeg libraries of the same production log into this
    // file too, from their own open handle.
    UniqueFd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644));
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
            child.Kill();
            Ended(child, true, &outcome.exitStatus);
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
        if (Ended(child, false, &outcome.exitStatus))
            break;
    }
    // What the child wrote just before it ended.
    if (pipeOpen)
        DrainPipe(readEnd.Get(), log.Get(), options.recipient);
    log.Close();
    if (outcome.started && !outcome.cancelled && outcome.exitStatus != 0 && outcome.exitStatus <= 128)
        outcome.toolSaid = ToolErrorLine(logPath, options.logHeader.empty() ? 0 : 1);
    if (options.recipient)
        options.recipient(ToolMessage::kEnded, nullptr, 0);
    return outcome;
}
