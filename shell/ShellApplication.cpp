#include "shell/ShellApplication.h"

#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "editing/VideoEffectDialog.h"
#include "editing/VideoPassDialog.h"
#include "model/SubTitleMediaPart.h"
#include "shell/QtShellPrompt.h"
#include "shell/StandInSurface.h"

CShellApplication::CShellApplication(IShellPrompt* prompt, bool keepState)
{
    if (!prompt) {
        m_ownPrompt = std::make_unique<CQtShellPrompt>();
        prompt = m_ownPrompt.get();
    }
    m_surface = std::make_unique<CStandInSurface>(prompt);

    // Panes not built yet stay placeholders; the others are made here (the
    // title pages at their first showing, when the window exists).
    IPreview* preview = nullptr;
    ITimelineDropTarget* dropTarget = nullptr;
    ITitleTarget* titleTarget = m_surface.get();

    CShellParts parts;
    parts.surface = m_surface.get();
    parts.player = preview;
    parts.activeArea = &m_activeArea;
    parts.prompt = prompt;
    parts.keepState = keepState;
    parts.effectBrowser = [this, preview, dropTarget](QWidget* parent) {
        return new CVideoEffectDialog(preview, &m_activeArea, dropTarget, parent);
    };
    parts.transitionBrowser = [this, preview, dropTarget](QWidget* parent) {
        return new CVideoPassDialog(preview, &m_activeArea, dropTarget, parent);
    };
    parts.titlePlacement = [this](QWidget* parent) {
        auto* page = new CHeadAskDlg(parent);
        QObject::connect(page, &CHeadAskDlg::placementChosen, m_window.get(),
                         [this](int placement) { m_window->TitlePlacementChosen(placement); });
        QObject::connect(page, &CHeadAskDlg::cancelled, m_window.get(), [this] { m_window->TitlePagesDone(); });
        return page;
    };
    parts.titlesEditor = [this, preview, titleTarget](QWidget* parent) {
        m_titlesEditor = new CCreateHeadTail(titleTarget, preview, &m_activeArea, nullptr, parent);
        QObject::connect(m_titlesEditor, &CCreateHeadTail::finished, m_window.get(),
                         [this] { m_window->TitlePagesDone(); });
        return m_titlesEditor;
    };
    parts.startTitle = [this](int placement) {
        if (m_titlesEditor)
            m_titlesEditor->OpenTitleEditor(placement);
    };
    parts.editTitle = [this](CMediaPart* title) {
        auto* subtitle = dynamic_cast<CSubTitleMediaPart*>(title);
        if (!m_titlesEditor || !subtitle)
            return;
        m_titlesEditor->OpenTitleEditor(subtitle->Attributes().placement);
        m_titlesEditor->EditTitle(subtitle->Attributes(), title);
    };
    m_window = std::make_unique<CMainFrame>(std::move(parts));
    if (m_ownPrompt)
        m_ownPrompt->SetOwner(m_window.get());
}

CShellApplication::~CShellApplication()
{
    // The window goes first: its panes hold the surface and the active area.
    m_window.reset();
}

IEditingSurface& CShellApplication::Surface()
{
    return *m_surface;
}
