/*
 * Builds the upper-left title placement page and titles editor, wires their signals to the given
 * callbacks, and forwards Start and Edit to the editor. Both do nothing until MakeEditor has run,
 * because they go through the editor pointer it stores.
 */
#include "shell/TitlePanes.h"

#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "model/SubTitleMediaPart.h"

CTitlePanes::CTitlePanes(ITitleTarget& target, IPreview* preview, CActiveArea& activeArea)
    : m_target(target), m_preview(preview), m_activeArea(activeArea)
{
}

QWidget* CTitlePanes::MakePlacementPage(QWidget* parent, std::function<void(int)> chosen,
                                        std::function<void()> cancelled)
{
    auto* page = new CHeadAskDlg(parent);
    // The page is the context of each connection, so the callbacks are dropped along with the
    // page.
    QObject::connect(page, &CHeadAskDlg::placementChosen, page, std::move(chosen));
    QObject::connect(page, &CHeadAskDlg::cancelled, page, std::move(cancelled));
    return page;
}

QWidget* CTitlePanes::MakeEditor(QWidget* parent, std::function<void()> finished)
{
    m_editor = new CCreateHeadTail(&m_target, m_preview, &m_activeArea, nullptr, parent);
    QObject::connect(m_editor, &CCreateHeadTail::finished, m_editor, std::move(finished));
    return m_editor;
}

ITitlePreviewSource* CTitlePanes::PreviewSource() const
{
    return m_editor;
}

void CTitlePanes::Start(int placement)
{
    if (m_editor)
        m_editor->OpenTitleEditor(placement);
}

void CTitlePanes::Edit(CMediaPart* title)
{
    // A missing editor or a part that is not a subtitle is ignored; otherwise the editor opens at
    // the title's own placement before its attributes are loaded.
    auto* subtitle = dynamic_cast<CSubTitleMediaPart*>(title);
    if (!m_editor || !subtitle)
        return;
    m_editor->OpenTitleEditor(subtitle->Attributes().placement);
    m_editor->EditTitle(subtitle->Attributes(), title);
}
