#pragma once
// A sound server of the test's own, for hearing the preview without a sound
// card: PulseAudio with one null sink ("null", 48 kHz stereo), reached
// through a socket in the folder it is given (its runtime, state and home
// folders are there too), and a recorder of what that sink plays. Both are
// child processes of the test, ended and reaped by their destructors.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace soundtest {

// Whether `program` is an executable on PATH.
bool OnPath(const std::string& program);

class SoundServer {
public:
    explicit SoundServer(std::string folder);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Whether the server runs and takes connections; else Error says why.
    bool Running() const { return m_pid > 0 && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // For PULSE_SERVER.
    std::string Address() const { return "unix:" + m_folder + "/native"; }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    std::string m_error;
};

// Records the null sink's monitor as mono 16-bit samples at kRate, read by a
// thread of its own as they come, so Frames() says how much of what the sink
// played has been heard so far.
class MonitorRecorder {
public:
    static constexpr int kRate = 48000;

    explicit MonitorRecorder(const std::string& serverAddress);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Waits until the first sound (silence) arrives; false with Error when
    // the recorder did not start or sent nothing.
    bool WaitStarted(int timeoutMs = 10000);
    const std::string& Error() const { return m_error; }
    // Samples recorded so far (any thread).
    std::int64_t Frames() const { return m_frames.load(); }
    std::vector<std::int16_t> Samples() const;

private:
    void Read();

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_error;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
    std::atomic<std::int64_t> m_frames{0};
};

// The first sample at or after `from` whose loudness stands out of silence
// (|sample| above `threshold`), or -1.
std::int64_t OnsetAfter(const std::vector<std::int16_t>& samples, std::int64_t from, int threshold = 1000);
// The first sample at or after `from` that begins `length` samples of
// silence, or -1.
std::int64_t SilenceAfter(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t length,
                          int threshold = 1000);

}  // namespace soundtest
