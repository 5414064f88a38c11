#pragma once
// What a media file holds, read with the FFmpeg libraries.
#include "encoder/ReelcastExport.h"

// The length of the file's video stream in seconds (its last picture's end),
// or a negative value when the file has none or cannot be read.
REELCAST_API double ReelcastVideoSeconds(const char* fileName);
// The same for the file's sound stream.
REELCAST_API double ReelcastAudioSeconds(const char* fileName);
