#pragma once
// The production operations the driver calls, one stage after another, on its
// worker thread. CMediaFileProcess is the real implementation; tests of the
// driver hand it a fake.
#include "production/SourceChecks.h"

#include <cstdint>
#include <string>
#include <vector>

class IProductionSteps {
public:
    virtual ~IProductionSteps() = default;

    // Forgets what an earlier production left (remembered pictures, the list
    // of temporary files, a cancel request). Every file the steps make for
    // themselves, and the log, go into `workFolder` (the production's own
    // folder, made and removed by the caller).
    virtual void BeginProduction(const std::string& workFolder) = 0;
    // The display aspect the final container writes into the movie
    // ("640:360"; empty: the tool's own). Set after BeginProduction.
    virtual void SetDisplayAspect(const std::string& /*aspect*/) {}

    // The checks made before the first frame: each problem one sentence
    // naming its file (SourceChecks.h); empty when production may begin.
    virtual std::vector<std::string> CheckSources(const SourceCheckTracks& tracks) const
    {
        return CheckProductionSources(tracks);
    }

    // Building the main video. Results are 1 done, 0 failed.
    virtual int EncodeStillClip(const std::string& target, const std::string& sizeText, const std::string& codec,
                                int fps, CMediaPart* item) = 0;
    // A video item: the first `lengthMs` of the file (its length on the
    // timeline; 0 for the whole file).
    virtual int ConvertClip(const std::string& target, const std::string& source, const std::string& sizeText,
                            const std::string& codec, int fps, int64_t lengthMs) = 0;
    // Joins the pieces, in order, into target, frame for frame.
    virtual int JoinPieces(const std::string& target, const std::vector<std::string>& pieces, int fps) = 0;

    // Painting on the frames and work on time ranges of the movie.
    // Several frame passes at once, in the given order, in one decode and
    // encode of the movie (each pass as it would draw on its own).
    // Inset videos are painted from their own decoded pictures, as the tool's
    // overlay of them would show them; they need the movie's length.
    enum class FramePassKind { ClipEffects, Transitions, InsetVideos, InsetPictures, OverlayTitles };
    struct FramePassRequest {
        FramePassKind kind;
        const TrackItems* items;
        int64_t totalMs = 0;
    };
    virtual int ApplyFramePasses(const std::string& movie, int fps, const std::vector<FramePassRequest>& passes) = 0;
    virtual int MixMusic(const std::string& movie, int64_t totalMs, const TrackItems& musicItems) = 0;

    // The final container: the movie rewritten through a stage file at the
    // production's frame rate, then into the output format of the file type.
    // 1 done, 0 failed.
    virtual int StageMp4(const std::string& source, const std::string& stageFile, int fps) = 0;
    virtual int FinalContainer(const std::string& stageFile, const std::string& finalFile,
                               const std::string& fileTypeCode) = 0;

    // Ends the tool that is running now and refuses to start another until
    // the next BeginProduction. Called from any thread.
    virtual void Cancel() = 0;

    // Removes the temporary files this production made that are still there.
    virtual void RemoveTemporaryFiles() = 0;

    // Why the last operation that failed did so (empty when unknown), and the
    // log of the last tool run.
    virtual std::string LastFailure() const = 0;
    virtual std::string ConverterLogPath() const = 0;
};
