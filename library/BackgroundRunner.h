#pragma once
// Runs slow work (the FFmpeg tool) off the interface thread and hands the end
// back to it. The work gets only values; `done` runs on the thread that owns
// the runner, after the work, through its event queue.
#include <QObject>

#include <functional>
#include <string>
#include <thread>

class IBackgroundRunner {
public:
    virtual ~IBackgroundRunner() = default;
    // One piece of work at a time: a caller starts the next from `done` or
    // `failed`. Work that throws ends there: instead of `done`, `failed` gets
    // the exception's message (on the same thread `done` would have run).
    virtual void Run(std::function<void()> work, std::function<void()> done,
                     std::function<void(const std::string&)> failed) = 0;
};

// Runs `work`, and gives the message of an exception that left it (empty
// when none did; "unknown error" for one that is not a std::exception).
// Nothing thrown by the work gets past this.
bool RunCatching(const std::function<void()>& work, std::string& error);

// A thread per piece of work. Destroying the runner waits for the running
// work (a caller cancels it first) and drops a `done` not yet delivered.
class CThreadRunner : public IBackgroundRunner {
public:
    CThreadRunner() = default;
    ~CThreadRunner() override;
    CThreadRunner(const CThreadRunner&) = delete;
    CThreadRunner& operator=(const CThreadRunner&) = delete;

    void Run(std::function<void()> work, std::function<void()> done,
             std::function<void(const std::string&)> failed) override;

private:
    QObject m_context;  // `done` is delivered to it; gone with the runner
    std::thread m_thread;
};

// Runs the work at once on the calling thread, then `done` (tests of the
// import's steps).
class CInlineRunner : public IBackgroundRunner {
public:
    void Run(std::function<void()> work, std::function<void()> done,
             std::function<void(const std::string&)> failed) override
    {
        std::string error;
        if (RunCatching(work, error))
            done();
        else
            failed(error);
    }
};
