#pragma once
// What a media file holds, read with the FFmpeg libraries.
#include "encoder/ReelcastExport.h"

// The length of the file's video stream in seconds (its last picture's end),
// or a negative value when the file has none or cannot be read.
REELCAST_API double ReelcastVideoSeconds(const char* fileName);
// The same for the file's sound stream.
REELCAST_API double ReelcastAudioSeconds(const char* fileName);

// The shape of the file's video pictures as decoded: stored width and height,
// the sample (pixel) aspect ratio (0:1 when the file does not say) and the
// quarter turns a player applies (0, 90, 180 or 270 degrees clockwise, from
// the stream's display matrix).
struct ReelcastVideoShape {
    int width = 0;
    int height = 0;
    int sarNum = 0;
    int sarDen = 1;
    int rotation = 0;
};
// False when the file has no video stream or cannot be read.
REELCAST_API bool ReelcastProbeVideoShape(const char* fileName, ReelcastVideoShape* shape);
