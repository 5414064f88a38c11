#pragma once
// The main window's commands: ids, menu texts and shortcuts, in menu order.
#include <array>

namespace CommandId {
constexpr int NewProject = 32848;
constexpr int OpenProject = 57601;
constexpr int SaveProject = 32849;
constexpr int SaveProjectAs = 32815;
constexpr int SaveMovie = 32775;
constexpr int ImportVideo = 32870;
constexpr int ImportImage = 32871;
constexpr int ImportAudio = 32872;
constexpr int Quit = 32778;
constexpr int Undo = 32779;
constexpr int Redo = 32780;
constexpr int TitlesAndCredits = 32784;
constexpr int VideoEffects = 32785;
constexpr int VideoTransitions = 32786;
constexpr int UserDocument = 32811;
constexpr int CheckForUpdates = 32853;
constexpr int AboutSoft = 32813;
constexpr int AboutToolbar = 57664;
constexpr int FirstRecent = 2001;
constexpr int LastRecent = 2008;
}  // namespace CommandId

struct MenuCommand {
    int menu;  // index into kMenuTitles
    int id;
    const char* text;
    const char* shortcut;  // bound although the text only shows it; "" when none
    bool separatorAfter = false;
};

inline constexpr std::array<const char*, 4> kMenuTitles{"File(&F)", "Edit(&E)", "Tools(&T)", "Help(&H)"};

// The recent entries go between the separator after "Save Movie File" and
// "Quit". The import entries do what the task pane's links do.
inline constexpr std::array<MenuCommand, 17> kMenuCommands{{
    {0, CommandId::NewProject, "New Project(&N)     CTRL+N", "Ctrl+N"},
    {0, CommandId::OpenProject, "Open Project(&O)     CTRL+O", "Ctrl+O"},
    {0, CommandId::SaveProject, "Save Project(&S)     CTRL+S", "Ctrl+S"},
    {0, CommandId::SaveProjectAs, "Save Project As(&A)    F12", "F12", true},
    {0, CommandId::ImportVideo, "Import video...", ""},
    {0, CommandId::ImportImage, "Import image...", ""},
    {0, CommandId::ImportAudio, "Import audio/music...", "", true},
    {0, CommandId::SaveMovie, "Save Movie File(&M) CTRL+M", "Ctrl+M", true},
    {0, CommandId::Quit, "Quit(&X)", "Ctrl+Q"},
    {1, CommandId::Undo, "Undo(&U)  CTRL+Z", "Ctrl+Z"},
    {1, CommandId::Redo, "Redo(&R)  CTRL+Y", "Ctrl+Y"},
    {2, CommandId::TitlesAndCredits, "Titles and Credits(T)", ""},
    {2, CommandId::VideoEffects, "Video Effects(E)", ""},
    {2, CommandId::VideoTransitions, "Video Transitions(R)", ""},
    {3, CommandId::UserDocument, "User Document", ""},
    {3, CommandId::CheckForUpdates, "Check For Updates", ""},
    {3, CommandId::AboutSoft, "About Soft", ""},
}};
