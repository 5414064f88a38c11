#pragma once
// oxv+ --export: produces a project's movie without a window.
//
//   oxv+ --export PROJECT.oxvan --to FOLDER --name NAME [--type CODE]
//        [--size W*H] [--aspect 4:3|16:9] [--fps N] [--overwrite]
//
// An existing movie of the name stays unless --overwrite is given; SIGINT,
// SIGTERM and SIGHUP stop the production and remove its files (exit status
// 128 + the signal).
// Standard error carries the progress ("20%", ...) and the reason of a
// failure; standard output only the finished movie's path. Exit status 0
// done, 1 failed, 2 wrong arguments.
#include "production/MovieExport.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Reads the arguments that follow "--export". On a mistake returns nothing
// and puts a one-line reason into `error`.
std::optional<MovieExportOptions> ParseMovieExportArguments(const std::vector<std::string>& args, std::string* error);

std::string MovieExportUsage();

// The mode: parses `args` (those after "--export"), makes sure a GUI
// application object exists without needing a display, and runs.
int MovieExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
