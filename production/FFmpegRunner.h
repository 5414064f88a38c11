#pragma once
// Runs the FFmpeg command-line tool (or any program) without a shell, from an
// argument vector (each value stays one argument, whatever it holds), as a
// ToolProcess: the child dies with the thread that started it, also when
// this process is killed; the FFmpeg tools run without their version banner. Its
// standard output and standard error share one pipe, drained while it runs;
// every byte goes once into the log ("converter.log" in the program's
// writable folder, or the file the options name), which then holds the output
// of the last command only.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Notifications of a run, in this order: started once, output per chunk
// (0 to 4096 bytes, the chunk valid only during the call), ended once.
namespace ToolMessage {
constexpr unsigned kStarted = 0x500;
constexpr unsigned kOutput = 0x501;
constexpr unsigned kEnded = 0x502;
}  // namespace ToolMessage

// Called on the running thread; chunk and bytes are set for kOutput only.
using ToolRecipient = std::function<void(unsigned message, const char* chunk, std::size_t bytes)>;

// Lets another thread end a run: the child started by the run is ended and
// the run's outcome says it was cancelled. A cancelled token stays cancelled until Reset, so every
// later run with it returns 0 at once.
class ToolCancellation {
public:
    void Cancel() { m_cancelled.store(true); }
    void Reset() { m_cancelled.store(false); }
    bool IsCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

struct ToolRunOptions {
    ToolRecipient recipient;                         // none: no notifications
    const ToolCancellation* cancellation = nullptr;  // none: runs to its end
    std::string workingFolder;                       // empty: the process's own
    // Called on the running thread at every pass of the wait (at least every
    // 50 ms), e.g. to keep a user interface's events moving while it waits.
    std::function<void()> whileWaiting;
    // The log of the run; empty: "converter.log" in the writable folder.
    std::string logPath;
    // Written at the head of the log (the command as its template reads).
    std::string logHeader;
};

// How a run ended.
struct ToolOutcome {
    bool started = false;
    bool cancelled = false;
    int exitStatus = -1;  // the exit code, or 128 + signal when a signal ended it
    // The line of the log that says why the tool failed, when it exited with
    // a status other than 0 and said so (ToolErrorLine); a tool ended by a
    // signal (a full disk's SIGXFSZ, ...) never said why.
    std::string toolSaid;
    bool Succeeded() const { return started && !cancelled && exitStatus == 0; }
    // "the tool could not be started", "the tool ended with status 1", ...
    std::string Describe() const;
    // Why a run failed, for a person: the tool's own words, or how it ended
    // when it said nothing.
    std::string Reason() const { return toolSaid.empty() ? Describe() : toolSaid; }
};

// A command: the argument vector that runs, and its text for the log.
struct ToolCommand {
    std::vector<std::string> args;
    std::string text;
};

// The tool paths: the program folder followed by "/ffmpeg", and "/ffmpe" for
// the audio mix. Not checked; a missing tool shows as a run that did not start.
std::string ToolPath();
std::string MixToolPath();

// Runs args[0] with the arguments that follow: the one way the program runs
// an outside tool (the import's conversions and every production step). The
// log, the cancellation and the notifications come from the options.
ToolOutcome RunToolArgs(const std::vector<std::string>& args, const ToolRunOptions& options = {});
ToolOutcome RunToolCommand(const ToolCommand& command, const ToolRunOptions& options = {});

// The line of a tool's log that says why it failed: the last line naming an
// error (empty when none does); the first `skipLines` lines (the command the
// log starts with) are passed over.
std::string ToolErrorLine(const std::string& logPath, std::size_t skipLines = 1);
