/*
 * Builds the task pane as a fixed HTML page in a text browser. Each link's href is a fragment
 * holding its element id. A click is caught through anchorClicked instead of being followed, and
 * the id goes to whatever handler the owner set.
 */
#include "shell/NavigatorDlg.h"

#include <QUrl>

namespace {

QString Link(const char* id, const char* text)
{
    // Each link carries its id three times: as id and name, and as href "#id" so the clicked URL's
    // fragment gives the id back; for example, Link("X", "Go") makes a link to "#X" reading Go.
    return QStringLiteral("<p class=\"link\"><a id=\"%1\" name=\"%1\" href=\"#%1\">%2</a></p>\n")
        .arg(QLatin1String(id), QString::fromUtf8(text));
}

}  // namespace

CNavigatorDlg::CNavigatorDlg(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("navigator"));
    // The browser must not act on links itself; the anchorClicked connection below handles every
    // click instead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHtml(PageHtml());
    setFixedWidth(190);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { ActivateLink(url.fragment()); });
}

QString CNavigatorDlg::PageHtml()
{
    using namespace NavigatorLink;
    QString page = QStringLiteral(
        "<html><head><style>"
        "body { background: #eef3fa; }"
        "h3 { color: #1d3f73; margin-top: 14px; margin-bottom: 4px; }"
        "p.link { margin-left: 14px; margin-top: 3px; margin-bottom: 3px; }"
        "a { color: #0b5cad; text-decoration: none; }"
        "</style></head><body>\n");
    page += QStringLiteral("<h3>1.Import collections</h3>\n");
    page += Link(ImportVideo, "Import video");
    page += Link(ImportImage, "Import image");
    page += Link(ImportAudio, "Import audio/music");
    page += Link(ShowCollection, "Show collections");
    page += QStringLiteral("<h3>2.Edit movie</h3>\n");
    page += Link(ShowEffects, "View video effects");
    page += Link(ShowTransitions, "View video transitions");
    page += Link(MakeTitles, "Make titles and credits");
    page += QStringLiteral("<h3>3.Finish movie</h3>\n");
    page += Link(SaveToComputer, "Save to my computer");
    // The upload link stays out of the page until the dialog is wanted.
    page += QStringLiteral("<!--") + Link(UploadToWeb, "Upload to video web sites") + QStringLiteral("-->\n");
    page += QStringLiteral("</body></html>\n");
    return page;
}

// Until a handler has been set, a click on any link does nothing.
void CNavigatorDlg::ActivateLink(const QString& elementId)
{
    if (m_handler)
        m_handler(elementId);
}
