#include "shell/ShellApplication.h"

#include "editing/CreateHeadTail.h"
#include "editing/DownView.h"
#include "editing/HeadAskDlg.h"
#include "editing/ModifyVideoEffectDialog.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "editing/VideoEffectDialog.h"
#include "editing/VideoPassDialog.h"
#include "model/SubTitleMediaPart.h"
#include "shell/QtShellPrompt.h"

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
    IPreview* preview = nullptr;  // the preview pane is not built in yet
    surface.Editor().SetPrompt(prompt);

    CShellParts parts;
    parts.surface = &surface;
    parts.player = preview;
    parts.activeArea = &m_activeArea;
    parts.prompt = prompt;
    parts.keepState = keepState;
    parts.timeline = [this](QWidget*) { return m_down; };
    parts.effectBrowser = [this, preview, &surface](QWidget* parent) {
        return new CVideoEffectDialog(preview, &m_activeArea, &surface, parent);
    };
    parts.transitionBrowser = [this, preview, &surface](QWidget* parent) {
        return new CVideoPassDialog(preview, &m_activeArea, &surface, parent);
    };
    parts.titlePlacement = [this](QWidget* parent) {
        auto* page = new CHeadAskDlg(parent);
        QObject::connect(page, &CHeadAskDlg::placementChosen, m_window.get(),
                         [this](int placement) { m_window->TitlePlacementChosen(placement); });
        QObject::connect(page, &CHeadAskDlg::cancelled, m_window.get(), [this] { m_window->TitlePagesDone(); });
        return page;
    };
    parts.titlesEditor = [this, preview, &surface](QWidget* parent) {
        m_titlesEditor = new CCreateHeadTail(&surface, preview, &m_activeArea, nullptr, parent);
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
    surface.Editor().SetTitleEditorOpener(m_window.get());
    surface.Editor().SetEffectListEditor(new CModifyVideoEffectDialog(m_window.get()));
    if (m_ownPrompt)
        m_ownPrompt->SetOwner(m_window.get());
}

CShellApplication::~CShellApplication()
{
    m_window.reset();
}

CTimeLiningEditEffectDialog& CShellApplication::Surface()
{
    return m_down->TimeLine().Surface();
}
