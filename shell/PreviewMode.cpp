/*
 * Runs the command-line preview. It parses the arguments into options, starts a windowless
 * application and loads the project into a timeline. It refuses the project when any media source
 * has problems, then grabs one frame per requested time at the chosen size and writes each frame
 * as PREFIX-MS.png. It stops at the first failure, and it prints the written paths only after
 * every frame has been written.
 */
#include "shell/PreviewMode.h"

#include "model/TimeLineZone.h"
#include "platform/SafeFileWrite.h"
#include "preview/PreviewFrames.h"
#include "production/ProjectLoading.h"
#include "production/SourceChecks.h"
#include "shell/WindowlessApplication.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImage>

#include <charconv>
#include <memory>
#include <ostream>

namespace {

// This is the upper bound for each side of --size; the lower bound of 16 is written inline in the
// parser.
constexpr int kMaxPreviewSide = 4096;

// Accepts only a non-negative decimal that fills the whole string: "250" gives 250, while "",
// "-5", "2.5", "250ms" or a value too large for 64 bits all fail.
bool ParseMs(const std::string& text, std::int64_t& ms)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, ms);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && ms >= 0;
}

}  // namespace

std::optional<PreviewModeOptions> ParsePreviewModeArguments(const std::vector<std::string>& args, std::string* error)
{
    PreviewModeOptions options;
    // Each failure stores its reason when `error` is given and yields nullopt, so every return
    // through fail ends the parse.
    const auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size") {
            if (i + 1 >= args.size())
                return fail("--size needs a value");
            const std::string& value = args[++i];
            // Splits the value at the first 'x': "800x600" gives 800 by 600, while "800x600x2"
            // fails on the trailing text and "8x600" fails because 8 is below 16.
            const auto x = value.find('x');
            int width = 0, height = 0;
            const char* end = value.data() + value.size();
            if (x == std::string::npos ||
                std::from_chars(value.data(), value.data() + x, width).ptr != value.data() + x ||
                std::from_chars(value.data() + x + 1, end, height).ptr != end || width < 16 || height < 16 ||
                width > kMaxPreviewSide || height > kMaxPreviewSide)
                return fail("--size takes WIDTHxHEIGHT, each from 16 to " + std::to_string(kMaxPreviewSide) +
                            ", not \"" + value + "\"");
            options.width = width;
            options.height = height;
        } else if (arg == "--at" || arg == "--out") {
            if (i + 1 >= args.size())
                return fail(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--out") {
                if (value.empty())
                    return fail("--out needs a file name prefix");
                options.outputPrefix = value;
            } else {
                std::int64_t ms = 0;
                if (!ParseMs(value, ms))
                    return fail("--at takes a time in whole milliseconds, not \"" + value + "\"");
                options.timesMs.push_back(ms);
            }
        } else if (arg.rfind("--", 0) == 0) {
            return fail("unknown option " + arg);
        } else if (options.projectPath.empty()) {
            options.projectPath = arg;
        } else {
            return fail("one project only: " + arg);
        }
    }
    // All three are required; the size falls back to the struct's 640 x 480.
    if (options.projectPath.empty())
        return fail("no project file");
    if (options.timesMs.empty())
        return fail("no time: give at least one --at MS");
    if (options.outputPrefix.empty())
        return fail("no --out PREFIX");
    return options;
}

int RunPreviewMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto options = ParsePreviewModeArguments(args, &error);
    if (!options) {
        err << "oxv+: " << error
            << "\nusage: oxv+ --preview PROJECT.oxvan --at MS [--at MS ...] --out PREFIX [--size WxH]\n";
        return 1;
    }

    // Widgets need an application; this mode needs no display.
    const auto application = StartWindowlessApplication(WindowlessToolkit::Widgets);

    CTimeLineZone timeline;
    // When the loader refuses the project, the run ends with the loader's reason and no frame is
    // grabbed.
    if (!LoadProjectIntoTimeline(options->projectPath, timeline, &error)) {
        err << "oxv+: " << error << "\n";
        return 1;
    }
    // Missing or broken media would show as the idle picture: said, not drawn.
    if (const std::vector<std::string> problems = CheckTimelineSources(timeline); !problems.empty()) {
        for (const std::string& problem : problems)
            err << "oxv+: " << problem << "\n";
        return 1;
    }
    const std::vector<QImage> frames =
        GrabTimelineFrames(timeline, options->timesMs, {}, QSize(options->width, options->height));
    std::vector<std::string> written;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each frame is named after the time at the same index; for example, prefix "shot" with
        // --at 1500 gives shot-1500.png.
        const std::string path = options->outputPrefix + "-" + std::to_string(options->timesMs[i]) + ".png";
        // Encoded here, written through the name's bytes (they need not be
        // UTF-8).
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        std::string why;
        // A failed encode or write stops the run; files already written stay on disk, but none of
        // their paths is printed.
        if (!frames[i].save(&buffer, "PNG") ||
            !WriteFileReplacing(path, std::vector<std::uint8_t>(png.begin(), png.end()), &why)) {
            err << "oxv+: cannot write " << path << (why.empty() ? "" : ": " + why) << "\n";
            return 1;
        }
        written.push_back(path);
    }
    for (const std::string& path : written)
        out << path << "\n";
    // Success also needs the output stream to have taken every path, so a failing stdout gives
    // exit status 1.
    out.flush();
    return out ? 0 : 1;
}
