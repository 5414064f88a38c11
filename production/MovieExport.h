#pragma once
// Production without a display, from a project file, with the save-movie
// wizard's choices (the command line's `--export`, shell/ExportMode.h).
#include <atomic>
#include <iosfwd>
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
    bool overwrite = false;  // an existing movie of the name is replaced
    // Set from another thread (a termination signal): the production is
    // cancelled and its files removed.
    const std::atomic<int>* stop = nullptr;
};

// The file-type codes the wizard offers, in its order.
const std::vector<std::string>& MovieExportFileTypeCodes();

// Runs the whole export: progress ("20%", ...) and failures go to `err`, the
// path of the finished movie to `out`. Returns the exit status (0 or 1; 128 +
// the signal when `stop` was set to a signal's number).
int RunMovieExport(const MovieExportOptions& options, std::ostream& out, std::ostream& err);
