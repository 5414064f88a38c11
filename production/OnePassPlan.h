#pragma once
// The plan of a production made in one pass: which item each movie frame
// comes from, which frames something paints on, which sounds are mixed where,
// and the one encoder run that takes the frames and the mixed sound. Pure
// arithmetic on the item lists, so tests check it without decoding anything.
#include "production/ProductionTracks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OnePass {

// One item of the Video track laid on the movie's frame grid. Items follow
// each other without gaps, each as long as it lasts on the timeline.
struct VideoSpan {
    CMediaPart* item = nullptr;
    int kind = 0;
    int64_t firstFrame = 0;  // grid frame (from 0) of the item's first frame
    int64_t frameCount = 0;
};

struct FrameTimeline {
    std::vector<VideoSpan> spans;
    int64_t frameCount = 0;  // frames of the whole movie
    int64_t lengthMs = 0;    // the Video track's length
    // The span frame `k` lies in; null past the end.
    const VideoSpan* SpanAt(int64_t k) const;
};

FrameTimeline PlanFrames(const TrackItems& videoItems, int fps);

// Whether any pass paints on movie frame `n` (numbered from 1 as the frame
// handlers number them). A frame nobody paints goes to the encoder in the
// decoder's own picture format. Errs on the side of painting.
struct PaintedFrames {
    const ProductionTracks* tracks = nullptr;
    int fps = 1;
    int64_t totalMs = 0;
    bool Painted(int64_t n) const;
};

// Movie times (seconds, both ends included) where another sound is laid over
// a clip's own.
struct SecondsRange {
    double from = 0;
    double to = 0;
};

// A sound laid into the movie: `durationSeconds` of the file from its start,
// heard from `atSeconds` at `level`, and at half that where `halved` says.
struct AudioInput {
    std::string path;
    int streamIndex = -1;  // the file's audio stream
    int channels = 1;
    int sampleRate = 44100;
    double atSeconds = 0;
    double durationSeconds = 0;
    double level = 1;
    std::vector<SecondsRange> halved;
    // The level at movie time t.
    double LevelAt(double t) const;
};

struct AudioFormat {
    int sampleRate = 44100;
    int channels = 1;
};

// What a sound file holds (probed by the caller; tests hand in their own).
struct SoundInfo {
    int streamIndex = -1;  // none: the file has no sound
    int channels = 0;
    int sampleRate = 0;
    // Why the file could not be read at all (gone since the checks, ...),
    // which is not the same as a file that holds no sound.
    std::string unreadable;
};
using SoundProbe = SoundInfo (*)(const std::string& path);
SoundInfo ProbeSound(const std::string& path);

struct AudioPlan {
    std::vector<AudioInput> inputs;
    AudioFormat format;
    double lengthSeconds = 0;
    // Why the sound cannot be made (a file it needs can no longer be read);
    // empty when it can.
    std::string fault;
};

// The movie's sound: each video clip's own sound for as long as it
// lasts, and over it, from their starts to their ends (at most the movie's
// end), the items of the music tracks and of Audio2 from their files'
// beginnings, each of the two at half volume while they overlap. Stereo when
// any sound is; 48 kHz when the rates differ. `fileTypeCode` limits the rate
// where the container must (FLV takes 44.1 kHz and less). A file that cannot
// be read any more sets the plan's fault: the movie is never made without it.
AudioPlan PlanAudio(const FrameTimeline& frames, const ProductionTracks& tracks, int fps,
                    const std::string& fileTypeCode, SoundProbe probe = &ProbeSound);

struct EncoderSettings {
    int width = 0;
    int height = 0;
    int fps = 0;
    std::string fileTypeCode;
    std::string output;
    // 0: the encoder's own choice. Benchmarks set it to match another
    // program's.
    int videoThreads = 0;
};

// The encoder run: raw yuv420p frames on standard input, the mixed sound as
// raw interleaved 32-bit float samples on descriptor 3 (kSoundDescriptor),
// the output in the file type's container with its codecs. Empty when the
// file type is unknown.
constexpr int kSoundDescriptor = 3;
std::vector<std::string> EncoderArguments(const std::string& tool, const EncoderSettings& settings,
                                          const AudioPlan& audio);

}  // namespace OnePass
