/*
 * Exports a project's movie from the command line. It checks the output folder, loads the project
 * into a timeline and refuses an empty video track or an existing movie without overwrite. It then
 * runs a CMediaMaker, printing its progress to err, and waits for the result. It returns 0 and
 * prints the movie's path to out on success, 1 on any failure, and 128 plus the stop value when
 * stopped.
 */
#include "production/MovieExport.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "production/FileTypeChoices.h"
#include "production/MediaMaker.h"
#include "production/ProjectLoading.h"
#include "production/TemporaryNames.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <mutex>
#include <ostream>

namespace fs = std::filesystem;

const std::vector<std::string>& MovieExportFileTypeCodes()
{
    // Built once, on first use, from FileTypeChoices in their order.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> c;
        for (const auto& choice : FileTypeChoices)
            c.emplace_back(choice.code);
        return c;
    }();
    return codes;
}

int RunMovieExport(const MovieExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    const fs::path folder = fs::absolute(options.folder, ec);
    // Either a path that cannot be made absolute or one that is not a directory ends the export
    // with 1.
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

    // The name always gets ".mp4" here; FinalName then gives the movie the extension of the chosen
    // file type.
    const std::string target = (folder / (options.name + ".mp4")).lexically_normal().string();
    const std::string movie = TemporaryNames::FinalName(target, options.fileTypeCode);
    if (!options.overwrite && fs::exists(fs::symlink_status(movie, ec))) {
        err << "oxv+: " << movie << " exists already; give --overwrite to replace it\n";
        return 1;
    }

    CMediaMaker maker;
    std::mutex printMutex;
    // Starting at -1 makes the first value print. The listener runs on the worker thread, so the
    // mutex guards lastShown and err.
    int lastShown = -1;
    maker.SetProgressListener([&](int progress) {
        std::lock_guard lock(printMutex);
        if (progress != lastShown) {
            err << progress << "%\n" << std::flush;
            lastShown = progress;
        }
    });
    maker.LoadTracks(timeline);
    maker.SetReplaceExisting(options.overwrite);
    if (maker.StartProduction(target, options.fileTypeCode, options.fps, options.sizeText, options.aspectText) != 1) {
        err << "oxv+: the production could not start\n";
        return 1;
    }
    if (options.stop) {
        // Polls every 20 ms while the production runs and asks for a cancel whenever the stop flag
        // is nonzero. Without a stop flag the export simply waits.
        while (maker.GetProductionResult().state == ProductionState::Running) {
            if (options.stop->load() != 0)
                maker.CancelProduction();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    // A terminal's Ctrl-C reaches the encoder as well, which may then end the
    // production before the cancel does: stopped either way.
    if (result.state != ProductionState::Done && options.stop && options.stop->load() != 0) {
        err << "oxv+: the production was stopped; nothing was written\n";
        // For example, a stop value of 2 gives exit code 130.
        return 128 + options.stop->load();
    }
    if (result.state != ProductionState::Done) {
        // A newline is added only when the message does not already end with one.
        err << result.message << (result.message.empty() || result.message.back() != '\n' ? "\n" : "");
        return 1;
    }
    out << result.moviePath << "\n" << std::flush;
    return 0;
}
