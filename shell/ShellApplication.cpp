#include "shell/ShellApplication.h"

#include "shell/QtShellPrompt.h"
#include "shell/StandInSurface.h"

CShellApplication::CShellApplication(IShellPrompt* prompt, bool keepState)
{
    if (!prompt) {
        m_ownPrompt = std::make_unique<CQtShellPrompt>();
        prompt = m_ownPrompt.get();
    }
    m_surface = std::make_unique<CStandInSurface>(prompt);

    CShellParts parts;
    parts.surface = m_surface.get();
    parts.activeArea = &m_activeArea;
    parts.prompt = prompt;
    parts.keepState = keepState;
    m_window = std::make_unique<CMainFrame>(std::move(parts));
    if (m_ownPrompt)
        m_ownPrompt->SetOwner(m_window.get());
}

CShellApplication::~CShellApplication()
{
    // The window goes first: it holds the surface and the active area.
    m_window.reset();
}

IEditingSurface& CShellApplication::Surface()
{
    return *m_surface;
}
