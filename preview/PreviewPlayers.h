#pragma once
// The players the preview window plays with, made by the factory that the
// window uses when none is handed in.
#include "preview/PlayDialog.h"

// Makes the media players on the FFmpeg libraries.
MediaPlayerFactory RealPlayerFactory();
