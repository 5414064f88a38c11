#include "production/FrameTiming.h"

namespace FrameTiming {

int FramePeriod(int framesPerSecond)
{
    return 1000 / (framesPerSecond > 0 ? framesPerSecond : 1);
}

ItemFrames FramesOf(int64_t startMs, int64_t endMs, int framesPerSecond)
{
    const int64_t period = FramePeriod(framesPerSecond);
    return {startMs / period, endMs / period, (endMs - startMs) / period};
}

int64_t StillFrameCount(int64_t lengthMs, int framesPerSecond)
{
    if (lengthMs <= 0)
        return 0;
    return lengthMs / FramePeriod(framesPerSecond);
}

}  // namespace FrameTiming
