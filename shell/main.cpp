#include "shell/CommandLine.h"
#include "shell/DisplayCheck.h"
#include "shell/MainWindow.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto status = RunCommandLineMode(args))
        return *status;

    std::string reason;
    if (!DisplayAvailable(&reason)) {
        std::cerr << "oxv+: no display found (" << reason
                  << "); run it in a graphical session, or headless with xvfb-run oxv+\n";
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("oxv+"));
    CMainWindow window;
    window.show();
    return app.exec();
}
