#pragma once
// Runs slow work (the FFmpeg tool) off the interface thread and hands the end
// back to it. The work gets only values; `done` runs on the thread that owns
// the runner, after the work, through its event queue.
#include <QObject>

#include <functional>
#include <thread>

class IBackgroundRunner {
public:
    virtual ~IBackgroundRunner() = default;
    // One piece of work at a time: a caller starts the next from `done`.
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
};

// A thread per piece of work. Destroying the runner waits for the running
// work (a caller cancels it first) and drops a `done` not yet delivered.
class CThreadRunner : public IBackgroundRunner {
public:
    CThreadRunner() = default;
    ~CThreadRunner() override;
    CThreadRunner(const CThreadRunner&) = delete;
    CThreadRunner& operator=(const CThreadRunner&) = delete;

    void Run(std::function<void()> work, std::function<void()> done) override;

private:
    QObject m_context;  // `done` is delivered to it; gone with the runner
    std::thread m_thread;
};

// Runs the work at once on the calling thread, then `done` (tests of the
// import's steps).
class CInlineRunner : public IBackgroundRunner {
public:
    void Run(std::function<void()> work, std::function<void()> done) override
    {
        work();
        done();
    }
};
