#include "shell/ShellApplication.h"

#include "editing/DownView.h"
#include "editing/ModifyVideoEffectDialog.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "editing/VideoEffectDialog.h"
#include "editing/VideoPassDialog.h"
#include "library/DialogEffect.h"
#include "preview/AudioSink.h"
#include "preview/PlayDialog.h"
#include "shell/QtShellPrompt.h"
#include "shell/TitlePanes.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The timeline window's "Vertical rotate Frame " turns the preview's picture.
class PreviewFlip : public IPreviewFlip {
public:
    explicit PreviewFlip(CPlayDialog& play) : m_play(play) {}
    void ToggleFlip() override { m_play.ToggleFlip(); }

private:
    CPlayDialog& m_play;
};

}  // namespace

bool CLastInputWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
        if (auto* widget = qobject_cast<QWidget*>(watched))
            m_widget = widget;
    return false;
}

CShellApplication::CShellApplication(IShellPrompt* prompt, bool keepState)
{
    if (!prompt) {
        m_ownPrompt = std::make_unique<CQtShellPrompt>();
        prompt = m_ownPrompt.get();
    }
    // Panes that exist before the window (it holds interfaces to them) are
    // made here and handed over; the title pages are made at their first
    // showing, when the window exists.
    m_down = new CDownView(m_activeArea);
    CTimeLiningEditEffectDialog& surface = m_down->TimeLine().Surface();
    m_play = new CPlayDialog(m_activeArea);
    IPreview* preview = m_play;
    m_play->SetTimelineHost(&m_down->TimeLine());
    m_down->TimeLine().SetPreview(m_play);
    m_flip = std::make_unique<PreviewFlip>(*m_play);
    m_down->TimeLine().SetFlip(m_flip.get());
    surface.Editor().SetPrompt(prompt);
    m_collection = new CDialogEffect(m_play, &m_activeArea, prompt);
    m_collection->SetDropTarget(&surface);
    surface.Editor().SetCollectionStore(m_collection);

    CShellParts parts;
    parts.surface = &surface;
    parts.player = preview;
    parts.activeArea = &m_activeArea;
    parts.collectionStore = m_collection;
    parts.prompt = prompt;
    parts.keepState = keepState;
    parts.timeline = [this](QWidget*) { return m_down; };
    parts.preview = [this](QWidget*) { return m_play; };
    parts.collection = [this](QWidget*) { return m_collection; };
    m_lastInput = std::make_unique<CLastInputWidget>();
    QCoreApplication::instance()->installEventFilter(m_lastInput.get());
    parts.previewedItemKind = [this]() -> std::optional<int> {
        // The collection tells the active area while it handles the click or
        // key that chose its entry; a browser's entry was chosen elsewhere.
        QWidget* input = m_lastInput->Widget();
        const int row = m_collection->List()->currentRow();
        if (!input || !m_collection->isAncestorOf(input) || row < 0 ||
            row >= static_cast<int>(m_collection->Items().size()))
            return std::nullopt;
        return m_collection->Items()[static_cast<std::size_t>(row)].kind;
    };
    parts.importMedia = [this](const std::vector<std::string>& paths, int kind) {
        m_collection->ImportFiles(paths, kind);
    };
    parts.effectBrowser = [this, preview, &surface](QWidget* parent) {
        return new CVideoEffectDialog(preview, &m_activeArea, &surface, parent);
    };
    parts.transitionBrowser = [this, preview, &surface](QWidget* parent) {
        return new CVideoPassDialog(preview, &m_activeArea, &surface, parent);
    };
    m_titles = std::make_unique<CTitlePanes>(surface, preview, m_activeArea);
    parts.titlePlacement = [this](QWidget* parent) {
        return m_titles->MakePlacementPage(
            parent, [this](int placement) { m_window->TitlePlacementChosen(placement); },
            [this] { m_window->TitlePagesDone(); });
    };
    parts.titlesEditor = [this](QWidget* parent) {
        QWidget* editor = m_titles->MakeEditor(parent, [this] { m_window->TitlePagesDone(); });
        m_play->SetTitlePreviewSource(m_titles->PreviewSource());
        return editor;
    };
    parts.startTitle = [this](int placement) { m_titles->Start(placement); };
    parts.editTitle = [this](CMediaPart* title) { m_titles->Edit(title); };
    m_window = std::make_unique<CMainFrame>(std::move(parts));
    m_collection->SetChangeListener([this] { m_window->CollectionChanged(); });
    // The preview's sound has nowhere to go: said once, in the status bar,
    // by the same notice the window gives when it finds no device at start.
    SetNoSoundNotice([window = m_window.get()] {
        QMetaObject::invokeMethod(
            window, [window] { window->ShowStatusNotice(QString::fromStdU16String(ShellText::kNoSoundDevice)); },
            Qt::QueuedConnection);
    });
    surface.Editor().SetTitleEditorOpener(m_window.get());
    surface.Editor().SetEffectListEditor(new CModifyVideoEffectDialog(m_window.get()));
    if (m_ownPrompt)
        m_ownPrompt->SetOwner(m_window.get());
}

CShellApplication::~CShellApplication()
{
    SetNoSoundNotice({});
    QCoreApplication::instance()->removeEventFilter(m_lastInput.get());
    // Before the panes go (in the window's order of children): nothing may
    // still import or play, and no pane may call one already gone.
    m_collection->CancelImport();
    m_collection->SetChangeListener(nullptr);
    m_play->StopTimeline();
    m_play->SetTitlePreviewSource(nullptr);
    m_play->SetTimelineHost(nullptr);
    m_collection->SetDropTarget(nullptr);
    m_down->TimeLine().SetPreview(nullptr);
    m_down->TimeLine().SetFlip(nullptr);
    Surface().Editor().SetTitleEditorOpener(nullptr);
    Surface().Editor().SetEffectListEditor(nullptr);
    m_window.reset();
}

CTimeLiningEditEffectDialog& CShellApplication::Surface()
{
    return m_down->TimeLine().Surface();
}

IPreview& CShellApplication::Preview()
{
    return *m_play;
}
