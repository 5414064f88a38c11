#pragma once
// Runs the FFmpeg command-line tool (or any program) from one command line,
// without a shell: the line is split into arguments (CommandLineSplitter.h)
// and the program started directly. Its standard output and standard error
// share one pipe, drained while it runs; every byte goes once into
// "converter.log" in the program's writable folder, which then holds the
// output of the last command only.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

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
// RunTool returns 0. A cancelled token stays cancelled until Reset, so every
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
};

// The tool paths: the program folder followed by "/ffmpeg", and "/ffmpe" for
// the audio mix. Not checked; a missing tool shows as RunTool returning 0.
std::string ToolPath();
std::string MixToolPath();

// 1 when the program was started and has ended, whatever its exit code; 0
// when it could not be started (nothing is notified, the log is untouched)
// or when the run was cancelled.
int RunTool(const std::string& commandLine, const ToolRunOptions& options = {});
