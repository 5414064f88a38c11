/*
 * Routes SIGINT, SIGTERM and SIGHUP to a thread of the watch's own through a signalfd, with an
 * eventfd that tells that thread to stop. The constructor blocks the signals, opens both
 * descriptors and starts the thread; the destructor writes to the eventfd, joins the thread, then
 * closes both descriptors.
 */
#include "platform/TerminationSignals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace {

sigset_t Watched()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

CTerminationWatch::CTerminationWatch(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    const sigset_t set = Watched();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    // If either descriptor fails no thread starts, Received stays 0, and the destructor closes
    // whichever did open.
    if (m_signalFd < 0 || m_stopFd < 0)
        return;
    m_thread = std::thread([this] {
        for (;;) {
            pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The stop request is checked first, so the thread ends even when a signal is pending
            // too.
            if (fds[1].revents)
                return;
            signalfd_siginfo info{};
            // A short read is ignored and the loop polls again.
            if (::read(m_signalFd, &info, sizeof info) == sizeof info) {
                // Stored before the callback runs, so Received already reports this signal during
                // the call.
                m_received = int(info.ssi_signo);
                if (m_onSignal)
                    m_onSignal(int(info.ssi_signo));
            }
        }
    });
}

CTerminationWatch::~CTerminationWatch()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_signalFd >= 0)
        ::close(m_signalFd);
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}
