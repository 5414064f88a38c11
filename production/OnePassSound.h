#pragma once
// The movie's sound, mixed in the program as the frames are: every sound of
// the plan is decoded from its file's start only when the mix reaches its
// place, resampled to the movie's format, weighed by its level and added;
// its file is closed as soon as its time is over. The mix goes to the
// encoder as raw interleaved 32-bit float samples, block by block, so memory
// stays the same however many sounds the timeline holds.
#include "production/OnePassPlan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OnePass {

class SoundReader;

class SoundMix {
public:
    explicit SoundMix(AudioPlan plan);
    ~SoundMix();
    SoundMix(const SoundMix&) = delete;
    SoundMix& operator=(const SoundMix&) = delete;

    // Samples per channel of the whole movie.
    int64_t TotalFrames() const { return m_total; }
    // The next block of the mix (at most `frames` samples per channel,
    // interleaved) into `block`; empty when the movie's sound is over. False
    // with the reason when a sound cannot be read.
    bool Next(int frames, std::vector<float>& block, std::string* why);

private:
    struct Placed {
        int64_t first = 0;  // sample of the movie the sound starts at
        int64_t count = 0;  // samples it lasts
    };

    AudioPlan m_plan;
    std::vector<Placed> m_placed;
    std::vector<std::unique_ptr<SoundReader>> m_readers;  // open only during their time
    std::vector<float> m_scratch;
    int64_t m_total = 0;
    int64_t m_at = 0;
};

}  // namespace OnePass
