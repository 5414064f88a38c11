#pragma once
// The toolkit for the modes that run without the program's window on a
// screen: --export (titles need fonts), --preview (the players are widgets)
// and --screenshot (the window is drawn where there may be no screen).
#include <QCoreApplication>

#include <memory>

enum class WindowlessToolkit {
    Fonts,    // a QGuiApplication on the offscreen platform
    Widgets,  // a QApplication on the offscreen platform
    Screen,   // a QApplication on the display when there is one, else offscreen
};

// Starts the application the mode needs, or null when one runs already (a
// test's), which is then used as it is. Fonts and Widgets pass on only the
// toolkit's critical messages to standard error: it carries the mode's
// progress and its reasons, not the toolkit's notes about the session. With
// argc/argv the toolkit reads the program's own command line (they must
// outlive the application), else a bare program name.
std::unique_ptr<QCoreApplication> StartWindowlessApplication(WindowlessToolkit toolkit, int* argc = nullptr,
                                                             char** argv = nullptr);
