#pragma once
// Production without a display, from a project file, with the save-movie
// wizard's choices (the command line's `--export`, shell/ExportMode.h).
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
};

// The file-type codes the wizard offers, in its order.
const std::vector<std::string>& MovieExportFileTypeCodes();

// Runs the whole export: progress ("20%", ...) and failures go to `err`, the
// path of the finished movie to `out`. Returns the exit status (0 or 1).
int RunMovieExport(const MovieExportOptions& options, std::ostream& out, std::ostream& err);
