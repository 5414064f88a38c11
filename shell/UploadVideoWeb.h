#pragma once
// "upload to video web sites": the user ticks sites and the program opens
// each one's upload page in the default browser, in the list's order. It
// uploads nothing itself.
#include "shell/ShellPrompt.h"

#include <QDialog>
#include <QUrl>

#include <array>
#include <functional>

class QCheckBox;

struct UploadSite {
    int id;            // the check box
    const char* host;  // shown on the box
    const char* page;  // opened
};

// In the order the pages are opened.
inline constexpr std::array<UploadSite, 5> kUploadSites{{
    {1035, "www.youtube.com", "https://www.youtube.com/upload"},
    {1037, "vimeo.com", "https://vimeo.com/upload"},
    {1038, "www.dailymotion.com", "https://www.dailymotion.com/upload"},
    {1036, "rumble.com", "https://rumble.com/upload.php"},
    {1039, "www.bilibili.com", "https://member.bilibili.com/platform/upload/video/frame"},
}};

class CUploadVideoWeb : public QDialog {
    Q_OBJECT
public:
    CUploadVideoWeb(IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    QCheckBox* SiteBox(int id) const;
    // "upload": opens the ticked sites' pages (or asks for one).
    void Upload();

private:
    IShellPrompt& m_prompt;
    std::function<void(const QUrl&)> m_openUrl;
    std::array<QCheckBox*, kUploadSites.size()> m_boxes{};
};
