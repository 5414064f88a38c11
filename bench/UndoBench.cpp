// Undoing and redoing every step of a long Video track: each step puts a
// whole snapshot back, so a step's cost must stay linear in the track's
// length (taking each part out of the list by search and erase made it
// quadratic, and a whole undo of the track cubic).
//     build/bin/bench_undo
#include "model/MediaKind.h"
#include "model/MgrUndoRedo.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "model/TrackLayout.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void UndoAndRedoEveryStep(benchmark::State& state)
{
    const auto pictures = static_cast<std::int32_t>(state.range(0));
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    CMgrUndoRedo history(timeline);
    history.ClearTimelineAndHistory();
    const std::int32_t top = timeline.Track(TrackType::Video)->TrackRect().top;
    // Five-second pictures side by side, one undo step each.
    const std::int32_t width = static_cast<std::int32_t>(MsToPixels(5000, timeline.ZoomScale()));
    for (std::int32_t i = 0; i < pictures; ++i)
        if (!timeline.PlaceMedia("picture.png", "", MediaKind::Picture, {i * width, top}, 5000, "", false))
            state.SkipWithError("a picture was not placed");
    std::int64_t steps = 0;
    for (auto _ : state) {
        while (history.UndoStep())
            ++steps;
        while (history.RedoStep())
            ++steps;
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(UndoAndRedoEveryStep)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
