#include "render/VideoEffect.h"

#include <algorithm>

namespace {

void Grayscale(CxImage& picture)
{
    for (int row = 0; row < picture.GetHeight(); ++row) {
        std::uint8_t* p = picture.GetBits(row);
        for (int x = 0; x < picture.GetWidth(); ++x, p += 3) {
            const auto g = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
            p[0] = p[1] = p[2] = g;
        }
    }
}

// The number of pixels an ease moves per side at `step`: trunc(step * 1.1 * 5.0).
int EaseDistance(int step)
{
    return static_cast<int>(step * 1.1 * 5.0);
}

void EaseOut(CxImage& picture, int step)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int d = EaseDistance(step);
    if (d <= 0)
        return;
    picture.Resample(w + 2 * d, h + 2 * d, 1);
    picture.Crop(d, d, w + d, h + d);
}

void EaseIn(CxImage& picture, int step)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int d = EaseDistance(step);
    if (d <= 0)
        return;
    if (2 * d >= w || 2 * d >= h) {
        // Nothing left to shrink into: the frame is all border.
        picture.Clear(0);
        return;
    }
    CxImage copy = picture;
    picture.Clear(0);
    copy.Resample(w - 2 * d, h - 2 * d, 1);
    picture.MixFrom(copy, d, d);
}

void HueCycle(CxImage& picture, int step, int steps)
{
    const int c = steps / 3;
    if (c <= 0)
        return;  // fewer than 3 steps: no third to cycle through
    const int amount = (step % c + 1) * (255 / c);
    if (step < c)
        picture.ShiftRGB(amount, 0, 0);
    else if (step < 2 * c)
        picture.ShiftRGB(0, amount, 0);
    else
        picture.ShiftRGB(0, 0, amount);
}

void QuarterTurn(CxImage& picture, bool clockwise)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (clockwise)
        picture.RotateRight();
    else
        picture.RotateLeft();
    picture.Resample(w, h, 1);
}

}  // namespace

bool IsFadeOrEaseEffect(int effect)
{
    return effect == 0 || effect == 1 || effect == 2 || effect == 3 || effect == 5 || effect == 6;
}

void ApplyVideoEffect(CxImage& picture, int effect, int step, int steps)
{
    if (!picture.IsValid())
        return;
    // The per-step amount of a fade is computed in integers before the
    // multiplication; without steps there is no amount.
    const bool fade = effect >= 0 && effect <= 3;
    if (fade && steps <= 0)
        return;
    switch (effect) {
    case 0: picture.Light(step * (255 / steps), 0); break;                // Fade Out,To White
    case 1: picture.Light(step * (-255 / steps), 0); break;               // Fade Out,To Black
    case 2: picture.Light((steps - step) * (255 / steps), 0); break;      // Fade In,From White
    case 3: picture.Light((steps - step) * (-255 / steps), 0); break;     // Fade In,From Black
    case 5: EaseOut(picture, step); break;
    case 6: EaseIn(picture, step); break;
    case 7: Grayscale(picture); break;
    case 9: picture.Noise(50); break;                                     // Filmgrain
    case 10: picture.Flip(false, true); break;                            // Mirror,Vertical
    case 11: picture.Mirror(false, true); break;                          // Mirror,Horizontal
    case 15: picture.Light(-50, 0); break;
    case 16: picture.Light(50, 0); break;
    case 17: picture.Dilate(6); break;                                    // Blur
    case 18: HueCycle(picture, step, steps); break;
    case 21: picture.Dilate(6); break;                                    // Pixelate: the same as Blur
    case 22: QuarterTurn(picture, true); break;                           // Rotate 90
    case 23: picture.Rotate180(); break;
    case 24: QuarterTurn(picture, false); break;                          // Rotate 270
    case 27: picture.GammaRGB(3.5f, 1.5f, 1.0f); break;                   // Sepia Tone
    default: break;  // hidden rows (4, 8, 12, 13, 14, 19, 20, 25, 26) and unknown values
    }
}

void BuildEffectWindows(const std::vector<int>& effects, int clipLengthMs, int framesPerSecond, int framePeriodMs,
                        std::vector<EffectWindow>& windows, std::vector<int>& staticEffects)
{
    windows.clear();
    staticEffects.clear();
    for (const int effect : effects) {
        EffectWindow window;
        window.effect = effect;
        switch (effect) {
        case 0: case 1: case 5: case 6:
        case 2: case 3:
            // A clip shorter than a second gets no fade or ease at all.
            if (clipLengthMs < 1000)
                continue;
            window.length = 1000;
            window.steps = framesPerSecond;
            window.start = (effect == 2 || effect == 3) ? 0 : clipLengthMs - 1000;
            window.end = (effect == 2 || effect == 3) ? 1000 : clipLengthMs;
            windows.push_back(window);
            break;
        case 12: case 13: case 14: case 18: case 21:
            window.length = clipLengthMs;
            window.steps = framePeriodMs > 0 ? clipLengthMs / framePeriodMs : 0;
            window.start = 0;
            window.end = clipLengthMs;
            windows.push_back(window);
            break;
        case 4: case 8:
            break;
        default:
            staticEffects.push_back(effect);
            break;
        }
    }
}
