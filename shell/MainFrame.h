#pragma once
// The program's only top-level window: the panes in their splitters, the task
// pane, menu, toolbar and status bar; it turns commands into calls on the
// project commands, the editing surface and the dialogs, and keeps the active
// area.
#include "editing/EditingInterfaces.h"
#include "preview/PlayerMode.h"
#include "shell/AboutDlg.h"
#include "shell/DialogFolders.h"
#include "shell/ProjectCommands.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellParts.h"
#include "shell/UploadVideoWeb.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CAboutDlg;
class CAutosave;
class CNavigatorDlg;
class CQtShellPrompt;
class CSaveFilmDlg;
class CUpdateChecker;
class CUploadVideoWeb;
class QAction;
class QLabel;
class QMimeData;
class QMenu;
class QSplitter;
class QToolBar;

namespace ShellText {
inline constexpr char kStateFile[] = "oxvplus-state.ini";
// The user manual beside the program (rendered from docs/manual.md by the build).
inline constexpr char kManualFile[] = "manual.html";
inline constexpr char16_t kNoSoundDevice[] = u"No sound device was found: the preview plays without sound.";
}  // namespace ShellText

// The panes of the upper left; exactly one shows at a time.
enum class LeftPane { Collection, Effects, Transitions, TitlePlacement, TitlesEditor };

class CMainFrame : public QMainWindow, public IActiveAreaListener, public ITitleEditorOpener {
    Q_OBJECT
public:
    explicit CMainFrame(CShellParts parts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Shows the window where it was when it was last closed, maximized or
    // not; the first time maximized, over a normal size that suits the screen.
    void ShowAtLastPlace();
    // The normal place of a first start on a screen's free area: at least
    // 1024 x 700 (all the preview bar and the timeline's buttons show) or the
    // whole area when it is smaller, centred.
    static QRect DefaultNormalGeometry(const QRect& available);
    const std::string& StateFilePath() const { return m_stateFile; }
    CDialogFolders& Folders() { return *m_folders; }

    // Runs a menu or toolbar command by id.
    void Command(int id);
    QAction* Action(int id) const;
    QMenu* FileMenu() const { return m_fileMenu; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CNavigatorDlg* Navigator() const { return m_navigator; }
    CProjectCommands& Project() { return *m_project; }
    IShellPrompt& Prompt() { return *m_prompt; }

    // Undo and Redo follow the history counts (also refreshed on a timer).
    void UpdateCommandStates();

    // A task-pane link by element id.
    void NavigatorLink(const QString& elementId);
    void ShowLeftPane(LeftPane pane);
    LeftPane VisibleLeftPane() const { return m_leftPane; }
    QWidget* LeftPaneWidget(LeftPane pane) const;
    QWidget* PreviewPane() const { return m_previewPane; }
    QWidget* TimelinePane() const { return m_timelinePane; }
    QSplitter* Rows() const { return m_rows; }
    QSplitter* Columns() const { return m_columns; }

    // Heights of the upper and lower rows for a client height; widths of the
    // left and right columns for a width.
    static std::pair<int, int> RowHeights(int clientHeight);
    static std::pair<int, int> ColumnWidths(int width);

    // The active area; `itemKind` is the kind of a previewed collection item.
    void SetActiveArea(int playerMode) override;
    void SetActiveArea(int playerMode, std::optional<int> itemKind);
    int ActiveArea() const { return m_activeArea; }

    void OpenTitleEditor(CMediaPart* title) override;
    // The title placement page chose a placement: the titles editor opens.
    void TitlePlacementChosen(int placement);
    // The title pages are done (cancelled, or the editor's Done or Cancel):
    // the task pane and the collection come back.
    void TitlePagesDone();

    // A project handed in from outside (command line, a second start): asks
    // about unsaved work, opens it and raises the window.
    void OpenFromOutside(const QString& path);

    // The dialogs the commands open (window-modal, no nested loop); null when
    // the command showed a message instead.
    CSaveFilmDlg* MovieWizard() const { return m_wizard; }
    CUploadVideoWeb* UploadDialog() const { return m_upload; }
    CAboutDlg* AboutDialog() const { return m_about; }
    CUpdateChecker* UpdateChecker() const { return m_updateChecker.get(); }

    // Opens with the desktop's handler; when it cannot, says so with the
    // path (or address) and returns false.
    bool OpenUrl(const QUrl& url);
    // The user manual, rendered at build time beside the program.
    static QString UserManualPath();

    // A notice in the status bar that stays until another replaces it; the
    // same text is said only once.
    void ShowStatusNotice(const QString& text);
    // From a pane, through the active area (UTF-8).
    void ShowStatusNotice(const std::string& text) override { ShowStatusNotice(QString::fromStdString(text)); }
    QLabel* StatusNotice() const { return m_notice; }

    // The user changed the collection: unsaved work.
    void CollectionChanged();

    CAutosave& Autosave() { return *m_autosave; }
    // At start: offers the recovery file of a session that crashed.
    bool OfferRecovery();

    // The project among files dropped from the desktop ("" when none).
    static QString DroppedProject(const QMimeData* data);
    // The local files dropped from the desktop.
    static std::vector<std::string> DroppedFiles(const QMimeData* data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void BuildPanes();
    QWidget* MakePane(const PaneFactory& factory, const QString& name, QWidget* parent);
    void RefreshRecentEntries();
    void RefreshCaption();
    void SaveWindowState();
    void ApplySplitterRules();
    void Import(int kind);
    void SaveMovieFile();
    void ShowAbout();
    void CheckForUpdates();
    void OpenUploadDialog();

    CShellParts m_parts;
    std::unique_ptr<CQtShellPrompt> m_ownPrompt;
    IShellPrompt* m_prompt = nullptr;
    std::unique_ptr<CProjectCommands> m_project;
    std::string m_stateFile;  // empty: nothing is kept
    std::unique_ptr<CDialogFolders> m_folders;
    QLabel* m_notice = nullptr;
    QStringList m_noticesSaid;

    std::map<int, QAction*> m_actions;
    std::vector<QAction*> m_recentActions;
    QMenu* m_fileMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTimer m_commandStateTimer;

    QSplitter* m_rows = nullptr;
    QSplitter* m_columns = nullptr;
    bool m_rowsMovedByUser = false;
    QWidget* m_upperLeft = nullptr;
    CNavigatorDlg* m_navigator = nullptr;
    QWidget* m_previewPane = nullptr;
    QWidget* m_timelinePane = nullptr;
    std::map<LeftPane, QWidget*> m_leftPanes;
    LeftPane m_leftPane = LeftPane::Collection;
    int m_activeArea = PlayerMode::Start;

    QPointer<CSaveFilmDlg> m_wizard;
    QPointer<CUploadVideoWeb> m_upload;
    QPointer<CAboutDlg> m_about;
    std::unique_ptr<CUpdateChecker> m_updateChecker;
    std::unique_ptr<CAutosave> m_autosave;
};
