#include "production/OnePassEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace OnePass {

namespace {

// Frames waiting for the tool: enough to ride out an uneven frame, few
// enough that memory stays flat.
constexpr std::size_t kQueuedFrames = 3;

sigset_t PipeSignal()
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    return pipeSignal;
}

// A tool that stops reading must show as an error, not end the program: the
// writing threads block SIGPIPE.
void BlockPipeSignal()
{
    const sigset_t pipeSignal = PipeSignal();
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

// Writes all of `data` into the pipe `fd`; 0 when it all went, else the
// error (EPIPE when the tool stopped reading). The thread keeps SIGPIPE
// blocked; a write that raised it takes it here, so it never reaches the
// program once the thread ends.
int WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EPIPE;
            const sigset_t pipeSignal = PipeSignal();
            const timespec none{0, 0};
            ::sigtimedwait(&pipeSignal, nullptr, &none);
            return error;
        }
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

}  // namespace

EncoderPipe::~EncoderPipe()
{
    if (m_pid > 0)
        Kill();
    std::string ignored;
    Finish(&ignored);
}

bool EncoderPipe::Start(const std::vector<std::string>& args, const std::string& logPath, std::string* why,
                        SoundSource sound, int soundDescriptor)
{
    if (args.empty() || m_pid > 0) {
        *why = "no encoder command";
        return false;
    }
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        *why = "could not open the log " + logPath + ": " + std::strerror(errno);
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *why = std::string("could not make a pipe: ") + std::strerror(errno);
        ::close(log);
        return false;
    }
    // A larger pipe holds a whole small frame: fewer waits on both sides.
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    int soundFds[2] = {-1, -1};
    if (sound && ::pipe2(soundFds, O_CLOEXEC) != 0) {
        *why = std::string("could not make a pipe: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(log);
        return false;
    }

    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *why = std::string("could not start the encoder: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        for (const int fd : soundFds)
            if (fd >= 0)
                ::close(fd);
        ::close(log);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // the tool dies with the program
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(fds[0], 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (soundFds[0] >= 0) {
            if (soundFds[0] == soundDescriptor)
                ::fcntl(soundDescriptor, F_SETFD, 0);  // dup2 onto itself keeps close-on-exec
            else
                ::dup2(soundFds[0], soundDescriptor);
        }
        ::execv(argv[0], argv.data());
        static const char message[] = "the encoder could not be started\n";
        [[maybe_unused]] const ssize_t n = ::write(2, message, sizeof message - 1);
        ::_exit(127);
    }
    ::close(fds[0]);
    ::close(log);
    m_pid = pid;
    m_input = fds[1];
    m_closing = false;
    m_broken = false;
    m_soundError.clear();
    m_soundWriteError.clear();
    m_writer = std::thread([this] { WriterLoop(); });
    if (sound) {
        ::close(soundFds[0]);
        m_soundInput = soundFds[1];
        m_soundWriter = std::thread([this, source = std::move(sound)] { SoundLoop(source); });
    }
    return true;
}

std::vector<uint8_t> EncoderPipe::TakeBuffer(std::size_t bytes)
{
    std::vector<uint8_t> buffer;
    {
        std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    buffer.resize(bytes);
    return buffer;
}

bool EncoderPipe::Write(std::vector<uint8_t> frame, const std::atomic<int>* stop)
{
    std::unique_lock lock(m_mutex);
    while (m_queue.size() >= kQueuedFrames && !m_broken) {
        if (stop && stop->load())
            return false;
        // Woken by the writer, or at the latest after a moment to look at
        // the stop flag again.
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (m_broken || (stop && stop->load()))
        return false;
    m_queue.push_back(std::move(frame));
    m_changed.notify_all();
    return true;
}

void EncoderPipe::WriterLoop()
{
    BlockPipeSignal();
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty())
                break;
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (const int error = WriteAll(m_input, frame.data(), frame.size())) {
            std::lock_guard lock(m_mutex);
            m_broken = true;
            m_writeError = error == EPIPE ? "the encoder stopped taking frames" : std::strerror(error);
            m_queue.clear();
            m_changed.notify_all();
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_spare.size() < kQueuedFrames + 1)
            m_spare.push_back(std::move(frame));
        m_changed.notify_all();
    }
}

void EncoderPipe::SoundLoop(SoundSource sound)
{
    BlockPipeSignal();
    std::vector<float> block;
    std::string failure;
    for (;;) {
        if (!sound(block, &failure)) {
            failure = "the sound could not be mixed: " + failure;
            break;
        }
        if (block.empty())
            break;  // all of it written: the tool sees the end
        const int error =
            WriteAll(m_soundInput, reinterpret_cast<const uint8_t*>(block.data()), block.size() * sizeof(float));
        if (error) {
            // The tool's own end tells why it stopped reading; this is
            // the reason only when it ended well all the same.
            std::lock_guard lock(m_mutex);
            m_soundWriteError = error == EPIPE ? "the encoder stopped taking the sound" : std::strerror(error);
            ::close(m_soundInput);
            m_soundInput = -1;
            return;
        }
    }
    ::close(m_soundInput);
    m_soundInput = -1;
    if (failure.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_soundError = failure;
    // A movie without its whole sound is no movie: the tool stops now and
    // the frames' writer sees it at once.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

bool EncoderPipe::Finish(std::string* why)
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_writer.joinable())
        m_writer.join();
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (m_soundWriter.joinable())
        m_soundWriter.join();
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t ended = -1;
    do {
        ended = ::waitpid(m_pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    m_pid = -1;
    if (ended < 0) {
        *why = std::string("lost the encoder: ") + std::strerror(errno);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_soundError.empty()) {
            *why = m_soundError;
            return false;
        }
    }
    if (WIFSIGNALED(status)) {
        *why = "the encoder was ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    if (WEXITSTATUS(status) != 0) {
        *why = "the encoder ended with status " + std::to_string(WEXITSTATUS(status));
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (m_broken) {
        *why = m_writeError;
        return false;
    }
    if (!m_soundWriteError.empty()) {
        *why = m_soundWriteError;
        return false;
    }
    return true;
}

void EncoderPipe::Kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    std::lock_guard lock(m_mutex);
    m_closing = true;
    m_queue.clear();
    m_changed.notify_all();
}

}  // namespace OnePass
