#pragma once
// The task pane: a page with three headings and links; each link carries its
// element id, and choosing a link hands that id to the main window.
#include <QString>
#include <QTextBrowser>

#include <functional>

namespace NavigatorLink {
inline constexpr char ImportVideo[] = "ID_GETVIDEOFROMFILE";
inline constexpr char ImportImage[] = "ID_GETIMAGEFROMFILE";
inline constexpr char ImportAudio[] = "ID_GETAUDIOFROMFILE";
inline constexpr char ShowCollection[] = "ID_SHOWMYRESOURCE";
inline constexpr char ShowEffects[] = "ID_SHOWVIDEOEFFECT";
inline constexpr char ShowTransitions[] = "ID_SHOWCONVERTEFFECT";
inline constexpr char MakeTitles[] = "ID_MAKEHEADTAIL";
inline constexpr char SaveToComputer[] = "ID_SAVECOMPUTER";
inline constexpr char UploadToWeb[] = "ID_UPLOADWEB";
}  // namespace NavigatorLink

class CNavigatorDlg : public QTextBrowser {
    Q_OBJECT
public:
    explicit CNavigatorDlg(QWidget* parent = nullptr);

    // The page shown (the upload link stays inside a comment).
    static QString PageHtml();
    // Called with the element id of every link chosen.
    void SetLinkHandler(std::function<void(const QString& elementId)> handler) { m_handler = std::move(handler); }
    // What a click on the link with that id does.
    void ActivateLink(const QString& elementId);

private:
    std::function<void(const QString&)> m_handler;
};
