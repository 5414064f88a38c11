#pragma once
// Frame timing of production: items are placed in milliseconds, frames are
// counted in whole frame periods. The frame modifier numbers frames from 1.
#include <cstdint>

namespace FrameTiming {

// Whole milliseconds per frame, truncated (29 fps gives 34 ms). A rate of 0 or
// less has no period; it is treated as 1 fps so no caller divides by zero.
int FramePeriod(int framesPerSecond);

struct ItemFrames {
    int64_t first = 0;  // start / framePeriod
    int64_t last = 0;   // end / framePeriod
    int64_t count = 0;  // length / framePeriod
};

ItemFrames FramesOf(int64_t startMs, int64_t endMs, int framesPerSecond);

// The times at which a still clip of `lengthMs` encodes a frame: period,
// 2 x period, ... while not beyond the length. Returns how many there are.
int64_t StillFrameCount(int64_t lengthMs, int framesPerSecond);

}  // namespace FrameTiming
