#pragma once
// Every two minutes while the timeline has unsaved changes, the project is
// written to a recovery file in the program's writable folder (replaced in
// one step). After a crash the next start offers to restore it; a clean close
// removes it.
#include <QObject>
#include <QTimer>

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

    CAutosave(IEditingSurface& surface, CProjectCommands& project, std::string path, QObject* parent = nullptr);

    const std::string& Path() const { return m_path; }
    void Start() { m_timer.start(); }
    // The timer's tick: writes the recovery file when there are changes.
    // True when it wrote.
    bool Tick();
    // At start: when a recovery file is left, asks whether to restore it
    // (Yes loads it as unsaved work; No removes it). True when restored.
    bool OfferRestore(IShellPrompt& prompt);
    // A clean close.
    void Remove();

private:
    IEditingSurface& m_surface;
    CProjectCommands& m_project;
    std::string m_path;
    QTimer m_timer;
};
