#pragma once
// The preview without a screen: plays a timeline in the stepped mode, as Play
// would (80 ms ticks from 0), in a playing window of 640 x 500 (a video area
// of 640 x 480), and takes the video area at given times since Play.
#include "preview/PlayDialog.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CTimeLineZone;

constexpr int kPreviewFramesWidth = 640;
constexpr int kPreviewFramesWindowHeight = 500;

// One picture per time, in the order given (times may come in any order; the
// timeline is played once, to the last of them). Needs a QApplication. An
// empty factory plays with the real players. Every picture is `videoSize`
// (the playing window is laid out for a video area of that size; a video
// area of another shape is placed in it centred, with black bars).
std::vector<QImage> GrabTimelineFrames(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs,
                                       MediaPlayerFactory factory = {},
                                       QSize videoSize = QSize(kPreviewFramesWidth,
                                                               kPreviewFramesWindowHeight - kCaptionHeight));

// The same pictures reached as a ruler click reaches them: each time by a
// seek of the stopped timeline, in the order given, nothing played before.
std::vector<QImage> GrabSoughtTimelineFrames(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs,
                                             MediaPlayerFactory factory = {},
                                             QSize videoSize = QSize(kPreviewFramesWidth,
                                                                     kPreviewFramesWindowHeight - kCaptionHeight));
