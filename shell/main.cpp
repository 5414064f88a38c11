/*
 * Entry point. It tries the service modes, the screenshot mode and the command-line modes in turn;
 * each one that handles the arguments returns an exit status. Only then does it start the windowed
 * editor. That path needs a display and a single running copy, and it opens any project given once
 * the event loop has started.
 */
#include "shell/AppIcon.h"
#include "shell/Autosave.h"
#include "shell/CommandLine.h"
#include "shell/DisplayCheck.h"
#include "shell/LogoWindow.h"
#include "shell/ScreenshotMode.h"
#include "shell/ServiceModes.h"
#include "shell/ShellApplication.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A returned status ends the program, even when it is 0; no status means the arguments belong
    // to a later mode.
    if (const auto status = RunServiceMode(argv[0], args))
        return *status;
    // --screenshot must be the first argument, and the rest are its options. Options that fail to
    // parse exit with 2.
    if (!args.empty() && args.front() == "--screenshot") {
        std::string error;
        const auto options = ParseScreenshotArguments({args.begin() + 1, args.end()}, &error);
        if (!options) {
            std::cerr << "oxv+: " << error << "\n";
            return 2;
        }
        return RunScreenshotMode(argc, argv, *options);
    }
    if (const auto status = RunCommandLineMode(args))
        return *status;
    // What is left may be at most one argument, taken as the project path; two paths exit with 2.
    if (args.size() > 1) {
        std::cerr << "oxv+: give at most one project file\n" << CommandLineHelp();
        return 2;
    }

    std::string reason;
    // This is checked before QApplication is built, so a missing display gives this message and
    // exit status 1.
    if (!DisplayAvailable(&reason)) {
        std::cerr << "oxv+: no display found (" << reason
                  << "); run it in a graphical session, or headless with xvfb-run oxv+\n";
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("oxv+"));
    QApplication::setWindowIcon(AppIcon());
    // The path is made absolute because it may be handed to another running copy.
    const QString project = args.empty() ? QString() : QFileInfo(QString::fromStdString(args.front())).absoluteFilePath();

    // A second start hands its file to the running copy, which comes forward.
    CSingleInstance instance;
    // A copy already runs: the project goes to it and this start exits with 0, or with 1 when that
    // copy does not answer.
    if (!instance.Acquire()) {
        if (instance.SendToRunning(project))
            return 0;
        std::cerr << "oxv+: another copy is running but does not answer\n";
        return 1;
    }

    CLogoWindow logo;
    logo.ShowCentred();

    CShellApplication shell;
    CMainFrame& window = shell.Window();
    QObject::connect(&instance, &CSingleInstance::Requested, &window, &CMainFrame::OpenFromOutside);
    window.ShowAtLastPlace();
    // This runs on the event loop's first pass, after the window is shown. Recovery is offered
    // before the given project is opened.
    QTimer::singleShot(0, &window, [&window, project] {
        // A restored project is unsaved work: opening the file asks about it.
        window.OfferRecovery();
        if (!project.isEmpty())
            window.OpenFromOutside(project);
    });
    return app.exec();
}
