/*
 * Sorts catalogue effects by when they draw and turns a frame's position in its clip into a step
 * and step count for that class, so every caller times effects from one table.
 */
#include "render/EffectClasses.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, EffectClass>, 13> kEffectClasses{{
    {0, EffectClass::EndFade},
    {1, EffectClass::EndFade},
    {2, EffectClass::StartFade},
    {3, EffectClass::StartFade},
    {4, EffectClass::Nothing},
    {5, EffectClass::EndFade},
    {6, EffectClass::EndFade},
    {8, EffectClass::Nothing},
    {12, EffectClass::WholeClip},
    {13, EffectClass::WholeClip},
    {14, EffectClass::WholeClip},
    {18, EffectClass::WholeClip},
    {21, EffectClass::WholeClip},
}};

}  // namespace

// Linear search; any identifier not listed, negative or unknown included, is EveryFrame.
EffectClass EffectClassOf(int effect)
{
    for (const auto& [id, effectClass] : kEffectClasses)
        if (id == effect)
            return effectClass;
    return EffectClass::EveryFrame;
}

std::optional<EffectStep> EffectStepAt(int effect, int64_t n, int64_t first, int64_t last, int64_t count, int fps)
{
    switch (EffectClassOf(effect)) {
    case EffectClass::Nothing:
        return std::nullopt;
    case EffectClass::EndFade: {
        // With last 100 and fps 25, frames 75..99 give steps 0..24 of 25; frame 100 itself and
        // earlier frames give nothing.
        const int64_t q = n + fps - last;
        if (q >= 0 && last - n > 0)
            return EffectStep{int(q), fps};
        return std::nullopt;
    }
    case EffectClass::StartFade: {
        const int64_t d = n - first;
        // Frames first..first+fps−1 give steps 0..fps−1.
        if (d >= 0 && d < fps)
            return EffectStep{int(d), fps};
        return std::nullopt;
    }
    case EffectClass::WholeClip:
        return EffectStep{int(n - first), int(count)};
    case EffectClass::EveryFrame:
        return EffectStep{0, 0};
    }
    return std::nullopt;
}
