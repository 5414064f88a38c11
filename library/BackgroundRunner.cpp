#include "library/BackgroundRunner.h"

#include "platform/ThreadHandoff.h"

#include <QtGlobal>

#include <exception>

bool RunCatching(const std::function<void()>& work, std::string& error)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    if (error.empty())
        error = "unknown error";
    qWarning("background work stopped: %s", error.c_str());
    return false;
}

CThreadRunner::~CThreadRunner()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CThreadRunner::Run(std::function<void()> work, std::function<void()> done,
                        std::function<void(const std::string&)> failed)
{
    // The previous work has posted its end already (a caller starts the next
    // piece from there): this join does not wait.
    if (m_thread.joinable())
        m_thread.join();
    QObject* context = &m_context;
    m_thread = std::thread(
        [work = std::move(work), done = std::move(done), failed = std::move(failed), context]() mutable {
            // An exception leaving a thread ends the program: it is caught
            // here and handed to the interface thread as the job's failure.
            std::string error;
            if (RunCatching(work, error)) {
                // What the work wrote is read by `done` on the interface thread.
                ThreadHandoff::Post(context, std::move(done));
            } else {
                ThreadHandoff::Post(context, [failed = std::move(failed), error = std::move(error)] { failed(error); });
            }
        });
}
