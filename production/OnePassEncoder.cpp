#include "production/OnePassEncoder.h"

#include <fcntl.h>
#include <signal.h>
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
    if (Running())
        Kill();
    std::string ignored;
    Finish(&ignored);
}

bool EncoderPipe::Start(const std::vector<std::string>& args, const std::string& logPath, std::string* why,
                        SoundSource sound, int soundDescriptor)
{
    if (args.empty() || Running()) {
        *why = "no encoder command";
        return false;
    }
    UniqueFd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!log.Valid()) {
        *why = "could not open the log " + logPath + ": " + std::strerror(errno);
        return false;
    }
    ToolProcess::Launch launch{args, {}, log.Get(), {0}};
    // The tool keeps this process's signals, so that where SIGXFSZ is
    // ignored a write past the file-size limit fails and the tool says why
    // ("File too large"), as the production's own writes do.
    launch.defaultSignals = false;
    if (sound)
        launch.inputs.push_back(soundDescriptor);
    auto process = std::make_unique<ToolProcess>();
    std::string failure;
    if (!process->Start(launch, &failure)) {
        // As the tool's own words would have been, had it started.
        static const char message[] = "the encoder could not be started\n";
        [[maybe_unused]] const ssize_t n = ::write(log.Get(), message, sizeof message - 1);
        *why = "could not start the encoder: " + failure;
        return false;
    }
    m_input = process->TakeInput(0);
    // A larger pipe holds a whole small frame: fewer waits on both sides.
    ::fcntl(m_input.Get(), F_SETPIPE_SZ, 1 << 20);
    m_process = std::move(process);
    m_finished = false;
    m_closing = false;
    m_broken = false;
    m_soundError.clear();
    m_soundWriteError.clear();
    m_writer = std::thread([this] { WriterLoop(); });
    if (sound) {
        m_soundInput = m_process->TakeInput(soundDescriptor);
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
        if (const int error = WriteAll(m_input.Get(), frame.data(), frame.size())) {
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
            WriteAll(m_soundInput.Get(), reinterpret_cast<const uint8_t*>(block.data()), block.size() * sizeof(float));
        if (error) {
            // The tool's own end tells why it stopped reading; this is
            // the reason only when it ended well all the same.
            std::lock_guard lock(m_mutex);
            m_soundWriteError = error == EPIPE ? "the encoder stopped taking the sound" : std::strerror(error);
            m_soundInput.Close();
            return;
        }
    }
    m_soundInput.Close();
    if (failure.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_soundError = failure;
    // A movie without its whole sound is no movie: the tool stops now and
    // the frames' writer sees it at once.
    m_process->Kill();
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
    m_input.Close();
    if (m_soundWriter.joinable())
        m_soundWriter.join();
    if (!Running())
        return false;
    ToolExit exit;
    m_process->Wait(true, &exit);
    m_finished = true;
    if (exit.waitError != 0) {
        *why = std::string("lost the encoder: ") + std::strerror(exit.waitError);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_soundError.empty()) {
            *why = m_soundError;
            return false;
        }
    }
    if (exit.signalled) {
        *why = "the encoder was ended by signal " + std::to_string(exit.code);
        return false;
    }
    if (exit.code != 0) {
        *why = "the encoder ended with status " + std::to_string(exit.code);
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
    if (m_process)
        m_process->Kill();
    std::lock_guard lock(m_mutex);
    m_closing = true;
    m_queue.clear();
    m_changed.notify_all();
}

}  // namespace OnePass
