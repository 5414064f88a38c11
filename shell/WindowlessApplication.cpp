/*
 * Creates the application object a windowless mode needs, after quieting the toolkit's log and
 * choosing the offscreen platform wherever no screen is to be used.
 */
#include "shell/WindowlessApplication.h"

#include "shell/DisplayCheck.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<QCoreApplication> StartWindowlessApplication(WindowlessToolkit toolkit, int* argc, char** argv)
{
    // An instance that is already running is kept; null tells the caller to use that one.
    if (QCoreApplication::instance())
        return nullptr;
    if (toolkit != WindowlessToolkit::Screen) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    }
    // Screen uses the display only when DisplayAvailable finds one. This must run before the
    // application object is built, which is when the platform is read.
    if (toolkit != WindowlessToolkit::Screen || !DisplayAvailable())
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These are static so that the bare argc and argv outlive the application, which needs them
    // valid for its whole life.
    static int bareArgc = 1;
    static char name[] = "oxv+";
    static char* bareArgv[] = {name, nullptr};
    if (!argc || !argv) {
        argc = &bareArgc;
        argv = bareArgv;
    }
    std::unique_ptr<QCoreApplication> app;
    if (toolkit == WindowlessToolkit::Fonts)
        app = std::make_unique<QGuiApplication>(*argc, argv);
    else
        app = std::make_unique<QApplication>(*argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("oxv+"));
    return app;
}
