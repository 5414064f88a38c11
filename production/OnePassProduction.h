#pragma once
// A whole movie in one pass: every frame composed in the program (video
// clips decoded once, pictures and titles drawn, then effects, transitions,
// inset pictures and videos and overlay titles painted by the production
// steps' own frame handlers) and handed straight to one encoder run, which
// also mixes the sound and writes the file type's container. Composing runs
// on the calling thread, feeding the encoder on a thread of its own.
#include "production/ProductionTracks.h"

#include <atomic>
#include <functional>
#include <string>

class CMediaFileProcess;

namespace OnePass {

struct Request {
    const ProductionTracks* tracks = nullptr;
    int fps = 0;
    int width = 0;
    int height = 0;
    std::string fileTypeCode;
    std::string output;   // the finished movie (in the work folder)
    std::string logPath;  // the production's log
    int videoThreads = 0;  // 0: the encoder's own choice
};

struct Outcome {
    bool done = false;
    bool cancelled = false;
    int failedStage = 0;  // the stage of the table a failure belongs to
    std::string why;
};

// `stageDone` is called with each stage of the table (1 to 7) as the frames
// pass the share of the movie it stands for; stage 8 is the caller's (the
// finished file moved into place). `steps` paints and draws; its work folder
// holds what the handlers write.
Outcome Produce(const Request& request, CMediaFileProcess& steps, const std::atomic<int>& cancel,
                const std::function<void(int stage)>& stageDone);

}  // namespace OnePass
