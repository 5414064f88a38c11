#pragma once
// When a catalogue video effect is drawn on a clip: the one table of effect
// classes, for the players, the preview and production alike.
#include <cstdint>
#include <optional>

enum class EffectClass {
    Nothing,      // 4, 8: never drawn
    EndFade,      // 0, 1, 5, 6: over the last second of the clip
    StartFade,    // 2, 3: over the first second
    WholeClip,    // 12, 13, 14, 18, 21: step by step over the whole clip
    EveryFrame,   // every other effect: the same picture change on every frame
};

EffectClass EffectClassOf(int effect);

struct EffectStep {
    int step = 0;
    int steps = 0;
};

// The step of an effect at frame n of a clip whose frames run from `first` to
// `last` (`count` of them) at `fps` frames a second; nothing when the effect
// draws nothing at that frame. Frames are counted as production counts them
// (the frame modifier's frame numbers).
std::optional<EffectStep> EffectStepAt(int effect, int64_t n, int64_t first, int64_t last, int64_t count, int fps);
