#pragma once
// The video effects renderer: one step of one catalogue effect applied to a
// 24-bit picture, and the time windows in which the time-varying effects run.
#include "platform/CxImage.h"

#include <string>
#include <vector>

// Applies step `step` of `steps` of effect `effect` (0..27) to `picture` in
// place. Hidden effects and unknown identifiers change nothing; so do the
// fades with no steps and a hue cycle with fewer than 3 steps. Keeps no state;
// any thread may call it.
void ApplyVideoEffect(CxImage& picture, int effect, int step, int steps);

// One time-varying effect of a clip: applied while start <= elapsed <= end
// (ms from the clip start), with an increasing frame counter.
struct EffectWindow {
    std::string name;  // left empty
    int effect = 0;
    int length = 0;  // ms: 1000, or the clip length
    int steps = 0;
    int start = 0;
    int end = 0;
    int counter = 0;
    friend bool operator==(const EffectWindow&, const EffectWindow&) = default;
};

// The picture and title players' rules. Fades and eases (0, 1, 2, 3, 5, 6)
// get a one-second window, at the end (0, 1, 5, 6) or the start (2, 3), with
// `framesPerSecond` steps, only when the clip lasts at least 1000 ms (shorter
// clips get nothing for them); 12, 13, 14, 18 and 21 run over the whole clip
// with clipLength div framePeriod steps; 4 and 8 are skipped; every other
// effect is static, applied once at load. Both lists are cleared first.
void BuildEffectWindows(const std::vector<int>& effects, int clipLengthMs, int framesPerSecond, int framePeriodMs,
                        std::vector<EffectWindow>& windows, std::vector<int>& staticEffects);

// True for 0, 1, 2, 3, 5 and 6, the effects that only run inside their window.
bool IsFadeOrEaseEffect(int effect);
