/*
 * Builds a two-clip project and produces it with CMediaMaker in a given file type, size, frame
 * rate and aspect. It then probes the finished movie for duration and streams and decodes it in
 * full, gathering all of this into a FileTypeOutcome.
 */
#include "tests/production/FileTypeExport.h"

#include "production/FileTypeChoices.h"
#include "production/MediaMaker.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

namespace prodtest {

// Codes come out in FileTypeChoices order, which parameterized tests use as their list.
std::vector<std::string_view> FileTypeCodes()
{
    std::vector<std::string_view> codes;
    for (const auto& choice : FileTypeChoices)
        codes.push_back(choice.code);
    return codes;
}

FileTypeOutcome ExportSmallProject(const std::string& code, const std::string& sizeText, int fps,
                                   const std::string& aspectText)
{
    // sizeText must hold a '*'. It is turned into 'x' only for the folder name, so 320*240 at 25
    // gives type-<code>-320x240-25; the maker still gets sizeText unchanged.
    std::string size = sizeText;
    size[size.find('*')] = 'x';
    const std::string folder = testenv::MakeTempSubdir("type-" + code + "-" + size + "-" + std::to_string(fps));
    // A picture from 0 to 1000 and then a video from 1000 to 3000, back to back.
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 1000);
    auto video = MakeClip(MediaKind::Video, Media().videoA, 1000, 3000);
    ProductionTracks tracks;
    tracks.video = {picture.get(), video.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    FileTypeOutcome outcome;
    // Any return but 1 means production did not start; the outcome then has done false and no
    // message.
    if (maker.StartProduction(folder + "/movie.mp4", code, fps, sizeText, aspectText) != 1)
        return outcome;
    // Blocks until production ends; only then is the result read.
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    outcome.done = result.state == ProductionState::Done;
    outcome.message = result.message;
    outcome.moviePath = result.moviePath;
    // A failed production returns with the driver's message and skips probing.
    if (!outcome.done)
        return outcome;
    const auto info = movieprobe::Probe(result.moviePath);
    outcome.durationSeconds = info.durationSeconds;
    outcome.hasVideo = info.Has("video");
    outcome.hasAudio = info.Has("audio");
    // Decode errors go into decodeErrors so a test can print them.
    outcome.decodesCleanly = movieprobe::DecodesCleanly(result.moviePath, &outcome.decodeErrors);
    return outcome;
}

}  // namespace prodtest
