/*
 * Runs the windowless export. MovieExportMode installs signal handling, parses the arguments into
 * MovieExportOptions, starts a windowless application for fonts, and returns the status from
 * RunMovieExport. ParseMovieExportArguments checks each option as it reads it and stops at the
 * first error. MovieExportUsage builds the help text from the file type codes and the frame size
 * choices.
 */
#include "shell/ExportMode.h"

#include "production/FileTypeChoices.h"
#include "platform/TerminationSignals.h"
#include "production/FrameSizeText.h"
#include "shell/WindowlessApplication.h"

#include <charconv>
#include <memory>
#include <ostream>

std::string MovieExportUsage()
{
    std::string codes;
    // The emptiness test puts ", " between codes but not before the first one.
    for (const auto& c : MovieExportFileTypeCodes())
        codes += (codes.empty() ? "" : ", ") + c;
    std::string sizes;
    for (std::string_view size : FrameSizeChoices)
        sizes += (sizes.empty() ? "" : ", ") + std::string(size);
    return "Usage: oxv+ --export PROJECT.oxvan --to FOLDER --name NAME [--type CODE] [--size W*H]\n"
           "                    [--aspect 4:3|16:9] [--fps N] [--overwrite]\n"
           "  --type   one of " + codes + " (default wmv)\n"
           "  --size   frame size, width*height, even numbers up to " + std::to_string(kMaxFrameSide) +
           " (default 320*240;\n"
           "           the wizard offers " + sizes + ")\n"
           "  --aspect 4:3 or 16:9 (default 4:3): the movie's shape; a size of the other shape is\n"
           "           made in the largest frame of the aspect inside it (640*480 at 16:9: 640*360)\n"
           "  --fps    frames per second (default 12)\n"
           "  --to     folder of the movie (default the current folder)\n"
           "  --overwrite  replace a movie of that name (without it an existing file stays)\n";
}

std::optional<MovieExportOptions> ParseMovieExportArguments(const std::vector<std::string>& args, std::string* error)
{
    // Stores the reason when a sink is given and yields nullopt, which each early return turns
    // into an empty result.
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    MovieExportOptions options;
    bool haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --overwrite is the only option without a value, so it is matched before a value is
        // consumed.
        if (arg == "--overwrite") {
            options.overwrite = true;
            continue;
        }
        // Any argument not starting with "--" is the project path; a second one fails instead of
        // replacing the first.
        if (arg.rfind("--", 0) != 0) {
            if (!options.projectPath.empty())
                return fail("more than one project file given: " + arg);
            options.projectPath = arg;
            continue;
        }
        // A value-taking option at the end of the list fails here rather than reading past the
        // vector.
        if (i + 1 >= args.size())
            return fail(arg + " needs a value");
        // The value is consumed so the loop resumes after it; "--name --to" therefore sets the
        // name to "--to".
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
            if (const std::string problem = FrameSizeProblem(value); !problem.empty())
                return fail(problem);
            options.sizeText = value;
        } else if (arg == "--aspect") {
            if (value != "4:3" && value != "16:9")
                return fail("the aspect must be 4:3 or 16:9: \"" + value + "\"");
            options.aspectText = value;
        } else if (arg == "--fps") {
            int fps = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
            // from_chars must consume the whole text: "12x" stops at 'x' and fails, as do an empty
            // value, a leading '+' and a number beyond int; "0" and "61" parse but fall outside 1
            // to 60.
            if (ec != std::errc() || ptr != value.data() + value.size() || fps < 1 || fps > 60)
                return fail("the frame rate must be a whole number from 1 to 60: \"" + value + "\"");
            options.fps = fps;
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (options.projectPath.empty())
        return fail("no project file given");
    // haveName tells a missing --name apart from an empty value, but both fail with the same
    // reason.
    if (!haveName || options.name.empty())
        return fail("no movie name given (--name)");
    // Only "/" is refused; otherwise the name is passed on as given.
    if (options.name.find('/') != std::string::npos)
        return fail("the movie name must not contain \"/\"");
    return options;
}

int MovieExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // SIGINT, SIGTERM, SIGHUP cancel the production, which removes its
    // files; watched before any other thread starts.
    std::atomic<int> stop{0};
    // The watch lives for the whole mode, so a signal during parsing or production stores its
    // number into stop.
    CTerminationWatch watch([&stop](int signal) { stop = signal; });
    std::string error;
    auto options = ParseMovieExportArguments(args, &error);
    if (!options) {
        err << "oxv+ --export: " << error << "\n" << MovieExportUsage();
        // Status 2 marks wrong arguments; the reason comes first, followed by the full usage text.
        return 2;
    }
    // Titles are drawn with fonts, which need a GUI application; the
    // offscreen platform needs no display.
    const auto app = StartWindowlessApplication(WindowlessToolkit::Fonts);
    // FFmpeg's and the encoder library's words go into converter.log, so
    // standard output carries only the movie's path.
    options->stop = &stop;
    // The options hold a pointer to stop, which stays valid because this frame and the application
    // object outlive RunMovieExport.
    return RunMovieExport(*options, out, err);
}
