/*
 * Writes the recovery file on the write timer and removes it on the settle timer. Both timers run
 * in one CTimerTable, and its callback picks the action by timer id. m_written is shared by all
 * four methods: Tick and OfferRestore set it, Remove clears it, and Settle only acts when it is
 * set.
 */
#include "shell/Autosave.h"

#include "editing/EditingInterfaces.h"
#include "shell/ProjectCommands.h"

#include <filesystem>

CAutosave::CAutosave(IEditingSurface& surface, CProjectCommands& project, std::string path, QObject* parent)
    : QObject(parent),
      m_surface(surface),
      m_project(project),
      m_path(std::move(path)),
      m_timers([this](int id) { id == kWriteTimer ? void(Tick()) : void(Settle()); })
{
}

bool CAutosave::Settle()
{
    // A file left over from an earlier run is never removed here, because m_written is false until
    // this run writes or restores one.
    if (!m_written || m_project.HasUnsavedWork())
        return false;
    Remove();
    return true;
}

bool CAutosave::Tick()
{
    if (!m_surface.IsModified())
        return false;
    std::string why;
    // When the save fails, the reason is dropped and m_written keeps its old value, so a file
    // written earlier in this run stays in place.
    if (!m_surface.SaveProjectFile(m_path, &why))
        return false;
    // The project file itself was not written: the work stays unsaved.
    m_project.MarkUnsavedElsewhere();
    m_written = true;
    return true;
}

bool CAutosave::OfferRestore(IShellPrompt& prompt)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_path, ec))
        return false;
    // Any answer other than Yes counts as No and removes the file.
    if (prompt.Ask(ShellText::kCaption, AutosaveText::kRestoreQuestion, QuestionButtons::YesNo) != Answer::Yes) {
        Remove();
        return false;
    }
    m_written = true;  // restored work is unsaved work: the file stays with it
    return m_project.RestoreRecovery(m_path);
}

void CAutosave::Remove()
{
    std::error_code ec;
    // The error_code overload does not throw when the file is missing, and m_written is cleared
    // either way.
    std::filesystem::remove(m_path, ec);
    m_written = false;
}
