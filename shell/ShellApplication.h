#pragma once
// The program's pieces put together: the panes, the editing surface, the
// active area and the prompt, handed to the main window. This is the one
// place where the real windows are chosen.
#include "editing/EditingInterfaces.h"
#include "preview/PlayerMode.h"
#include "shell/MainFrame.h"

#include <QPointer>

#include <memory>

class CDialogEffect;
class CDownView;
class CPlayDialog;
class CQtShellPrompt;
class CTitlePanes;
class CTimeLiningEditEffectDialog;
class IShellPrompt;

// The widget that took the last click or key press.
class CLastInputWidget : public QObject {
public:
    QWidget* Widget() const { return m_widget; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
};

class CShellApplication {
public:
    // `prompt`: null for real message boxes and dialogs. `keepState` false:
    // a run that leaves no trace (no recent list written).
    explicit CShellApplication(IShellPrompt* prompt = nullptr, bool keepState = true);
    ~CShellApplication();

    CMainFrame& Window() { return *m_window; }
    // The timeline window and its editing surface (owned by the window).
    CDownView& TimelineWindow() { return *m_down; }
    CTimeLiningEditEffectDialog& Surface();
    // The preview (the player's own class keeps out of the callers that
    // include the titles editor).
    IPreview& Preview();
    CDialogEffect& Collection() { return *m_collection; }

private:
    CActiveArea m_activeArea;
    std::unique_ptr<CQtShellPrompt> m_ownPrompt;
    CDownView* m_down = nullptr;                  // owned by the window
    CPlayDialog* m_play = nullptr;                // owned by the window
    CDialogEffect* m_collection = nullptr;        // owned by the window
    std::unique_ptr<IPreviewFlip> m_flip;
    std::unique_ptr<CTitlePanes> m_titles;
    std::unique_ptr<CLastInputWidget> m_lastInput;
    std::unique_ptr<CMainFrame> m_window;
};
