#pragma once
// SIGINT, SIGTERM and SIGHUP turned into a call on a thread of this watch's
// own, so a program can end its work in order (cancel a production, remove
// its files) instead of dying in the middle of it. Create the watch before
// any other thread starts: the signals are blocked in the creating thread,
// and threads started later inherit that.
#include <atomic>
#include <functional>
#include <thread>

class CTerminationWatch {
public:
    // `onSignal` runs on the watch's thread with the signal's number, once
    // per signal.
    explicit CTerminationWatch(std::function<void(int)> onSignal);
    // Stops watching; the signals stay blocked (a later one ends nothing).
    ~CTerminationWatch();
    CTerminationWatch(const CTerminationWatch&) = delete;
    CTerminationWatch& operator=(const CTerminationWatch&) = delete;

    // The last signal received, or 0.
    int Received() const { return m_received.load(); }
    // The exit status a program ended by the signal reports (128 + number).
    static int ExitStatusFor(int signal) { return 128 + signal; }

private:
    std::function<void(int)> m_onSignal;
    std::atomic<int> m_received{0};
    int m_signalFd = -1;
    int m_stopFd = -1;
    std::thread m_thread;
};
