#pragma once
// Frame timing of production: items are placed in milliseconds, frames lie on
// an exact grid, frame k (from 0) at k x den / num seconds, so no rounding of a
// frame period adds up along the movie. The frame handlers number frames
// from 1: their frame n is frame n - 1 of the grid.
#include <cstdint>

namespace FrameTiming {

// Frames per second as a fraction (30000/1001 for 29.97). A rate that is not
// positive is taken as 1 fps, so no caller divides by zero.
struct FrameRate {
    int64_t num = 1;
    int64_t den = 1;
};
FrameRate RateOf(int framesPerSecond);

// The grid frame at or before the time (floor of ms x num / (1000 x den)).
int64_t FrameAtMs(int64_t ms, FrameRate rate);
// The first whole millisecond at or after a grid frame's time.
int64_t MsOfFrame(int64_t frame, FrameRate rate);

struct ItemFrames {
    int64_t first = 0;  // the grid frame of the start
    int64_t last = 0;   // the grid frame of the end
    int64_t count = 0;  // last - first
};

ItemFrames FramesOf(int64_t startMs, int64_t endMs, FrameRate rate);
inline ItemFrames FramesOf(int64_t startMs, int64_t endMs, int framesPerSecond)
{
    return FramesOf(startMs, endMs, RateOf(framesPerSecond));
}

// The frames a still clip of `lengthMs` encodes: the grid frames inside its
// length (none for a clip shorter than one frame).
int64_t StillFrameCount(int64_t lengthMs, int framesPerSecond);

}  // namespace FrameTiming
