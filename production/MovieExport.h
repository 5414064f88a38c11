#pragma once
// `oxv+ --export`: production without a display, from a project file, with
// the save-movie wizard's choices.
//
//   oxv+ --export PROJECT.oxvan --to FOLDER --name NAME [--type CODE]
//        [--size W*H] [--aspect 4:3|16:9] [--fps N]
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct MovieExportOptions {
    std::string projectPath;
    std::string folder = ".";
    std::string name;
    std::string fileTypeCode = "wmv";  // the wizard's first choices
    std::string sizeText = "320*240";
    std::string aspectText = "4:3";
    int fps = 12;
};

// The file-type codes the wizard offers, in its order.
const std::vector<std::string>& MovieExportFileTypeCodes();

// Reads the arguments that follow "--export". On a mistake returns nothing
// and puts a one-line reason into `error`.
std::optional<MovieExportOptions> ParseMovieExportArguments(const std::vector<std::string>& args, std::string* error);

std::string MovieExportUsage();

// Runs the whole export: progress ("20%", ...) and failures go to `err`, the
// path of the finished movie to `out`. Returns the exit status (0 or 1).
int RunMovieExport(const MovieExportOptions& options, std::ostream& out, std::ostream& err);

// The command-line mode: parses `args` (those after "--export"), makes sure a
// GUI application object exists without needing a display, and runs.
int MovieExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
