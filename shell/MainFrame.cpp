/*
 * Assembles the main window from CShellParts: menus and a toolbar that share QActions keyed by
 * command id, splitters holding the navigator and left pane, preview and timeline, and the project
 * commands, dialog folders, autosave and update checker the frame owns. Menu items, toolbar
 * buttons, shortcuts and recent-file entries all lead into Command, which dispatches and then
 * calls UpdateCommandStates. A 250 ms timer and each menu's opening also call UpdateCommandStates,
 * so Undo, Redo and the caption follow edits that are not reported. Left panes are made at their
 * first showing and after that only hidden. Window geometry and dialog folders are kept in the
 * state file unless keepState is false.
 */
#include "shell/MainFrame.h"

#include "library/ImportPlan.h"
#include "model/MediaKind.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"
#include "preview/PreviewInterfaces.h"
#include "shell/AboutDlg.h"
#include "shell/Autosave.h"
#include "shell/IniFile.h"
#include "shell/NavigatorDlg.h"
#include "shell/QtShellPrompt.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellCommands.h"
#include "shell/UpdateCheck.h"
#include "shell/UploadVideoWeb.h"

#include <QAction>
#include <QAudioDevice>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// Short enough that Undo, Redo and the unsaved mark catch up with timeline edits within a quarter
// second.
constexpr int kCommandStatePeriodMs = 250;
constexpr char kWindowSection[] = "window";
constexpr char kGeometryKey[] = "geometry";
// The smallest normal size at which every control of the panes shows.
constexpr QSize kSensibleSize{1024, 700};
// A first start's normal window takes this share of the screen's free area.
constexpr double kDefaultShare = 0.8;

bool AnySoundOutput()
{
    // Used only when the parts give no soundOutputAvailable function.
    return !QMediaDevices::audioOutputs().isEmpty();
}

}  // namespace

CMainFrame::CMainFrame(CShellParts parts, QWidget* parent) : QMainWindow(parent), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("mainFrame"));
    // A prompt from the parts is borrowed; otherwise the frame makes a Qt prompt and holds it in
    // m_ownPrompt for its own lifetime.
    if (m_parts.prompt) {
        m_prompt = m_parts.prompt;
    } else {
        m_ownPrompt = std::make_unique<CQtShellPrompt>(this);
        m_prompt = m_ownPrompt.get();
    }
    std::string recentPath =
        m_parts.recentFilePath.empty() ? CRecentFileManager::DefaultFilePath() : m_parts.recentFilePath;
    // Without keepState both paths are emptied, so CDialogFolders keeps folders in memory only,
    // and ShowAtLastPlace and SaveWindowState skip the geometry.
    if (!m_parts.keepState)
        recentPath.clear();
    m_stateFile = m_parts.stateFilePath.empty() ? ProgramFolder::WritableFile(ShellText::kStateFile)
                                                : m_parts.stateFilePath;
    if (!m_parts.keepState)
        m_stateFile.clear();
    // The folders are made before the project commands, which receive a pointer to them.
    m_folders = std::make_unique<CDialogFolders>(m_stateFile);
    m_project = std::make_unique<CProjectCommands>(*m_parts.surface, *m_prompt, recentPath);
    m_project->SetFolders(m_folders.get());
    m_project->SetCollection(m_parts.collectionStore);
    // Each project change rebuilds the recent-file entries and the caption.
    m_project->SetChangeListener([this] {
        RefreshRecentEntries();
        RefreshCaption();
    });
    if (m_parts.activeArea)
        m_parts.activeArea->SetListener(this);

    // Menus are built first, because BuildToolBar reuses their actions and RefreshRecentEntries
    // inserts its entries before the Quit action.
    BuildMenu();
    BuildToolBar();
    statusBar()->showMessage(QStringLiteral("Ready"));
    m_notice = new QLabel(statusBar());
    m_notice->setObjectName(QStringLiteral("statusNotice"));
    statusBar()->addPermanentWidget(m_notice);
    BuildPanes();
    RefreshRecentEntries();
    RefreshCaption();
    // Needs Undo and Redo already in m_actions, since UpdateCommandStates looks them up by id and
    // uses them directly.
    UpdateCommandStates();

    m_updateChecker = std::make_unique<CUpdateChecker>(UpdateSettings::Default(), this);
    const std::string recoveryPath = m_parts.recoveryFilePath.empty()
                                         ? ProgramFolder::WritableFile(AutosaveText::kFileName)
                                         : m_parts.recoveryFilePath;
    // Autosave is always made, because closeEvent and OfferRecovery use it, but it starts only
    // when state is kept.
    m_autosave = std::make_unique<CAutosave>(*m_parts.surface, *m_project, recoveryPath);
    if (m_parts.keepState)
        m_autosave->Start();

    connect(&m_commandStateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_commandStateTimer.start(kCommandStatePeriodMs);
    setAcceptDrops(true);  // project and media files dropped from the desktop

    const bool sound = m_parts.soundOutputAvailable ? m_parts.soundOutputAvailable() : AnySoundOutput();
    // The missing-sound notice goes to the status bar rather than a dialog.
    if (!sound)
        ShowStatusNotice(QString::fromStdU16String(ShellText::kNoSoundDevice));
}

CMainFrame::~CMainFrame()
{
    // Detaching the listener stops the active area from calling into a destroyed frame.
    if (m_parts.activeArea)
        m_parts.activeArea->SetListener(nullptr);
}

void CMainFrame::BuildMenu()
{
    std::vector<QMenu*> menus;
    for (const char* title : kMenuTitles)
        menus.push_back(menuBar()->addMenu(QString::fromUtf8(title)));
    // The first menu title is taken as the File menu, where the recent-file entries go.
    m_fileMenu = menus[0];
    for (const MenuCommand& command : kMenuCommands) {
        // command.menu indexes the menus in kMenuTitles order.
        QMenu* menu = menus[static_cast<std::size_t>(command.menu)];
        QAction* action = menu->addAction(QString::fromUtf8(command.text));
        action->setData(command.id);
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        // Stored by id so that BuildToolBar, UpdateCommandStates and Action can reach the same
        // action.
        m_actions[id] = action;
        // The menu text shows the key already, so the key is bound beside it.
        if (*command.shortcut) {
            // The shortcut belongs to the frame and fires the action's trigger, which reuses the
            // action's connection to Command.
            auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(command.shortcut)), this);
            connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        }
        if (command.separatorAfter)
            menu->addSeparator();
    }
    // Refreshing on each menu's opening keeps Undo and Redo correct between timer ticks.
    for (QMenu* menu : menus)
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    struct Button {
        int id;
        QStyle::StandardPixmap icon;
        const char* tip;
    };
    // Entries with a null tip become separators; their id and icon are never read.
    const Button buttons[] = {
        {CommandId::NewProject, QStyle::SP_FileIcon, "New Project"},
        {CommandId::OpenProject, QStyle::SP_DialogOpenButton, "Open Project"},
        {CommandId::SaveProject, QStyle::SP_DialogSaveButton, "Save Project"},
        {CommandId::SaveMovie, QStyle::SP_MediaPlay, "Save Movie File"},
        {0, QStyle::SP_CustomBase, nullptr},
        {CommandId::Undo, QStyle::SP_ArrowBack, "Undo"},
        {CommandId::Redo, QStyle::SP_ArrowForward, "Redo"},
        {0, QStyle::SP_CustomBase, nullptr},
        {CommandId::AboutToolbar, QStyle::SP_MessageBoxInformation, "About"},
    };
    for (const Button& button : buttons) {
        if (!button.tip) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* menuAction = Action(button.id);
        // When no menu command has the id, a toolbar-only action is made and registered in
        // m_actions, so Command and Action treat it like a menu action.
        if (menuAction) {
            // The toolbar shares the menu's action, so both follow one state.
            menuAction->setIcon(style()->standardIcon(button.icon));
            menuAction->setToolTip(QString::fromUtf8(button.tip));
            m_toolBar->addAction(menuAction);
        } else {
            QAction* action = m_toolBar->addAction(style()->standardIcon(button.icon), QString::fromUtf8(button.tip));
            action->setData(button.id);
            const int id = button.id;
            connect(action, &QAction::triggered, this, [this, id] { Command(id); });
            m_actions[id] = action;
        }
    }
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QWidget* CMainFrame::MakePane(const PaneFactory& factory, const QString& name, QWidget* parent)
{
    // A missing factory, or one that returns null, gives a centred label carrying the pane's name,
    // so every slot holds a widget.
    QWidget* pane = factory ? factory(parent) : nullptr;
    if (!pane) {
        auto* label = new QLabel(name, parent);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        pane = label;
    }
    pane->setParent(parent);
    // A name already set by the factory is kept; only unnamed panes take the slot name.
    if (pane->objectName().isEmpty())
        pane->setObjectName(name);
    return pane;
}

void CMainFrame::BuildPanes()
{
    m_rows = new QSplitter(Qt::Vertical, this);
    m_rows->setObjectName(QStringLiteral("rows"));
    // Neither splitter lets a dragged pane shrink to nothing.
    m_rows->setChildrenCollapsible(false);
    m_columns = new QSplitter(Qt::Horizontal, m_rows);
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->setChildrenCollapsible(false);

    m_upperLeft = new QWidget(m_columns);
    m_upperLeft->setObjectName(QStringLiteral("upperLeft"));
    auto* left = new QHBoxLayout(m_upperLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_navigator = new CNavigatorDlg(m_upperLeft);
    m_navigator->SetLinkHandler([this](const QString& id) { NavigatorLink(id); });
    left->addWidget(m_navigator);
    // The collection is made at once; the others at their first showing.
    m_leftPanes[LeftPane::Collection] = MakePane(m_parts.collection, QStringLiteral("collection"), m_upperLeft);
    left->addWidget(m_leftPanes[LeftPane::Collection], 1);
    m_columns->addWidget(m_upperLeft);

    m_previewPane = MakePane(m_parts.preview, QStringLiteral("preview"), m_columns);
    m_columns->addWidget(m_previewPane);
    m_rows->addWidget(m_columns);
    m_timelinePane = MakePane(m_parts.timeline, QStringLiteral("timeline"), m_rows);
    m_rows->addWidget(m_timelinePane);
    // When the splitter grows, only the timeline row takes the extra height, until
    // ApplySplitterRules sets both rows.
    m_rows->setStretchFactor(0, 0);
    m_rows->setStretchFactor(1, 1);
    // After the first drag, the row heights belong to the user and resizing no longer resets them.
    connect(m_rows, &QSplitter::splitterMoved, this, [this] { m_rowsMovedByUser = true; });
    setCentralWidget(m_rows);
    ShowLeftPane(LeftPane::Collection);
}

QWidget* CMainFrame::LeftPaneWidget(LeftPane pane) const
{
    const auto found = m_leftPanes.find(pane);
    return found == m_leftPanes.end() ? nullptr : found->second;
}

void CMainFrame::ShowLeftPane(LeftPane pane)
{
    if (!m_leftPanes.count(pane)) {
        // Indexed by the LeftPane value, so this list must stay in LeftPane's order.
        const std::pair<const PaneFactory*, const char*> made[] = {
            {&m_parts.collection, "collection"},
            {&m_parts.effectBrowser, "effectBrowser"},
            {&m_parts.transitionBrowser, "transitionBrowser"},
            {&m_parts.titlePlacement, "titlePlacement"},
            {&m_parts.titlesEditor, "titlesEditor"},
        };
        const auto& [factory, name] = made[static_cast<int>(pane)];
        QWidget* widget = MakePane(*factory, QString::fromLatin1(name), m_upperLeft);
        // Panes made later join the collection's layout with the same stretch.
        static_cast<QHBoxLayout*>(m_upperLeft->layout())->addWidget(widget, 1);
        m_leftPanes[pane] = widget;
    }
    m_leftPane = pane;
    // One made pane is visible at a time; the others are hidden, not destroyed.
    for (const auto& [which, widget] : m_leftPanes)
        widget->setVisible(which == pane);
    // The title pages cover the whole view, the task pane included.
    m_navigator->setVisible(pane != LeftPane::TitlePlacement && pane != LeftPane::TitlesEditor);
}

std::pair<int, int> CMainFrame::RowHeights(int clientHeight)
{
    // The lower row starts at max(350, H - 500), but the upper row's ideal
    // height, set afterwards, is what the layout keeps; the lower row takes
    // the rest.
    const int upper = std::max(0, clientHeight * 2 / 3 - 100);
    // A 900-pixel client gives 500 above and 400 below; a client under 150 pixels gives an upper
    // row of 0.
    return {upper, std::max(0, clientHeight - upper)};
}

std::pair<int, int> CMainFrame::ColumnWidths(int width)
{
    // The left column takes three quarters and at least 200: a width of 1000 gives 750 and 250,
    // 240 gives 200 and 40, and 150 gives 200 and 0.
    const int left = std::max(200, width - width / 4);
    return {left, std::max(0, width - left)};
}

void CMainFrame::ApplySplitterRules()
{
    if (!m_rows)
        return;
    if (!m_rowsMovedByUser) {
        // Row heights follow each resize only until the user drags; column widths are reset on
        // every resize.
        const auto [upper, lower] = RowHeights(m_rows->height());
        m_rows->setSizes({upper, lower});
    }
    const auto [left, right] = ColumnWidths(m_columns->width());
    m_columns->setSizes({left, right});
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplySplitterRules();
}

QAction* CMainFrame::Action(int id) const
{
    const auto found = m_actions.find(id);
    if (found != m_actions.end())
        return found->second;
    // Recent entries are not kept in m_actions, so they are found by the id stored in their data.
    for (QAction* action : m_recentActions)
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

void CMainFrame::UpdateCommandStates()
{
    IEditingSurface* surface = m_parts.surface;
    // Runs at the end of the constructor, on each timer tick, when a menu opens, and after every
    // command.
    m_actions[CommandId::Undo]->setEnabled(surface && surface->UndoCount() != 0);
    m_actions[CommandId::Redo]->setEnabled(surface && surface->RedoCount() != 0);
    // The timeline tells nobody of its edits: the unsaved mark follows here.
    RefreshCaption();
}

void CMainFrame::Command(int id)
{
    switch (id) {
    case CommandId::NewProject: m_project->NewProject(); break;
    case CommandId::OpenProject: m_project->OpenProject(); break;
    case CommandId::SaveProject: m_project->SaveProject(); break;
    case CommandId::SaveProjectAs: m_project->SaveProjectAs(); break;
    case CommandId::SaveMovie: SaveMovieFile(); break;
    case CommandId::ImportVideo: Import(MediaKind::Video); break;
    case CommandId::ImportImage: Import(MediaKind::Picture); break;
    case CommandId::ImportAudio: Import(MediaKind::Audio); break;
    case CommandId::Quit: close(); break;
    case CommandId::Undo:
        // Undo and Redo do nothing when the surface has no step, whatever the action's enabled
        // state.
        if (m_parts.surface->UndoCount() != 0)
            m_parts.surface->UndoStep();
        break;
    case CommandId::Redo:
        if (m_parts.surface->RedoCount() != 0)
            m_parts.surface->RedoStep();
        break;
    // The menu items for titles, effects and transitions go through the same path as the
    // navigator's links.
    case CommandId::TitlesAndCredits: NavigatorLink(QLatin1String(NavigatorLink::MakeTitles)); break;
    case CommandId::VideoEffects: NavigatorLink(QLatin1String(NavigatorLink::ShowEffects)); break;
    case CommandId::VideoTransitions: NavigatorLink(QLatin1String(NavigatorLink::ShowTransitions)); break;
    case CommandId::UserDocument: OpenUrl(QUrl::fromLocalFile(UserManualPath())); break;
    case CommandId::CheckForUpdates: CheckForUpdates(); break;
    case CommandId::AboutSoft:
    case CommandId::AboutToolbar: ShowAbout(); break;
    default:
        // Ids in the recent range go to OpenRecent; any other unknown id does nothing.
        if (id >= CommandId::FirstRecent && id <= CommandId::LastRecent)
            m_project->OpenRecent(id);
        break;
    }
    // Every command ends with a state refresh, so menu and toolbar reflect its result at once.
    UpdateCommandStates();
}

void CMainFrame::NavigatorLink(const QString& elementId)
{
    using namespace NavigatorLink;
    const std::string id = elementId.toStdString();
    // Matching is exact; an id that matches none of these does nothing.
    if (id == ImportVideo)
        Import(MediaKind::Video);
    else if (id == ImportImage)
        Import(MediaKind::Picture);
    else if (id == ImportAudio)
        Import(MediaKind::Audio);
    else if (id == ShowCollection)
        ShowLeftPane(LeftPane::Collection);
    else if (id == ShowEffects)
        ShowLeftPane(LeftPane::Effects);
    else if (id == ShowTransitions)
        ShowLeftPane(LeftPane::Transitions);
    else if (id == MakeTitles)
        ShowLeftPane(LeftPane::TitlePlacement);
    else if (id == SaveToComputer)
        SaveMovieFile();
    else if (id == UploadToWeb)
        OpenUploadDialog();
}

void CMainFrame::Import(int kind)
{
    const FileDialogKind dialog = CDialogFolders::ForMediaKind(kind);
    // Several files may be chosen, and the dialog starts in the kind's folder; an empty result
    // means the dialog was cancelled.
    const std::vector<std::string> paths =
        m_prompt->OpenFileNames(ImportPlan::FilterText(kind), true, m_folders->StartFolder(dialog));
    if (paths.empty())
        return;
    // Only the first chosen file's folder is remembered for the kind.
    m_folders->RememberFile(dialog, paths.front());
    // The active area is switched to item mode quietly before the frame updates its own mode and
    // the player.
    if (m_parts.activeArea)
        m_parts.activeArea->SetQuietly(PlayerMode::Item);
    SetActiveArea(PlayerMode::Item);
    if (m_parts.importMedia)
        m_parts.importMedia(paths, kind);
    if (m_leftPane != LeftPane::Collection)
        ShowLeftPane(LeftPane::Collection);
}

void CMainFrame::SetActiveArea(int playerMode)
{
    // The shared mode names no item: the pane that showed one says its kind.
    std::optional<int> kind;
    // Only item mode asks the previewed item's kind; other modes pass none.
    if (playerMode == PlayerMode::Item && m_parts.previewedItemKind)
        kind = m_parts.previewedItemKind();
    SetActiveArea(playerMode, kind);
}

void CMainFrame::SetActiveArea(int playerMode, std::optional<int> itemKind)
{
    if (playerMode != m_activeArea) {
        m_activeArea = playerMode;
        // The timeline is repainted only when the mode actually changes; the player's caption is
        // redrawn every time.
        if (m_timelinePane)
            m_timelinePane->update();
    }
    if (IPreview* player = m_parts.player) {
        player->RedrawCaption();
        // At Start, seeking is off; in item mode, only video or audio items can seek, so a picture
        // or an unknown kind cannot; every other mode seeks.
        bool seeking = playerMode != PlayerMode::Item && playerMode != PlayerMode::Start;
        if (playerMode == PlayerMode::Item)
            seeking = itemKind && (*itemKind == MediaKind::Video || *itemKind == MediaKind::Audio);
        player->EnableSeeking(seeking);
    }
}

void CMainFrame::OpenTitleEditor(CMediaPart* title)
{
    // The editor pane is shown, and made if needed, before editTitle runs.
    ShowLeftPane(LeftPane::TitlesEditor);
    if (m_parts.editTitle)
        m_parts.editTitle(title);
}

void CMainFrame::TitlePlacementChosen(int placement)
{
    ShowLeftPane(LeftPane::TitlesEditor);
    if (m_parts.startTitle)
        m_parts.startTitle(placement);
}

void CMainFrame::TitlePagesDone()
{
    ShowLeftPane(LeftPane::Collection);
}

void CMainFrame::OpenFromOutside(const QString& path)
{
    // The window comes forward even when no path is given or the wizard is open.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Not while the wizard produces the timeline's movie: it comes forward.
    if (m_wizard && m_wizard->isVisible()) {
        m_wizard->raise();
        return;
    }
    // An empty path only brings the window forward.
    if (!path.isEmpty())
        m_project->OpenProjectPath(PathFromQString(path));
}

void CMainFrame::RefreshRecentEntries()
{
    // The old entries are removed and deleted, then rebuilt from the recent-file manager.
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    QAction* quit = m_actions[CommandId::Quit];
    CRecentFileManager& recent = m_project->Recent();
    for (int i = 0; i < recent.Count(); ++i) {
        // An entry reads its number from 1, a space, then the path, such as "1 /home/me/a.oxvan".
        const QString text = QStringLiteral("%1 %2").arg(i + 1).arg(QString::fromStdString(recent.PathAt(i)));
        auto* action = new QAction(text, m_fileMenu);
        const int id = CRecentFileManager::kFirstCommandId + i;
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        // Inserting before Quit puts the entries at the end of the File menu, just above Quit.
        m_fileMenu->insertAction(quit, action);
        m_recentActions.push_back(action);
    }
}

void CMainFrame::RefreshCaption()
{
    const QString caption = ToQString(m_project->Caption());
    // The title is set only when it changed, since this runs on every 250 ms tick.
    if (caption != windowTitle())
        setWindowTitle(caption);
}

void CMainFrame::CollectionChanged()
{
    m_project->CollectionChanged();
}

QRect CMainFrame::DefaultNormalGeometry(const QRect& available)
{
    // A 1920×1040 free area gives 1536×832; a 1000×700 area grows to 1024×700, then is bounded
    // back to 1000×700.
    QSize size(static_cast<int>(available.width() * kDefaultShare), static_cast<int>(available.height() * kDefaultShare));
    size = size.expandedTo(kSensibleSize).boundedTo(available.size());
    QRect place(QPoint(0, 0), size);
    place.moveCenter(available.center());
    return place;
}

void CMainFrame::ShowAtLastPlace()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The default place is set first, so it stays the normal geometry when nothing is saved or
    // restoring fails.
    if (screen)
        setGeometry(DefaultNormalGeometry(screen->availableGeometry()));
    if (!m_stateFile.empty()) {
        const std::string saved = CIniFile::Read(m_stateFile, kWindowSection, kGeometryKey, "");
        // Qt keeps the normal place and the maximized state, and brings a
        // place on a screen that is gone back onto one that is there.
        if (!saved.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)))) {
            show();
            return;
        }
    }
    // A first start, a missing state file or a failed restore shows the window maximized over the
    // default normal place.
    showMaximized();
}

void CMainFrame::SaveWindowState()
{
    if (m_stateFile.empty())
        return;
    // The geometry bytes are stored as base64 so they fit on one INI line.
    CIniFile::Write(m_stateFile, kWindowSection, kGeometryKey, saveGeometry().toBase64().toStdString());
}

QString CMainFrame::UserManualPath()
{
    return QString::fromStdString(ProgramFolder::DataFile(ShellText::kManualFile));
}

void CMainFrame::ShowStatusNotice(const QString& text)
{
    // Each distinct text is shown once in the frame's life; a repeat is ignored even after a
    // different notice has replaced it.
    if (text.isEmpty() || m_noticesSaid.contains(text))
        return;
    m_noticesSaid << text;
    m_notice->setText(text);
    m_notice->setToolTip(text);
}

void CMainFrame::SaveMovieFile()
{
    // A timeline with no video items gets a message instead of the wizard.
    if (!m_parts.surface->HasVideoItems()) {
        m_prompt->ShowMessage(ShellText::kCaption, ShellText::kNoMovieResources);
        return;
    }
    // While m_wizard is set, a second request does nothing.
    if (m_wizard)
        return;
    SaveFilmSetup setup;
    setup.projectPath = m_project->ProjectPath();
    // The movie goes where the last one went; a movie made remembers its folder.
    setup.folders = m_folders.get();
    m_wizard = new CSaveFilmDlg(*m_parts.surface, *m_prompt, [this](const QUrl& url) { OpenUrl(url); }, setup, this);
    m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once; the dialog deletes itself on
    // close.
    m_wizard->open();
}

void CMainFrame::ShowAbout()
{
    if (m_about)
        return;
    m_about = new CAboutDlg(this);
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    m_about->open();
}

void CMainFrame::OpenUploadDialog()
{
    if (m_upload)
        return;
    m_upload = new CUploadVideoWeb(*m_prompt, [this](const QUrl& url) { OpenUrl(url); }, this);
    m_upload->setAttribute(Qt::WA_DeleteOnClose);
    m_upload->open();
}

void CMainFrame::CheckForUpdates()
{
    // With no update source configured, a message names the ini setting and no check starts.
    if (m_updateChecker->Settings().SourceUrl().empty()) {
        m_prompt->ShowMessage(ShellText::kCaption,
                              u"No update source is configured: set \"updateurl\" in the [config] section of "
                              u"oxvplus.ini to the address of the update description.");
        return;
    }
    m_updateChecker->Start();
}

bool CMainFrame::OpenUrl(const QUrl& url)
{
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // A missing local file gets its own message before the desktop is asked to open it.
    if (url.isLocalFile() && !QFileInfo::exists(what)) {
        m_prompt->ShowMessage(ShellText::kCaption,
                              (QStringLiteral("The file cannot be found:\n") + what).toStdU16String());
        return false;
    }
    // An openUrl function in the parts takes the place of the desktop service.
    const bool opened = m_parts.openUrl ? m_parts.openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened)
        m_prompt->ShowMessage(ShellText::kCaption,
                              (QStringLiteral("The desktop has no program to open this, so it could not be "
                                              "shown:\n") +
                               what + QStringLiteral("\nOpen it with a program of your choice."))
                                  .toStdU16String());
    return opened;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A refused close keeps the window, the recovery file and the saved geometry as they were.
    if (!m_project->ConfirmClose()) {
        event->ignore();
        return;
    }
    // After an accepted close the recovery file is removed, then the geometry is saved.
    m_autosave->Remove();
    SaveWindowState();
    event->accept();
}

bool CMainFrame::OfferRecovery()
{
    return m_autosave->OfferRestore(*m_prompt);
}

QString CMainFrame::DroppedProject(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // The first local URL with the project extension wins; the other files are then ignored by
    // dropEvent.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(ShellText::ProjectExtension)))
            return url.toLocalFile();
    return {};
}

std::vector<std::string> CMainFrame::DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying at least one local file are accepted.
    if (!DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString project = DroppedProject(event->mimeData());
    const std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the unsaved-work question may need a loop.
    if (!project.isEmpty()) {
        // Queued, so the project opens after the drop handler returns.
        QMetaObject::invokeMethod(this, [this, project] { OpenFromOutside(project); }, Qt::QueuedConnection);
        return;
    }
    // Media anywhere on the window go to the collection, as on the collection
    // itself: each file as its extension says.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            // Kind 0 passes the choice of kind to the import, file by file.
            if (m_parts.importMedia)
                m_parts.importMedia(files, 0);
            if (m_leftPane != LeftPane::Collection)
                ShowLeftPane(LeftPane::Collection);
        },
        Qt::QueuedConnection);
}
