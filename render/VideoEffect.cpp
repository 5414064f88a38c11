#include "render/VideoEffect.h"

#include "platform/CpuClones.h"
#include "render/EffectClasses.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// One stored row to grey; the AVX2 copy vectorises the three-byte pixels.
OXV_AVX2_CLONES
void GreyRow(std::uint8_t* p, int width)
{
    for (int x = 0; x < width; ++x, p += 3) {
        const auto g = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = g;
    }
}

void Grayscale(CxImage& picture)
{
    for (int row = 0; row < picture.GetHeight(); ++row)
        GreyRow(picture.GetBits(row), picture.GetWidth());
}

// The nearest-pixel column (or row) of each destination index, as Resample
// computes it for a picture of `from` scaled to `to`: trunc(i * (float)from /
// to), at most from - 1. `offset` is added to i first (the ease's crop).
std::vector<int> NearestIndices(int count, int from, int to, int offset)
{
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    std::vector<int> indices(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        indices[i] = std::min(from - 1, static_cast<int>(static_cast<float>(i + offset) * scale));
    return indices;
}

// The picture's bytes as they were, with a spare word after the last row,
// so that every pixel can be read as a 32-bit word.
class SourceBytes {
public:
    explicit SourceBytes(const CxImage& picture)
        : m_stride(static_cast<std::size_t>(picture.GetEffWidth())),
          m_bytes(std::make_unique_for_overwrite<std::uint8_t[]>(picture.GetSize() + 4))
    {
        std::memcpy(m_bytes.get(), picture.GetBits(), picture.GetSize());
        std::memset(m_bytes.get() + picture.GetSize(), 0, 4);
    }
    const std::uint8_t* Row(int row) const { return m_bytes.get() + static_cast<std::size_t>(row) * m_stride; }

private:
    std::size_t m_stride;
    std::unique_ptr<std::uint8_t[]> m_bytes;
};

// Moves one pixel as a word; its fourth byte lands on the next pixel, which
// is written after it.
inline void MovePixelWord(std::uint8_t* to, const std::uint8_t* from)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, from, 4);
    std::memcpy(to, &pixel, 4);
}

// columns.size() pixels of `to` from `source` at the given source columns.
void GatherRow(const std::uint8_t* source, std::uint8_t* to, const std::vector<int>& columns)
{
    const int n = static_cast<int>(columns.size());
    if (n == 0)
        return;
    for (int x = 0; x < n - 1; ++x)
        MovePixelWord(to + 3 * x, source + 3 * columns[x]);
    std::memcpy(to + 3 * (n - 1), source + 3 * columns[n - 1], 3);
}

// The number of pixels an ease moves per side at `step`: trunc(step * 1.1 * 5.0).
int EaseDistance(int step)
{
    return static_cast<int>(step * 1.1 * 5.0);
}

// Resample to (w + 2d) x (h + 2d), then crop d on every side: each kept
// pixel is looked up at once, without the enlarged picture. A picture with
// an alpha plane takes the two steps, which move the plane too.
void EaseOut(CxImage& picture, int step)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int d = EaseDistance(step);
    if (d <= 0)
        return;
    if (picture.HasAlpha()) {
        picture.Resample(w + 2 * d, h + 2 * d, 1);
        picture.Crop(d, d, w + d, h + d);
        return;
    }
    const std::vector<int> columns = NearestIndices(w, w, w + 2 * d, d);
    // Stored rows: kept row r (from the bottom) is row r + d of the enlarged picture.
    const std::vector<int> rows = NearestIndices(h, h, h + 2 * d, d);
    const SourceBytes source(picture);
    for (int row = 0; row < h; ++row) {
        std::uint8_t* to = picture.GetBits(row);
        if (row > 0 && rows[row] == rows[row - 1])
            std::memcpy(to, picture.GetBits(row - 1), static_cast<std::size_t>(w) * 3);
        else
            GatherRow(source.Row(rows[row]), to, columns);
    }
}

// Black, with the picture resampled to (w - 2d) x (h - 2d) pasted d in from
// the top-left, in one pass. The alpha plane stays as it is.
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
    const int innerW = w - 2 * d, innerH = h - 2 * d;
    const std::vector<int> columns = NearestIndices(innerW, w, innerW, 0);
    const std::vector<int> rows = NearestIndices(innerH, h, innerH, 0);
    const SourceBytes source(picture);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.GetEffWidth());
    for (int row = 0; row < h; ++row) {
        std::uint8_t* to = picture.GetBits(row);
        // Stored rows d .. h - d - 1 hold the picture (the paste counts from
        // the top, and the border is d on both sides).
        if (row < d || row >= h - d) {
            std::memset(to, 0, rowBytes);
            continue;
        }
        std::memset(to, 0, static_cast<std::size_t>(d) * 3);
        GatherRow(source.Row(rows[row - d]), to + 3 * d, columns);
        std::memset(to + 3 * (w - d), 0, rowBytes - static_cast<std::size_t>(w - d) * 3);
    }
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

// A quarter turn, then resampled back to the original w x h: each pixel is
// fetched from the unturned picture at once. For the turned picture (h wide,
// w high) resampled to w x h, destination stored row r reads turned stored
// row rows[r] and destination column x turned column columns[x]; turned
// clockwise, that is original stored row columns[x], column w - 1 - rows[r];
// counter-clockwise, original stored row h - 1 - columns[x], column rows[r].
// Worked in bands of rows so that the original's rows stay in the cache. A
// picture with an alpha plane takes the two steps, which move the plane too.
void QuarterTurn(CxImage& picture, bool clockwise)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (picture.HasAlpha()) {
        if (clockwise)
            picture.RotateRight();
        else
            picture.RotateLeft();
        picture.Resample(w, h, 1);
        return;
    }
    const std::vector<int> columns = NearestIndices(w, h, w, 0);
    const std::vector<int> rows = NearestIndices(h, w, h, 0);
    const SourceBytes source(picture);
    std::vector<const std::uint8_t*> from(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        from[x] = source.Row(clockwise ? columns[x] : h - 1 - columns[x]);
    // Tiles of 16 rows by 64 columns: the original's rows a tile reads stay
    // in the cache for all of its rows.
    constexpr int kRows = 16, kColumns = 64;
    for (int r0 = 0; r0 < h; r0 += kRows) {
        const int r1 = std::min(h, r0 + kRows);
        for (int x0 = 0; x0 < w; x0 += kColumns) {
            const int x1 = std::min(w - 1, x0 + kColumns);
            for (int r = r0; r < r1; ++r) {
                std::uint8_t* to = picture.GetBits(r);
                const std::size_t column = static_cast<std::size_t>(clockwise ? w - 1 - rows[r] : rows[r]) * 3;
                for (int x = x0; x < x1; ++x)
                    MovePixelWord(to + 3 * x, from[x] + column);
                if (x1 == w - 1)
                    std::memcpy(to + 3 * x1, from[x1] + column, 3);
            }
        }
    }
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
        const EffectClass effectClass = EffectClassOf(effect);
        switch (effectClass) {
        case EffectClass::EndFade:
        case EffectClass::StartFade:
            // A clip shorter than a second gets no fade or ease at all.
            if (clipLengthMs < 1000)
                continue;
            window.length = 1000;
            window.steps = framesPerSecond;
            window.start = effectClass == EffectClass::StartFade ? 0 : clipLengthMs - 1000;
            window.end = effectClass == EffectClass::StartFade ? 1000 : clipLengthMs;
            windows.push_back(window);
            break;
        case EffectClass::WholeClip:
            window.length = clipLengthMs;
            window.steps = framePeriodMs > 0 ? clipLengthMs / framePeriodMs : 0;
            window.start = 0;
            window.end = clipLengthMs;
            windows.push_back(window);
            break;
        case EffectClass::Nothing:
            break;
        case EffectClass::EveryFrame:
            staticEffects.push_back(effect);
            break;
        }
    }
}
