/*
 * Carries the shell's project commands: New, Open, Save, Save As, the recent files, closing and
 * the caption. Unsaved work is the surface's modified state, work from elsewhere such as a
 * recovered file, or a changed collection. SettleUnsavedWork asks about that work before anything
 * replaces the project. Each successful load or save adds the path to the recent list, writes the
 * list at once when it has a file, and calls the change callback.
 */
#include "shell/ProjectCommands.h"

#include "editing/EditingInterfaces.h"
#include "platform/Utf16.h"
#include "shell/DialogFolders.h"

#include <filesystem>

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CProjectCommands::CProjectCommands(IEditingSurface& surface, IShellPrompt& prompt, std::string recentFilePath)
    : m_surface(surface), m_prompt(prompt), m_recentFilePath(std::move(recentFilePath))
{
    // An empty path means the recent list is neither loaded nor saved.
    if (!m_recentFilePath.empty())
        m_recent.Load(m_recentFilePath);
}

std::string CProjectCommands::ProjectPathFromDialog(const std::string& chosen)
{
    const std::filesystem::path path(chosen);
    std::string name = path.filename().string();
    // A name that is empty or only spaces and tabs gives an empty result, which SaveProjectAs
    // reports as a blank name; any other name gets the project extension unless it already ends
    // with it.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return {};
    return EndsWith(chosen, ShellText::ProjectExtension) ? chosen : chosen + ShellText::ProjectExtension;
}

bool CProjectCommands::HasUnsavedWork() const
{
    return m_surface.IsModified() || m_unsavedElsewhere || m_collectionChanged;
}

void CProjectCommands::CollectionChanged()
{
    m_collectionChanged = true;
    Changed();
}

bool CProjectCommands::SettleUnsavedWork(QuestionButtons buttons)
{
    if (!HasUnsavedWork())
        return true;
    // Yes and Ok both save, and a failed or cancelled save stops the caller; No discards the work;
    // Cancel or any unlisted answer stops.
    switch (m_prompt.Ask(ShellText::kCaption, ShellText::kSaveQuestion, buttons)) {
    case Answer::Yes:
    case Answer::Ok:
        return SaveProject();
    case Answer::No:
        return true;
    case Answer::Cancel:
        return false;
    }
    return false;
}

bool CProjectCommands::NewProject()
{
    if (!SettleUnsavedWork(QuestionButtons::YesNoCancel))
        return false;
    // The collection is emptied only when one is attached, and every flag resets, so the caption
    // shows neither a path nor the unsaved mark.
    m_surface.ClearTimeline();
    if (m_collection)
        m_collection->RestoreCollection({});
    m_collectionChanged = false;
    m_projectOpen = false;
    m_showPath = false;
    m_unsavedElsewhere = false;
    Changed();
    return true;
}

bool CProjectCommands::OpenProject()
{
    if (!SettleUnsavedWork(QuestionButtons::YesNoCancel))
        return false;
    const std::vector<std::string> chosen = m_prompt.OpenFileNames(
        ShellText::ProjectFilter, false, m_folders ? m_folders->StartFolder(FileDialogKind::Project) : std::string());
    // A cancelled dialog leaves the project loaded, though the unsaved work may already have been
    // saved or discarded above.
    if (chosen.empty() || chosen.front().empty())
        return false;
    if (m_folders)
        m_folders->RememberFile(FileDialogKind::Project, chosen.front());
    return LoadPath(chosen.front());
}

bool CProjectCommands::OpenProjectPath(const std::string& path)
{
    if (!SettleUnsavedWork(QuestionButtons::YesNoCancel))
        return false;
    return LoadPath(path);
}

std::u16string CProjectCommands::OpenFailureText(const std::string& path, std::string why)
{
    std::error_code ec;
    // A folder gets its own reason. Otherwise the reader's text is tidied: each occurrence of the
    // path becomes "the file", spaces are trimmed at both ends, and an empty or all-space reason
    // becomes "it could not be read".
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder, not a project file";
    } else {
        // The reader's reasons may name the path again; once is enough.
        for (std::size_t at; !path.empty() && (at = why.find(path)) != std::string::npos;)
            why.replace(at, path.size(), "the file");
        const std::size_t first = why.find_first_not_of(' ');
        const std::size_t last = why.find_last_not_of(' ');
        why = first == std::string::npos ? std::string("it could not be read") : why.substr(first, last - first + 1);
    }
    return ToUtf16("The project \"" + path + "\" could not be opened: " + why);
}

bool CProjectCommands::LoadPath(const std::string& path)
{
    // The project on screen stays until the whole file was read: the surface
    // swaps the new one in only then.
    std::string why;
    if (!m_surface.LoadProjectFile(path, &why)) {
        m_prompt.ShowMessage(ShellText::kCaption, OpenFailureText(path, why));
        return false;
    }
    // The project on screen now matches the file just read, so every unsaved flag clears.
    m_unsavedElsewhere = false;
    m_projectOpen = true;
    m_projectPath = path;
    m_showPath = true;
    m_collectionChanged = false;  // the collection is the project's now
    Remember(path);
    return true;
}

// Recovery loads the file without making it the project: no path shows, Save asks for a name, and
// a successful load counts as unsaved work so that closing still asks.
bool CProjectCommands::RestoreRecovery(const std::string& path)
{
    std::string why;
    const bool loaded = m_surface.LoadProjectFile(path, &why);
    m_projectOpen = false;
    m_showPath = false;
    m_unsavedElsewhere = loaded;
    if (loaded)
        m_collectionChanged = false;
    Changed();
    return loaded;
}

bool CProjectCommands::SaveProject()
{
    if (m_projectOpen)
        return SaveTo(m_projectPath);
    return SaveProjectAs();
}

bool CProjectCommands::SaveProjectAs()
{
    const std::string chosen = m_prompt.SaveFileName(
        ShellText::ProjectFilter, m_folders ? m_folders->StartFolder(FileDialogKind::Project) : std::string());
    if (chosen.empty())
        return false;
    if (m_folders)
        m_folders->RememberFile(FileDialogKind::Project, chosen);
    const std::string path = ProjectPathFromDialog(chosen);
    if (path.empty()) {
        m_prompt.ShowMessage(ShellText::kCaption, ShellText::kBlankName);
        return false;
    }
    return SaveTo(path);
}

bool CProjectCommands::SaveTo(const std::string& path)
{
    std::string why;
    if (!m_surface.SaveProjectFile(path, &why)) {
        m_prompt.ShowMessage(ShellText::kCaption,
                             ToUtf16("The project could not be saved to \"" + path + "\": " +
                                     (why.empty() ? std::string("unknown error") : why)));
        return false;
    }
    m_projectOpen = true;
    m_projectPath = path;
    m_showPath = true;
    m_unsavedElsewhere = false;
    m_collectionChanged = false;
    Remember(path);
    return true;
}

bool CProjectCommands::OpenRecent(int commandId)
{
    // A path of one character or none counts as no entry. The entry is removed only when it no
    // longer names a regular file, and Changed runs in every case so the menu can refresh.
    const std::string path = m_recent.PathForCommand(commandId, 1);
    if (path.size() <= 1) {
        Changed();
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        m_recent.Remove(path);
        Changed();
        return false;
    }
    Changed();
    return OpenProjectPath(path);
}

bool CProjectCommands::ConfirmClose()
{
    if (!SettleUnsavedWork(QuestionButtons::YesNoCancel))
        return false;
    SaveRecentList();
    return true;
}

void CProjectCommands::SaveRecentList()
{
    if (!m_recentFilePath.empty())
        m_recent.Save(m_recentFilePath);
}

std::u16string CProjectCommands::Caption() const
{
    // For example, unsaved work on a project saved as trip.ext gives "*trip.ext-" followed by the
    // application title; with no path shown, only the mark and the title appear.
    const std::u16string mark = HasUnsavedWork() ? u"*" : u"";
    if (!m_showPath || m_projectPath.empty())
        return mark + ShellText::kAppTitle;
    return mark + ToUtf16(std::filesystem::path(m_projectPath).filename().string()) + u"-" + ShellText::kAppTitle;
}

void CProjectCommands::Remember(const std::string& path)
{
    m_recent.Add(path);
    SaveRecentList();  // kept at once: a crash later must not lose it
    Changed();
}

void CProjectCommands::Changed()
{
    // When no callback has been set, changes are not reported.
    if (m_changed)
        m_changed();
}
