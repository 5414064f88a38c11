/*
 * Runs a private PulseAudio server with a null sink in a folder of its own, records that sink's
 * monitor through parec into a growing vector of 16-bit mono samples, and scans such a recording
 * for where sound begins or falls silent. The server and the recorder are both child processes
 * started by Spawn and ended by EndChild from their destructors. The server's constructor returns
 * only once its socket file exists, the server has died, or 10 s have passed. The recorder's
 * reader thread appends samples under m_lock and then raises m_frames, which WaitStarted polls
 * until a tenth of kRate frames have arrived; Samples hands out a copy to scan.
 */
#include "tests/preview/sound/SoundServer.h"

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace soundtest {

namespace {

// The full name of `program` on PATH, or "".
std::string Which(const std::string& program)
{
    // With PATH unset, the search falls back to /usr/bin then /bin; empty entries are skipped
    // rather than read as the current folder.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    return {};
}

// Starts `args` (looked up on PATH) with standard output to `outFd` and
// standard error to `errPath` (appended); returns the child or -1. The child
// is killed when the test process ends in any way (a crash, a signal, a
// timeout's kill): nothing it started outlives it.
pid_t Spawn(std::vector<std::string> args, const testproc::Environment& changes, int outFd, const std::string& errPath,
            std::string& error)
{
    // Looking the program up in the parent turns a missing program into an error message instead
    // of a child that exits with 127.
    const std::string program = Which(args[0]);
    if (program.empty()) {
        error = args[0] + " is not on PATH";
        return -1;
    }
    // Everything the child needs is made before the fork: after it, only
    // system calls.
    std::vector<std::string> env = testproc::EnvironmentEntries(changes);
    std::vector<char*> argv = testproc::Pointers(args);
    std::vector<char*> envp = testproc::Pointers(env);
    // PR_SET_PDEATHSIG only acts from the moment it is set, so the child compares getppid with
    // this pid to catch a parent that died between fork and prctl.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        error = args[0] + " could not be started: " + std::strerror(errno);
        return -1;
    }
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);  // the test ended already
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // A negative outFd sends standard output into the same log file as standard error.
        const int out = outFd >= 0 ? outFd : err;
        if (in < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

// Ends a child and waits for it.
void EndChild(pid_t& pid)
{
    // A pid of 0 or below means never started or already ended, so a second call only returns.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 10 ms after SIGTERM; a child still running after 5 s is killed and reaped, and
    // pid becomes -1 either way.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    pid = -1;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool OnPath(const std::string& program)
{
    return !Which(program).empty();
}

SoundServer::SoundServer(std::string folder) : m_folder(std::move(folder))
{
    for (const char* sub : {"runtime", "state", "home"})
        std::filesystem::create_directories(m_folder + "/" + sub);
    ::chmod((m_folder + "/runtime").c_str(), 0700);
    const std::string log = m_folder + "/server.log";
    // No configuration file (-n), no daemon (the test owns the process and
    // ends it), never idle-exits; anonymous clients on the folder's socket.
    m_pid = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--log-target=stderr", "--load=module-null-sink sink_name=null rate=48000 channels=2",
                   "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_folder + "/native"},
                  {{}, {{"XDG_RUNTIME_DIR", m_folder + "/runtime"},
                   {"PULSE_RUNTIME_PATH", m_folder + "/runtime"},
                   {"PULSE_STATE_PATH", m_folder + "/state"},
                   {"HOME", m_folder + "/home"}}},
                  -1, log, m_error);
    // Spawn has already put the reason in m_error.
    if (m_pid <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The socket file appearing is what marks the server as ready for clients; it is checked every
    // 20 ms.
    while (!std::filesystem::exists(m_folder + "/native")) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child was reaped here, so -1 keeps the destructor from signalling a pid that may
            // have been reused.
            m_pid = -1;
            m_error = "pulseaudio ended at once: " + ReadText(log);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            m_error = "pulseaudio made no socket within 10 s: " + ReadText(log);
            return;
        }
        ::usleep(20000);
    }
}

SoundServer::~SoundServer()
{
    EndChild(m_pid);
}

MonitorRecorder::MonitorRecorder(const std::string& serverAddress)
{
    int pipeFds[2];
    // O_CLOEXEC keeps these ends out of other children; dup2 in Spawn gives parec a copy of the
    // write end without the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // Small fragments: the recording follows what the sink plays closely
    // (the null sink then plays in blocks of that size too).
    m_pid = Spawn({"parec", "--device=null.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=1",
                   "--latency-msec=5"},
                  {{}, {{"PULSE_SERVER", serverAddress}}}, pipeFds[1], "/dev/null", m_error);
    ::close(pipeFds[1]);
    // Without parec the read end is closed too and no reader thread starts.
    if (m_pid <= 0) {
        ::close(pipeFds[0]);
        return;
    }
    m_fd = pipeFds[0];
    m_reader = std::thread([this] { Read(); });
}

MonitorRecorder::~MonitorRecorder()
{
    EndChild(m_pid);
    // Ending parec first matters: the parent closed its write end, so parec's exit makes read
    // return 0 and Read return.
    if (m_reader.joinable())
        m_reader.join();  // the pipe ends with the recorder
    if (m_fd >= 0)
        ::close(m_fd);
}

void MonitorRecorder::Read()
{
    std::vector<char> block(4096);
    std::vector<char> carry;
    for (;;) {
        const ssize_t got = ::read(m_fd, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        // carry holds an odd trailing byte until its partner arrives: with carry empty and 4095
        // bytes read, 2047 samples are stored and 1 byte stays.
        carry.insert(carry.end(), block.begin(), block.begin() + got);
        const std::size_t whole = carry.size() / 2;
        {
            std::lock_guard lock(m_lock);
            const std::size_t at = m_samples.size();
            m_samples.resize(at + whole);
            std::memcpy(m_samples.data() + at, carry.data(), whole * 2);
        }
        carry.erase(carry.begin(), carry.begin() + static_cast<std::ptrdiff_t>(whole * 2));
        // Raised only after the samples are appended, so m_frames never counts samples that
        // Samples cannot yet return.
        m_frames += static_cast<std::int64_t>(whole);
    }
}

bool MonitorRecorder::WaitStarted(int timeoutMs)
{
    if (m_pid <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_frames.load() < kRate / 10) {
        if (std::chrono::steady_clock::now() > deadline) {
            m_error = "parec recorded nothing of the null sink's monitor";
            return false;
        }
        ::usleep(5000);
    }
    return true;
}

std::vector<std::int16_t> MonitorRecorder::Samples() const
{
    std::lock_guard lock(m_lock);
    return m_samples;
}

std::int64_t OnsetAfter(const std::vector<std::int16_t>& samples, std::int64_t from, int threshold)
{
    // A negative from is clamped to 0; the result is the first sample louder than threshold, or
    // -1.
    for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(0, from)); i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > threshold)
            return static_cast<std::int64_t>(i);
    return -1;
}

std::int64_t SilenceAfter(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t length,
                          int threshold)
{
    std::int64_t run = 0;
    for (auto i = std::max<std::int64_t>(0, from); i < static_cast<std::int64_t>(samples.size()); ++i) {
        // run counts consecutive quiet samples: with length 3 and only indexes 11 to 13 quiet
        // after from 10, run reaches 3 at 13 and 11 is returned.
        run = std::abs(int(samples[static_cast<std::size_t>(i)])) > threshold ? 0 : run + 1;
        if (run == length)
            return i + 1 - length;
    }
    return -1;
}

}  // namespace soundtest
