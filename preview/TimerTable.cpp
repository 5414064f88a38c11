/*
 * Maps timer ids to a period, a due time and a start order. Live, Start gives each id a precise
 * QTimer whose timeout calls onTick with the id; stepped, no QTimer is made and RunUntil moves a
 * virtual clock forward and fires the due ticks itself. Start always kills the id first, so each
 * id has one entry at a time.
 */
#include "preview/TimerTable.h"

#include <QTimer>

#include <algorithm>
#include <limits>

CTimerTable::CTimerTable(std::function<void(int)> onTick) : m_onTick(std::move(onTick)) {}

CTimerTable::~CTimerTable() = default;

void CTimerTable::SetStepped(bool stepped)
{
    // Every entry is dropped, live QTimers with it.
    m_entries.clear();
    m_stepped = stepped;
}

void CTimerTable::Start(int id, int periodMs)
{
    Kill(id);
    Entry entry;
    entry.periodMs = periodMs;
    // Stepped, the first tick falls one period after the virtual now.
    entry.dueMs = m_now + periodMs;
    entry.order = m_nextOrder++;
    if (!m_stepped) {
        entry.timer = std::make_unique<QTimer>();
        entry.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry.timer.get(), &QTimer::timeout, [this, id] {
            if (m_onTick)
                m_onTick(id);
        });
        entry.timer->start(periodMs);
    }
    m_entries[id] = std::move(entry);
}

void CTimerTable::Kill(int id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    // A timer may be killed from its own tick: the QTimer goes once control
    // is back in the loop.
    if (found->second.timer) {
        found->second.timer->stop();
        found->second.timer.release()->deleteLater();
    }
    m_entries.erase(found);
}

int CTimerTable::Period(int id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? 0 : found->second.periodMs;
}

std::vector<int> CTimerTable::RunningIds() const
{
    std::vector<int> ids;
    for (const auto& [id, entry] : m_entries)
        ids.push_back(id);
    return ids;
}

void CTimerTable::RunUntil(std::int64_t ms, const std::function<void(std::int64_t)>& beforeTick)
{
    if (!m_stepped)
        return;
    for (;;) {
        int nextId = 0;
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        std::uint64_t order = std::numeric_limits<std::uint64_t>::max();
        for (const auto& [id, entry] : m_entries) {
            // Example: A with period 40 started first (due 40) and B with period 20 (due 20):
            // RunUntil(40) fires B at 20, which becomes due 40 with a newer order, then at 40
            // fires A before B.
            if (entry.dueMs < due || (entry.dueMs == due && entry.order < order)) {
                nextId = id;
                due = entry.dueMs;
                order = entry.order;
            }
        }
        if (m_entries.empty() || due > ms)
            break;
        m_now = due;
        Entry& entry = m_entries[nextId];
        // Updated before the callbacks, which may Kill or Start this id and so erase or replace
        // the entry.
        entry.dueMs += entry.periodMs;
        // Fired in turn with timers restarted at this instant.
        entry.order = m_nextOrder++;
        if (beforeTick)
            beforeTick(due);
        if (m_onTick)
            m_onTick(nextId);
    }
    m_now = std::max(m_now, ms);
}
