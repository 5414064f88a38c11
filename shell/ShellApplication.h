#pragma once
// The program's pieces put together: the panes, the editing surface, the
// active area and the prompt, handed to the main window. This is the one
// place where the real windows are chosen.
#include "preview/PlayerMode.h"
#include "shell/MainFrame.h"

#include <memory>

class CCreateHeadTail;
class CDownView;
class CQtShellPrompt;
class CTimeLiningEditEffectDialog;
class IShellPrompt;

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

private:
    CActiveArea m_activeArea;
    std::unique_ptr<CQtShellPrompt> m_ownPrompt;
    CDownView* m_down = nullptr;                  // owned by the window
    CCreateHeadTail* m_titlesEditor = nullptr;    // owned by the window
    std::unique_ptr<CMainFrame> m_window;
};
