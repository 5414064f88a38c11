/*
 * Builds a page of placement links from one table and turns a clicked link back into an action
 * through the same table. Each link's href is "#" plus its element id. LinkClicked takes the URL
 * fragment as the id, and Activate looks it up and emits placementChosen for 1 to 5 or cancelled
 * for the cancel link.
 */
#include "editing/HeadAskDlg.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct PlacementLink {
    const char* elementId;
    const char* linkText;
    const char* plainText;
    int action;
};

const PlacementLink kLinks[] = {
    {"A1", "add title at the beginning", " of the movie", 1},
    {"A2", "add title before the selected clip", " in the timeline", 2},
    {"A3", "add title on the selected clip", " in the timeline", 3},
    {"A4", "add title after the selected clip", " in the timeline", 4},
    {"A5", "add credits at the end", " of the movie", 5},
    {"ID_CANCEL", "cancel", "", CHeadAskDlg::kCancel},
};

}  // namespace

int CHeadAskDlg::ActionOf(const QString& elementId)
{
    // A linear search of the table's entries; the first matching id wins.
    for (const PlacementLink& link : kLinks)
        if (elementId == QLatin1String(link.elementId))
            return link.action;
    // "ID_GETIMAGEFROMFILE", "ButtonOK", "ButtonCancel" and anything else:
    // bound or not, they do nothing on this page.
    return kNothing;
}

QString CHeadAskDlg::PageHtml()
{
    QString html = QStringLiteral(
        "<html><body style=\"background-color:#ffffff;\">"
        "<p style=\"font-size:15px; font-weight:bold;\">where do you want to add a title or credit?</p>");
    for (const PlacementLink& link : kLinks) {
        // The link and trailing texts are HTML-escaped, while the element id is inserted unescaped
        // into both the id and the href.
        html += QStringLiteral("<p style=\"font-size:12px;\"><a id=\"%1\" href=\"#%1\">%2</a>%3</p>")
                    .arg(QLatin1String(link.elementId), QString::fromUtf8(link.linkText).toHtmlEscaped(),
                         QString::fromUtf8(link.plainText).toHtmlEscaped());
    }
    html += QStringLiteral("</body></html>");
    return html;
}

CHeadAskDlg::CHeadAskDlg(QWidget* parent) : QWidget(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("CHeadAskDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // The page acts on its links itself; it never navigates.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setHtml(PageHtml());
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHeadAskDlg::LinkClicked);
}

void CHeadAskDlg::LinkClicked(const QUrl& link)
{
    Activate(link.fragment());
}

void CHeadAskDlg::Activate(const QString& elementId)
{
    const int action = ActionOf(elementId);
    if (action == kNothing)
        return;
    if (action == kCancel) {
        // Cancel leaves m_placement as it was, which is 0 until a placement has been chosen.
        emit cancelled();
        return;
    }
    m_placement = action;
    emit placementChosen(action);
}
