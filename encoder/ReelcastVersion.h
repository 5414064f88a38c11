#pragma once
#include "encoder/ReelcastExport.h"

// The FFmpeg library versions this build of the encoder library runs on.
REELCAST_API const char* ReelcastFFmpegVersion();
