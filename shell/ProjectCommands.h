#pragma once
// The project commands of the main window (New, Open, Save, Save As, the
// recent projects, Close) without the window: they drive the editing surface,
// ask through the prompt and keep the recent list, the project path and the
// caption. The main window turns menu commands into these calls.
#include "model/RecentFileManager.h"
#include "shell/ShellPrompt.h"

#include <functional>
#include <string>

class CDialogFolders;
class ICollectionStore;
class IEditingSurface;

namespace ShellText {
inline constexpr char16_t kAppTitle[] = u"Ostrel Vezud Ozuvo";
}

class CProjectCommands {
public:
    // `recentFilePath`: where the recent list is read and kept (empty: the
    // list lives only in memory).
    CProjectCommands(IEditingSurface& surface, IShellPrompt& prompt, std::string recentFilePath);

    // Each returns false when the user cancelled it or it failed.
    bool NewProject();
    bool OpenProject();
    // Opens a given project file (command line, a second start, a recent
    // entry): asks about unsaved work first.
    bool OpenProjectPath(const std::string& path);
    bool SaveProject();
    bool SaveProjectAs();
    // A recent entry's command (2001-2008).
    bool OpenRecent(int commandId);
    // Close: asks about unsaved work (Yes saves, Cancel keeps the window) and
    // keeps the recent list. True when the window may close.
    bool ConfirmClose();

    // The folders the project dialogs start in (none: the dialogs choose).
    void SetFolders(CDialogFolders* folders) { m_folders = folders; }
    // The collection, saved with the project: New empties it.
    void SetCollection(ICollectionStore* collection) { m_collection = collection; }
    // The user changed the collection (an import, a deletion): unsaved work
    // until the project is saved, as an edit of the timeline is.
    void CollectionChanged();

    // Whether the timeline or the collection holds work not saved to the
    // project file.
    bool HasUnsavedWork() const;
    // The timeline was written somewhere other than its project file (the
    // recovery file) or restored from there: it stays unsaved until the user
    // saves it.
    void MarkUnsavedElsewhere() { m_unsavedElsewhere = true; }

    // Loads a recovery file as unsaved, untitled work.
    bool RestoreRecovery(const std::string& path);

    // The file name and the program's title, after "*" while there is
    // unsaved work.
    std::u16string Caption() const;
    bool ProjectOpen() const { return m_projectOpen; }
    const std::string& ProjectPath() const { return m_projectPath; }
    CRecentFileManager& Recent() { return m_recent; }
    // Writes the recent list to its file.
    void SaveRecentList();

    // Called after every change of the caption or the recent list.
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // The path a save dialog's answer becomes (".oxvan" appended when missing);
    // empty when the name part is blank.
    static std::string ProjectPathFromDialog(const std::string& chosen);
    // The message of a failed open: the file and the reason.
    static std::u16string OpenFailureText(const std::string& path, std::string why);

private:
    // The unsaved-work question; false when the command must stop.
    bool SettleUnsavedWork(QuestionButtons buttons);
    bool SaveTo(const std::string& path);
    bool LoadPath(const std::string& path);
    void Remember(const std::string& path);
    void Changed();

    IEditingSurface& m_surface;
    IShellPrompt& m_prompt;
    std::string m_recentFilePath;
    CRecentFileManager m_recent;
    bool m_projectOpen = false;
    std::string m_projectPath;
    bool m_showPath = false;  // the caption names m_projectPath
    bool m_unsavedElsewhere = false;
    bool m_collectionChanged = false;
    CDialogFolders* m_folders = nullptr;
    ICollectionStore* m_collection = nullptr;
    std::function<void()> m_changed;
};
