#pragma once
// Every two minutes while the timeline has unsaved changes, the project is
// written to a recovery file in the program's writable folder (replaced in
// one step). After a crash the next start offers to restore it; a clean close
// removes it. The file lives only while there is unsaved work: once the user
// saves or discards the work (No to the question, another project opened) it
// goes within a second, so a crash never offers edits the user threw away.
#include "preview/TimerTable.h"

#include <QObject>

#include <string>

class CProjectCommands;
class IEditingSurface;
class IShellPrompt;

namespace AutosaveText {
inline constexpr char kFileName[] = "recovery.oxvan";
inline constexpr char16_t kRestoreQuestion[] =
    u"oxv+ did not close properly last time. Do you want to restore the unsaved project?";
}  // namespace AutosaveText

class CAutosave : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 2 * 60 * 1000;
    static constexpr int kSettlePeriodMs = 1000;

    CAutosave(IEditingSurface& surface, CProjectCommands& project, std::string path, QObject* parent = nullptr);

    const std::string& Path() const { return m_path; }
    void Start()
    {
        m_timers.Start(kWriteTimer, kPeriodMs);
        m_timers.Start(kSettleTimer, kSettlePeriodMs);
    }
    // The two timers; a test steps them on their virtual clock.
    CTimerTable& Timers() { return m_timers; }
    // The timer's tick: writes the recovery file when there are changes.
    // True when it wrote.
    bool Tick();
    // Removes the recovery file when the work it holds is no longer unsaved
    // (saved or discarded). True when it removed one.
    bool Settle();
    // At start: when a recovery file is left, asks whether to restore it
    // (Yes loads it as unsaved work; No removes it). True when restored.
    bool OfferRestore(IShellPrompt& prompt);
    // A clean close.
    void Remove();

private:
    IEditingSurface& m_surface;
    CProjectCommands& m_project;
    std::string m_path;
    static constexpr int kWriteTimer = 1;
    static constexpr int kSettleTimer = 2;
    CTimerTable m_timers;
    bool m_written = false;  // this run wrote or restored the file
};
