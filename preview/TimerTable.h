#pragma once
// A window's timers: a table from timer id to period, as SetTimer and
// KillTimer keep them. Live, each running id has a QTimer whose events call
// the owner's tick. Stepped (tests, `oxv+ --preview`), no QTimer runs: the
// table keeps a virtual clock and RunUntil fires the due ticks in the order a
// message loop would (earliest due first, then the earlier started).
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

class CTimerTable {
public:
    explicit CTimerTable(std::function<void(int)> onTick);
    ~CTimerTable();
    CTimerTable(const CTimerTable&) = delete;
    CTimerTable& operator=(const CTimerTable&) = delete;

    // Live by default; switching kills every timer.
    void SetStepped(bool stepped);
    bool Stepped() const { return m_stepped; }

    // SetTimer: starts the id again with this period (also when it runs).
    void Start(int id, int periodMs);
    // KillTimer: nothing when the id is not running.
    void Kill(int id);
    bool IsRunning(int id) const { return m_entries.count(id) != 0; }
    int Period(int id) const;
    std::vector<int> RunningIds() const;

    // Stepped only: the virtual time, and the ticks due up to `ms`, each
    // preceded by `beforeTick(dueMs)`, which lets the caller bring the
    // players' clock to that time.
    std::int64_t Now() const { return m_now; }
    void RunUntil(std::int64_t ms, const std::function<void(std::int64_t)>& beforeTick = {});

private:
    struct Entry {
        int periodMs = 0;
        std::int64_t dueMs = 0;
        std::uint64_t order = 0;
        std::unique_ptr<QTimer> timer;
    };

    std::function<void(int)> m_onTick;
    std::map<int, Entry> m_entries;
    bool m_stepped = false;
    std::int64_t m_now = 0;
    std::uint64_t m_nextOrder = 0;
};
