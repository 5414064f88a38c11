#pragma once
// What the preview shows, and so which pane is active: the "active area" the
// main window, the preview and the editing windows share. One object holds it
// and is handed to every window that reads or changes it; whoever changes it
// tells the main window through IActiveAreaListener.
#include <cstdint>
#include <string>

namespace PlayerMode {
constexpr int Start = 4;     // nothing yet: the logo picture
constexpr int Item = 2;      // a collection item, an effect or a transition preview
constexpr int Timeline = 3;  // the whole timeline
constexpr int Title = 5;     // a title or credit being edited
}  // namespace PlayerMode

class IActiveAreaListener {
public:
    virtual ~IActiveAreaListener() = default;
    // The main window's SetActiveArea: redraws the preview's caption and
    // enables or disables seeking for the new mode.
    virtual void SetActiveArea(int playerMode) = 0;
    // A notice for the main window's status bar (UTF-8), e.g. that the
    // preview's sound cannot be played; each text is shown once.
    virtual void ShowStatusNotice(const std::string& text) { (void)text; }
};

class CActiveArea {
public:
    int Mode() const { return m_mode; }
    // Changes the mode and tells the listener (also when the mode is the same:
    // the caption is redrawn on every change of pane).
    void Set(int playerMode)
    {
        m_mode = playerMode;
        if (m_listener)
            m_listener->SetActiveArea(playerMode);
    }
    // Changes the mode without telling anyone (the listener's own bookkeeping).
    void SetQuietly(int playerMode) { m_mode = playerMode; }
    void SetListener(IActiveAreaListener* listener) { m_listener = listener; }
    // Passes a notice to the main window's status bar.
    void Notice(const std::string& text)
    {
        if (m_listener)
            m_listener->ShowStatusNotice(text);
    }

private:
    int m_mode = PlayerMode::Start;
    IActiveAreaListener* m_listener = nullptr;
};
