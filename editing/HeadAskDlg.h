#pragma once
// The title placement page: "where do you want to add a title or credit?"
// with a link for each of the five placements and one to cancel. Each link
// carries its element id; the page stores the chosen placement and tells the
// main window, which hides the page and opens the titles editor (or, on
// cancel, shows the task pane and the media collection again).
#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

class CHeadAskDlg : public QWidget {
    Q_OBJECT
public:
    // What an element id asks for: a placement 1-5, kCancel, or kNothing.
    static constexpr int kCancel = 0;
    static constexpr int kNothing = -1;
    static int ActionOf(const QString& elementId);
    // The page, each link's href being "#" followed by its element id.
    static QString PageHtml();

    explicit CHeadAskDlg(QWidget* parent = nullptr);

    // Runs the action bound to an element id.
    void Activate(const QString& elementId);
    int Placement() const { return m_placement; }
    QTextBrowser* Browser() const { return m_browser; }

signals:
    void placementChosen(int placement);
    void cancelled();

private:
    void LinkClicked(const QUrl& link);

    QTextBrowser* m_browser;
    int m_placement = 0;
};
