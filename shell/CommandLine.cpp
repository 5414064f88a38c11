/*
 * Decides from the first argument whether the program runs one windowless mode or starts the
 * editor. A windowless mode returns its exit status, while std::nullopt tells the caller to open
 * the window. Each mode receives the arguments after the mode word, together with std::cout and
 * std::cerr for its output and errors.
 */
#include "shell/CommandLine.h"

#include "shell/ExportMode.h"
#include "shell/PreviewMode.h"
#include "shell/ProjectInfoMode.h"

#include <iostream>

std::string CommandLineHelp()
{
    return "Usage: oxv+ [PROJECT.oxvan] | [OPTION]\n"
           "Start the oxv+ movie editor (opening PROJECT.oxvan; a running editor gets the file),\n"
           "or run one of these without a window:\n"
           "  --help       show this help and exit\n"
           "  --version    print the version and exit\n"
           "  --info FILE  print what the project FILE holds as JSON and exit\n"
           "               (status 1 when the file is refused, 2 when it cannot be read)\n"
           "  --export PROJECT.oxvan --to FOLDER --name NAME [--type CODE] [--size W*H]\n"
           "               [--aspect 4:3|16:9] [--fps N] [--overwrite]\n"
           "               produce the project's movie without a window (sizes such as\n"
           "               640*480 or 1280*720; a size of another shape than the aspect\n"
           "               is made in the largest frame of the aspect inside it; an\n"
           "               existing movie is replaced only with --overwrite; `oxv+ --export`\n"
           "               alone lists the file type codes and defaults)\n"
           "  --preview PROJECT.oxvan --at MS [--at MS ...] --out PREFIX [--size WxH]\n"
           "               write the preview's picture (640x480 or WxH) at each time MS\n"
           "               as PREFIX-MS.png\n"
           "  --screenshot OUT.png [PROJECT] [--size 1280x800]\n"
           "               write a picture of the main window (offscreen without a display)\n";
}

std::optional<int> RunCommandLineMode(const std::vector<std::string>& args)
{
    // With no arguments at all, the editor starts with no project.
    if (args.empty())
        return std::nullopt;
    // Only the first argument is examined, so "proj.oxvan --help" starts the editor rather than
    // printing the help text.
    const std::string& mode = args.front();
    if (mode == "--help" || mode == "-h") {
        std::cout << CommandLineHelp();
        return 0;
    }
    if (mode == "--version") {
        std::cout << "oxv+ " << OXV_VERSION << "\n";
        return 0;
    }
    if (mode == "--info")
        return RunProjectInfo({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // The export mode is handed an explicit vector copy of the remaining arguments, while the
    // other modes are handed the same range as a braced list.
    if (mode == "--export")
        return MovieExportMode(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    if (mode == "--preview")
        return RunPreviewMode({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // This is a prefix test. Any other first argument starting with "-" is rejected with status 2,
    // and the help text is printed on stderr after the error message.
    if (mode.rfind("-", 0) == 0) {
        std::cerr << "oxv+: unknown option " << mode << "\n" << CommandLineHelp();
        return 2;
    }
    // Anything else, such as a project path, falls through to the editor, which receives the
    // arguments.
    return std::nullopt;
}
