/*
 * Parses the arguments of the screenshot switch and runs the mode. It starts an application with
 * StartWindowlessApplication, shows the shell's main window at the chosen size and opens the
 * optional project. It then waits a fixed time and saves a grab of the window. The exit status is
 * 0 on success, and 2 when the project cannot be opened or the picture cannot be written.
 */
#include "shell/ScreenshotMode.h"

#include "shell/ConsolePrompt.h"
#include "shell/ShellApplication.h"
#include "shell/WindowlessApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <iostream>

namespace {
// A fixed wait before the grab; nothing signals that painting has finished.
constexpr int kSettleMs = 800;
}

std::optional<ScreenshotOptions> ParseScreenshotArguments(const std::vector<std::string>& args, std::string* error)
{
    ScreenshotOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--size" may stand anywhere; the ++i below skips its value. "100x100" fails the 320x240
        // minimum, and a value without an "x" fails the scan.
        if (arg == "--size") {
            if (i + 1 >= args.size() || std::sscanf(args[i + 1].c_str(), "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 320 || options.height < 240 || options.width > 8192 || options.height > 8192) {
                *error = "--size takes WIDTHxHEIGHT (at least 320x240), e.g. --size 1280x800";
                return std::nullopt;
            }
            ++i;
        } else if (options.output.empty()) {
            options.output = arg;
        } else if (options.project.empty()) {
            options.project = arg;
        } else {
            *error = "unexpected argument " + arg;
            return std::nullopt;
        }
    }
    if (options.output.empty()) {
        *error = "--screenshot needs the picture file: oxv+ --screenshot OUT.png [PROJECT] [--size 1280x800]";
        return std::nullopt;
    }
    return options;
}

int RunScreenshotMode(int argc, char** argv, const ScreenshotOptions& options)
{
    const auto app = StartWindowlessApplication(WindowlessToolkit::Screen, &argc, argv);
    CConsolePrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(options.width, options.height);
    window.show();
    // The window has been shown before the project opens, so the settle wait below covers painting
    // the loaded project.
    if (!options.project.empty() && !window.Project().OpenProjectPath(options.project)) {
        std::cerr << "oxv+: cannot open the project " << options.project << "\n";
        return 2;
    }
    // Let the panes lay themselves out and paint.
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
    // grab renders the window as it is now; QImage::save picks the format from the file's
    // extension.
    const QImage picture = window.grab().toImage();
    if (picture.isNull() || !picture.save(QString::fromStdString(options.output))) {
        std::cerr << "oxv+: cannot write " << options.output << "\n";
        return 2;
    }
    return 0;
}
