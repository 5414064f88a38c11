#include "library/BackgroundRunner.h"

#include "platform/ThreadHandoff.h"

CThreadRunner::~CThreadRunner()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CThreadRunner::Run(std::function<void()> work, std::function<void()> done)
{
    // The previous work has posted its end already (a caller starts the next
    // piece from there): this join does not wait.
    if (m_thread.joinable())
        m_thread.join();
    QObject* context = &m_context;
    m_thread = std::thread([work = std::move(work), done = std::move(done), context]() mutable {
        work();
        // What the work wrote is read by `done` on the interface thread.
        ThreadHandoff::Post(context, std::move(done));
    });
}
