#include "production/MovieExport.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "production/FileTypeChoices.h"
#include "production/FrameSizeText.h"
#include "production/MediaMaker.h"
#include "production/ProjectLoading.h"

#include <QGuiApplication>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

const std::vector<std::string>& MovieExportFileTypeCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> c;
        for (const auto& choice : FileTypeChoices)
            c.emplace_back(choice.code);
        return c;
    }();
    return codes;
}

std::string MovieExportUsage()
{
    std::string codes;
    for (const auto& c : MovieExportFileTypeCodes())
        codes += (codes.empty() ? "" : ", ") + c;
    return "Usage: oxv+ --export PROJECT.oxvan --to FOLDER --name NAME [--type CODE] [--size W*H]\n"
           "                    [--aspect 4:3|16:9] [--fps N]\n"
           "  --type   one of " + codes + " (default wmv)\n"
           "  --size   frame size, width*height (default 320*240)\n"
           "  --aspect 4:3 or 16:9 (default 4:3)\n"
           "  --fps    frames per second (default 12)\n"
           "  --to     folder of the movie (default the current folder)\n";
}

std::optional<MovieExportOptions> ParseMovieExportArguments(const std::vector<std::string>& args, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    MovieExportOptions options;
    bool haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            if (!options.projectPath.empty())
                return fail("more than one project file given: " + arg);
            options.projectPath = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--to") {
            options.folder = value;
        } else if (arg == "--name") {
            options.name = value;
            haveName = true;
        } else if (arg == "--type") {
            if (!IsFileTypeCode(value))
                return fail("unknown file type \"" + value + "\"");
            options.fileTypeCode = value;
        } else if (arg == "--size") {
            const auto size = ParseFrameSizeText(value);
            // Picture formats of the encoders want even sides.
            if (!size || size->width % 2 || size->height % 2)
                return fail("the size must be width*height with even numbers, such as 320*240: \"" + value + "\"");
            options.sizeText = value;
        } else if (arg == "--aspect") {
            if (value != "4:3" && value != "16:9")
                return fail("the aspect must be 4:3 or 16:9: \"" + value + "\"");
            options.aspectText = value;
        } else if (arg == "--fps") {
            int fps = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
            if (ec != std::errc() || ptr != value.data() + value.size() || fps < 1 || fps > 60)
                return fail("the frame rate must be a whole number from 1 to 60: \"" + value + "\"");
            options.fps = fps;
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (options.projectPath.empty())
        return fail("no project file given");
    if (!haveName || options.name.empty())
        return fail("no movie name given (--name)");
    if (options.name.find('/') != std::string::npos)
        return fail("the movie name must not contain \"/\"");
    return options;
}

int RunMovieExport(const MovieExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    const fs::path folder = fs::absolute(options.folder, ec);
    if (ec || !fs::is_directory(folder)) {
        err << "oxv+: the folder \"" << options.folder << "\" does not exist\n";
        return 1;
    }
    CTimeLineZone timeline;
    std::string loadError;
    if (!LoadProjectIntoTimeline(options.projectPath, timeline, &loadError)) {
        err << "oxv+: " << loadError << "\n";
        return 1;
    }
    const CTimeLineZonePart* video = timeline.Track(TrackType::Video);
    if (!video || video->ItemCount() == 0) {
        err << "there are not resources to save movie in timeline area\n";
        return 1;
    }

    CMediaMaker maker;
    std::mutex printMutex;
    int lastShown = -1;
    maker.SetProgressListener([&](int progress) {
        std::lock_guard lock(printMutex);
        if (progress != lastShown) {
            err << progress << "%\n" << std::flush;
            lastShown = progress;
        }
    });
    maker.LoadTracks(timeline);
    const std::string target = (folder / (options.name + ".mp4")).lexically_normal().string();
    if (maker.StartProduction(target, options.fileTypeCode, options.fps, options.sizeText, options.aspectText) != 1) {
        err << "oxv+: the production could not start\n";
        return 1;
    }
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    if (result.state != ProductionState::Done) {
        err << result.message << (result.message.empty() || result.message.back() != '\n' ? "\n" : "");
        return 1;
    }
    out << result.moviePath << "\n" << std::flush;
    return 0;
}

int MovieExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto options = ParseMovieExportArguments(args, &error);
    if (!options) {
        err << "oxv+ --export: " << error << "\n" << MovieExportUsage();
        return 2;
    }
    // Titles are drawn with fonts, which need a GUI application; the
    // offscreen platform needs no display.
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        // Standard error carries the progress and the reason of a failure;
        // the toolkit's notes about the session (no runtime folder, ...) are
        // not the user's business here.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "oxv+";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The frame encoder library reports on standard output; the command's
    // standard output carries only the movie's path, so the library's words
    // go to standard error while the production runs.
    std::fflush(stdout);
    out.flush();
    const int savedOut = ::dup(STDOUT_FILENO);
    if (savedOut >= 0)
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    std::ostringstream path;
    const int status = RunMovieExport(*options, path, err);
    std::fflush(stdout);
    if (savedOut >= 0) {
        ::dup2(savedOut, STDOUT_FILENO);
        ::close(savedOut);
    }
    out << path.str() << std::flush;
    return status;
}
