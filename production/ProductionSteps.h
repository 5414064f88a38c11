#pragma once
// What the production driver asks of the work that makes the movie, on its
// worker thread. CMediaFileProcess is the real one: the movie in one pass
// (OnePassProduction.h). Tests of the driver hand in a fake that records what
// it was handed and fails, throws or waits where it is told to.
#include "production/OnePassProduction.h"
#include "production/SourceChecks.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class IProductionSteps {
public:
    virtual ~IProductionSteps() = default;

    // Forgets what an earlier production left (remembered pictures, the list
    // of temporary files). Every file the steps make for themselves, and the
    // log, go into `workFolder` (the production's own folder, made and
    // removed by the caller).
    virtual void BeginProduction(const std::string& workFolder) = 0;

    // The checks made before the first frame: each problem one sentence
    // naming its file (SourceChecks.h); empty when production may begin.
    virtual std::vector<std::string> CheckSources(const SourceCheckTracks& tracks) const
    {
        return CheckProductionSources(tracks);
    }

    // The whole movie into `request.output`. `stageDone` is called with each
    // stage of the table (1 to 7) as the work passes it; once `cancel` is
    // set the work ends and says it was cancelled.
    virtual OnePass::Outcome ProduceMovie(const OnePass::Request& request, const std::atomic<int>& cancel,
                                          const std::function<void(int stage)>& stageDone) = 0;

    // Removes the temporary files this production made that are still there.
    virtual void RemoveTemporaryFiles() = 0;

    // The production's log (empty when there is none).
    virtual std::string ConverterLogPath() const = 0;
};
