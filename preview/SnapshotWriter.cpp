/*
 * Writes submitted pictures to files on one background thread. Submit stores each picture under
 * its path, so a newer one replaces any unwritten one, and wakes Loop. Loop takes one entry at a
 * time and writes it without holding the lock. It raises m_writing so that Flush also waits for a
 * write already taken off the map.
 */
#include "preview/SnapshotWriter.h"

#include "preview/FrameComposer.h"

#include <QtGlobal>

#include <utility>

CSnapshotWriter::CSnapshotWriter(WriteFunction write)
    : m_write(write ? std::move(write) : WriteFunction(&CFrameComposer::WriteBitmapFile)), m_thread([this] { Loop(); })
{
}

CSnapshotWriter::~CSnapshotWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // Loop returns only once the map is empty, so this join waits for every pending write.
    m_thread.join();
}

CSnapshotWriter& CSnapshotWriter::Shared()
{
    static CSnapshotWriter writer;
    return writer;
}

void CSnapshotWriter::Submit(const std::string& path, CxImage picture)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending[path] = std::move(picture);
    }
    m_wake.notify_one();
}

void CSnapshotWriter::Flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void CSnapshotWriter::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_pending.empty(); });
        if (m_pending.empty())
            return;  // quitting with nothing left to write
        // Takes the smallest path in map order, not the oldest submission.
        auto next = m_pending.extract(m_pending.begin());
        m_writing = true;
        lock.unlock();
        // The write itself holds no lock: a newer picture may be handed over meanwhile.
        if (!m_write(next.mapped(), next.key()))
            qWarning("the last-frame picture %s could not be written", next.key().c_str());
        lock.lock();
        m_writing = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
}
