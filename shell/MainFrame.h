#pragma once
// The program's only top-level window: the panes in their splitters, the task
// pane, menu, toolbar and status bar; it turns commands into calls on the
// project commands, the editing surface and the dialogs, and keeps the active
// area.
#include "editing/EditingInterfaces.h"
#include "preview/PlayerMode.h"
#include "shell/AboutDlg.h"
#include "shell/ProjectCommands.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellParts.h"
#include "shell/UploadVideoWeb.h"

#include <QMainWindow>
#include <QPointer>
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
class QMimeData;
class QMenu;
class QSplitter;
class QToolBar;

// The panes of the upper left; exactly one shows at a time.
enum class LeftPane { Collection, Effects, Transitions, TitlePlacement, TitlesEditor };

class CMainFrame : public QMainWindow, public IActiveAreaListener, public ITitleEditorOpener {
    Q_OBJECT
public:
    explicit CMainFrame(CShellParts parts, QWidget* parent = nullptr);
    ~CMainFrame() override;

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

    void OpenUrl(const QUrl& url);

    CAutosave& Autosave() { return *m_autosave; }
    // At start: offers the recovery file of a session that crashed.
    bool OfferRecovery();

    // The project among files dropped from the desktop ("" when none).
    static QString DroppedProject(const QMimeData* data);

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
