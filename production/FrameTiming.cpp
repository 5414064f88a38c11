/*
 * Maps milliseconds to grid frames of a fractional rate and back with floor division, so both
 * directions agree on one grid.
 */
#include "production/FrameTiming.h"

namespace FrameTiming {

namespace {

// Floor division that also holds for negative times.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // C++ division truncates toward zero, so one is taken off when a remainder exists and the
    // signs differ: -7/2 gives -3 in C++ but -4 here.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

FrameRate RateOf(int framesPerSecond)
{
    return FrameRate{framesPerSecond > 0 ? framesPerSecond : 1, 1};
}

int64_t FrameAtMs(int64_t ms, FrameRate rate)
{
    if (rate.num <= 0 || rate.den <= 0)
        rate = FrameRate{};
    return FloorDiv(ms * rate.num, 1000 * rate.den);
}

int64_t MsOfFrame(int64_t frame, FrameRate rate)
{
    if (rate.num <= 0 || rate.den <= 0)
        rate = FrameRate{};
    // A ceiling taken as the negated floor of the negated value. Frame 1 at 30 fps gives
    // -FloorDiv(-1000, 30) = -(-34) = 34.
    return -FloorDiv(-frame * 1000 * rate.den, rate.num);  // rounded up
}

ItemFrames FramesOf(int64_t startMs, int64_t endMs, FrameRate rate)
{
    const int64_t first = FrameAtMs(startMs, rate);
    const int64_t last = FrameAtMs(endMs, rate);
    return {first, last, last - first};
}

int64_t StillFrameCount(int64_t lengthMs, int framesPerSecond)
{
    if (lengthMs <= 0)
        return 0;
    return FrameAtMs(lengthMs, RateOf(framesPerSecond));
}

}  // namespace FrameTiming
