// The one-line title animations: the text broken into lines of half the text
// rectangle's width, laid out as a centred block, and moved, faded, zoomed,
// spun, stretched or wiped by frame.
#include "render/TitleCanvas.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Values are the catalogue rows of the one-line kind and must keep these numbers; rows 4, 5, 11
// and 17 have no entry and fall to Draw's default.
enum OneLine {
    kBasicTitle = 0,
    kFlyInTopLeft = 1,
    kTypewriter = 2,
    kTickerTape = 3,
    kFlashing = 6,
    kZoomOut = 7,
    kZoomIn = 8,
    kSpinIn = 9,
    kSpinOut = 10,
    kFadeSlowZoom = 12,
    kZoomUpAndIn = 13,
    kStretch = 14,
    kSubtitle = 15,
    kVideoInText = 16,
    kFadeWipe = 18,
    kFadeBounceWipe = 19,
    kFadeEclipseWipe = 20,
    kMirror = 21,
    kScrollBanner = 22,
    kScrollInverted = 23,
};

// After the clamp the cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; halving the
// limits leaves room for the small sums callers add to the result, such as Spin's inset plus 8.
int Trunc(double v)
{
    // Clamped so that extreme ratios (a sine close to 0) cannot overflow.
    constexpr double lo = std::numeric_limits<int>::min() / 2, hi = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(v, lo, hi));
}

// Splits and lays out the text once at construction; each drawing method then reads frame c.f of
// c.F from the canvas and places lines by the block's geometry. Members are initialised in
// declaration order, which matters here: block reads lines, so lines must stay declared before
// block.
class OneLineTitle {
public:
    OneLineTitle(TitleCanvas& canvas, const std::u16string& text)
        : c(canvas), original(text),
          lines(SplitTitleLines(canvas.look.font, canvas.lfHeight(), text, canvas.textRect)),
          block(LayOutTitleBlock(static_cast<int>(lines.lines.size()), lines.lineHeight, lines.halfWidth,
                                 canvas.textRect)),
          tr(canvas.textRect), halfW(lines.halfWidth), lh(lines.lineHeight)
    {
    }

    void Draw(int animation);

private:
    // Frame count of one phase of the animation; Draw uses it only to test for zero.
    int PhaseLength(int animation) const;
    RECT LineRect(int i) const { return block.Line(i, halfW, lh); }
    // Draws each line in its laid-out rectangle shifted by dx, dy, with the canvas's alignment
    // format.
    void LinesAtRest(int dx = 0, int dy = 0, bool forceTransparent = false) const
    {
        const QFont font = c.GdiFont();
        for (int i = 0; i < block.count; ++i)
            c.Text(lines.lines[i], LineRect(i).Offset(dx, dy), c.format, font, forceTransparent);
    }
    // Draws each line by the canvas's Plus at its rectangle's top-left, moved horizontally by dx,
    // at the given alpha and font height.
    void PlusLines(int alpha, int lfHeight, double dx = 0) const
    {
        const QFont font = c.PlusFont(lfHeight);
        for (int i = 0; i < block.count; ++i) {
            const RECT r = LineRect(i);
            c.Plus(lines.lines[i], QPointF(r.left + dx, r.top), font, alpha);
        }
    }
    void PlusLines(int alpha) const { PlusLines(alpha, c.lfHeight()); }
    // The whole text on one line centred in r, in the transparent
    // background mode unless `keepMode`.
    void WholeTextCentred(const RECT& r, int lfHeight, bool keepMode = false) const
    {
        c.Text(original, r, dt::kCenter | dt::kVCenter | dt::kSingleLine, c.GdiFont(lfHeight), !keepMode);
    }

    void FlyInTopLeft() const;
    void Typewriter() const;
    void TickerTape() const;
    void Zoom(bool zoomIn) const;
    void Spin(bool spinIn) const;
    void FadeSlowZoom() const;
    void ZoomUpAndIn() const;
    void Stretch() const;
    void FadeWipe() const;
    void FadeBounceWipe() const;
    void FadeEclipseWipe() const;
    void Mirror() const;
    void ScrollBanner() const;

    TitleCanvas& c;
    std::u16string original;
    TitleLines lines;
    TitleBlock block;
    // Copies of the canvas's text rectangle and of the split's half width and line height, taken
    // once at construction.
    RECT tr;
    int halfW;
    int lh;
};

int OneLineTitle::PhaseLength(int animation) const
{
    switch (animation) {
    case kBasicTitle:
    case kSubtitle:
        return 1;  // no phases
    case kTypewriter:
    case kTickerTape:
    case kScrollBanner:
    case kScrollInverted:
        return c.F;
    case kFlashing:
        return FifthPhase(c.F);
    case kZoomOut:
    case kZoomIn:
    case kSpinIn:
    case kSpinOut:
    case kVideoInText:
        return HalfPhase(c.F);
    default:
        return ThirdPhase(c.F);
    }
}

void OneLineTitle::Draw(int animation)
{
    // A phase of zero frames leaves the text at rest, so none of the methods below divides by a
    // zero phase length or by a zero c.F.
    if (PhaseLength(animation) <= 0) {
        LinesAtRest();
        return;
    }
    const int f = c.f;
    switch (animation) {
    case kBasicTitle:
        LinesAtRest();
        break;
    case kFlyInTopLeft:
        FlyInTopLeft();
        break;
    case kTypewriter:
        Typewriter();
        break;
    case kTickerTape:
        TickerTape();
        break;
    case kFlashing: {
        const int v = FifthPhase(c.F);
        // Shown in the first, third and fifth of five spans: with v = 10, frames 1 to 10 and 21 to
        // 30 and 41 on are drawn, 11 to 20 and 31 to 40 are blank.
        if (f <= v || (2 * v < f && f <= 3 * v) || f > 4 * v)
            LinesAtRest();
        break;
    }
    case kZoomOut:
    case kVideoInText:
        Zoom(false);
        break;
    case kZoomIn:
        Zoom(true);
        break;
    case kSpinIn:
        Spin(true);
        break;
    case kSpinOut:
        Spin(false);
        break;
    case kFadeSlowZoom:
        FadeSlowZoom();
        break;
    case kZoomUpAndIn:
        ZoomUpAndIn();
        break;
    case kStretch:
        Stretch();
        break;
    case kSubtitle:
        // Shifts the block down so that a line whose top is at yLast ends 5 pixels above
        // tr.bottom: yLast 300, lh 40, bottom 400 gives dy 55.
        LinesAtRest(0, tr.bottom - block.yLast - lh - 5);
        break;
    case kFadeWipe:
        FadeWipe();
        break;
    case kFadeBounceWipe:
        FadeBounceWipe();
        break;
    case kFadeEclipseWipe:
        FadeEclipseWipe();
        break;
    case kMirror:
        Mirror();
        break;
    case kScrollBanner:
    case kScrollInverted:
        ScrollBanner();
        break;
    default:
        break;  // rows that are not offered draw nothing
    }
}

// Three phases of t frames: the lines slide in from the top left to their rest places, rest, then
// keep sliding by the same step toward the bottom right.
void OneLineTitle::FlyInTopLeft() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    // Per-frame steps that bring a line from off the left edge and from above to its rest place at
    // f = t: block.x 100, halfW 200, t 10 gives dx 30, so left = 30f - 200 reaches 100 at f = 10.
    const int dx = (block.x + halfW) / t;
    const int dy = (block.yLast - tr.top) / t;
    const QFont font = c.GdiFont();
    if (f <= t) {
        for (int i = 0; i < block.count; ++i) {
            const int top = f * dy + block.y + tr.top - block.yLast + i * block.pitch;
            // Lines whose top is still above the text rectangle are not drawn yet.
            if (top < tr.top)
                continue;
            const int left = f * dx - halfW;
            c.Text(lines.lines[i], {left, top, left + halfW, top + lh}, c.format, font);
        }
    } else if (f <= 2 * t) {
        LinesAtRest();
    } else {
        // The third phase continues from rest; a line is dropped once its bottom passes tr.bottom.
        const int k = f - 2 * t;
        for (int i = 0; i < block.count; ++i) {
            const RECT r = LineRect(i).Offset(k * dx, k * dy);
            if (r.bottom <= tr.bottom)
                c.Text(lines.lines[i], r, c.format, font);
        }
    }
}

// Reveals a prefix of the whole text in proportion to the frame: 30 characters over F = 60 frames
// shows 10 at f = 20, and the last frame always shows all of it whatever the rounding. The prefix
// is drawn into one rectangle covering all of the block's rows.
void OneLineTitle::Typewriter() const
{
    const int length = static_cast<int>(lines.text.size());
    const double perFrame = static_cast<double>(length) / c.F;
    const int shown = c.f >= c.F ? length : std::clamp(Trunc(c.f * perFrame), 0, length);
    const RECT r{block.x, block.y, block.x + halfW, block.y + block.count * block.pitch};
    c.Text(lines.text.substr(0, shown), r, c.format, c.GdiFont());
}

// The full text on one line scrolls right to left through a band filled with the text background
// colour, starting at tr.right and ending at tr.left - T after F frames: tr 0 to 640, T 360, F 100
// moves 10 pixels a frame, so xs is 140 at f = 50.
void OneLineTitle::TickerTape() const
{
    const int T = lines.totalWidth;
    const int bottom = tr.bottom - 2 * lh - 10;
    const RECT band{tr.left, bottom - lh - 5, tr.right, bottom + 5};
    const double speed = static_cast<double>(tr.Width() + T) / c.F;
    const int xs = c.f >= c.F ? tr.left - T : tr.right - Trunc(c.f * speed);
    c.painter.fillRect(QRect(band.left, band.top, band.Width(), band.Height()), ToQColor(c.look.textBackColour));
    c.Text(original, {xs, band.top + 5, xs + T, band.bottom - 5}, dt::kLeft, c.GdiFont());
}

// For the first h frames the font height changes: zoom in grows from 0 at f = 0 to lf at f = h;
// zoom out shrinks from lf + 3h to lf. With lf 40, h 20, f 5 that is 10 and 85. After h, the
// laid-out lines are drawn by Plus at FadeOutAlpha(f, h).
void OneLineTitle::Zoom(bool zoomIn) const
{
    const int f = c.f, h = HalfPhase(c.F), lf = c.lfHeight();
    if (f <= h) {
        const int height = zoomIn ? Trunc(lf - (h - f) * (static_cast<double>(lf) / h)) : lf + (h - f) * 3;
        WholeTextCentred(tr, height);
    } else {
        PlusLines(FadeOutAlpha(f, h));
    }
}

void OneLineTitle::Spin(bool spinIn) const
{
    const int f = c.f, h = HalfPhase(c.F), lf = c.lfHeight();
    if (f > h) {
        PlusLines(FadeOutAlpha(f, h));
        return;
    }
    // One full turn about the frame's centre over h frames, 360/h degrees a frame.
    const double degrees = f * (360.0 / h);
    const double cx = c.frameRect.Width() / 2.0, cy = c.frameRect.Height() / 2.0;
    c.painter.setTransform(RotationAbout(degrees, cx, cy));
    const int height = spinIn ? Trunc(lf - (h - f) * (static_cast<double>(lf) / h)) : lf + (h - f) * 3;
    RECT r = tr;
    const double sine = std::sin(degrees * kTitlePi / 180.0);
    // The text rectangle is narrowed with the rotation: tr 600 by 100 at 30 degrees has sine 0.5,
    // narrowed 200 and inset 208, leaving 184 wide. Near 0 or 180 degrees the inset turns negative
    // and widens it, held by Trunc's clamp; an exact 0 sine keeps tr.
    if (sine != 0) {
        const int narrowed = std::abs(Trunc(tr.Height() / sine));
        const int inset = Trunc((tr.Width() - static_cast<double>(narrowed)) / 2) + 8;
        r.left += inset;
        r.right -= inset;
    }
    WholeTextCentred(r, height, true);
    c.painter.resetTransform();
    // Called after the transform is reset, so the bars are drawn unrotated.
    c.BlackBars();
}

// Fades in at lf - 2, then grows by 2/t a frame to lf at f = 2t (t 10, f 15 gives height 39), then
// fades out at lf.
void OneLineTitle::FadeSlowZoom() const
{
    const int f = c.f, t = ThirdPhase(c.F), lf = c.lfHeight();
    if (f <= t)
        PlusLines(FadeInAlpha(f, t), lf - 2);
    else if (f <= 2 * t)
        PlusLines(255, Trunc((f - t) * (2.0 / t) + lf - 2));
    else
        PlusLines(FadeOutAlpha(f - 2 * t, t), lf);
}

// In the first phase the height grows from 0 to lf while the top rises from tr.bottom to the
// middle of tr: tr 0 to 400, t 10, f 5 gives top 300. Then full alpha, then a fade out.
void OneLineTitle::ZoomUpAndIn() const
{
    const int f = c.f, t = ThirdPhase(c.F), lf = c.lfHeight();
    if (f <= t) {
        const int height = Trunc(lf - (t - f) * (static_cast<double>(lf) / t));
        const int top = Trunc(tr.bottom - f * (tr.Height() / 2.0 / t));
        WholeTextCentred({tr.left, top, tr.right, top + lh}, height);
        c.BlackBars();
    } else if (f <= 2 * t) {
        PlusLines(255);
    } else {
        PlusLines(FadeOutAlpha(f - 2 * t, t));
    }
}

void OneLineTitle::Stretch() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    // Horizontal scale shrinks from t + 1 at f = 0 to 1 at f = t, holds at 1, then grows by 1 a
    // frame from f = 2t + 1; from frame F on nothing is drawn. Scale stays at least 1, so the
    // division below never sees zero.
    int scale = 1;
    if (f <= t)
        scale = t - f + 1;
    else if (f <= 2 * t)
        scale = 1;
    else if (f < c.F)
        scale = f - 2 * t;
    else
        return;
    c.painter.setTransform(QTransform::fromScale(scale, 1));
    const QFont font = c.GdiFont();
    for (int i = 0; i < block.count; ++i) {
        const RECT row = LineRect(i);
        // The device rectangle textRect left..right over the line's rows, in
        // logical coordinates.
        const RECT logical{tr.left / scale, row.top, tr.right / scale, row.bottom};
        c.Text(lines.lines[i], logical, c.format, font, true);
    }
    c.painter.resetTransform();
}

// First phase: a growing prefix of each line at alpha 20, e.g. 20 characters with t 10 and f 5
// gives 10, and from frame 2 the next frame's longer prefix (12 here) drawn 11 more times at the
// same alpha. Second phase: whole lines. Third phase: a clip hides a rectangle from the line's
// origin whose width reaches the line's measured width at f = 3t.
void OneLineTitle::FadeWipe() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    const QFont font = c.PlusFont();
    for (int i = 0; i < block.count; ++i) {
        const std::u16string& line = lines.lines[i];
        const RECT r = LineRect(i);
        const QPointF origin(r.left, r.top);
        const int len = static_cast<int>(line.size());
        if (f <= t) {
            const int first = std::clamp(Trunc(len - (t - f) * static_cast<double>(len) / t), 0, len);
            c.Plus(line.substr(0, first), origin, font, 20);
            if (f > 1) {
                const int more = std::clamp(Trunc(len - (t - f - 1) * static_cast<double>(len) / t), 0, len);
                for (int k = 0; k < 11; ++k)
                    c.Plus(line.substr(0, more), origin, font, 20);
            }
        } else if (f <= 2 * t) {
            c.Plus(line, origin, font, 255);
        } else {
            const QSizeF box = MeasureString(font, line);
            const double wiped = (f - 2 * t) * box.width() / t;
            c.painter.save();
            c.painter.setClipRegion(QRegion(0, 0, c.image.width(), c.image.height()) -
                                    QRegion(QRectF(origin, QSizeF(wiped, box.height())).toRect()));
            c.Plus(line, origin, font, 255);
            c.painter.restore();
        }
    }
}

void OneLineTitle::FadeBounceWipe() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    const QFont font = c.PlusFont();
    for (int i = 0; i < block.count; ++i) {
        const RECT r = LineRect(i);
        const QSizeF box = MeasureString(font, lines.lines[i]);
        const double bx = r.left, bw = box.width();
        // Only a slice half the line's width shows, moving 1.5 line widths per phase: from bx -
        // bw/2 to bx + bw by f = t, back by f = 2t, forward again in the third phase.
        const double step = 1.5 * bw / t;
        double left;
        if (f <= t)
            left = bx - bw / 2 + f * step;
        else if (f <= 2 * t)
            left = bx + bw - (f - t) * step;
        else
            left = bx - bw / 2 + (f - 2 * t) * step;
        c.painter.save();
        c.painter.setClipRect(QRectF(left, r.top, bw / 2, box.height()).toRect());
        c.Plus(lines.lines[i], QPointF(r.left, r.top), font, 255);
        c.painter.restore();
    }
}

void OneLineTitle::FadeEclipseWipe() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    const double cx = tr.left + tr.Width() / 2.0, cy = tr.top + tr.Height() / 2.0;
    // Semi-axes per frame: at k = t the ellipse is halfW wide and the block's rows tall.
    const double a = halfW / 2.0 / t, b = block.count * block.pitch / 2.0 / t;
    // k stays -1 in the middle phase, so no clip is set and the lines show whole; it grows 0 to t
    // in the first phase and shrinks from t - 1 to 0 in the third.
    double k = -1;
    if (f <= t)
        k = f;
    else if (f > 2 * t)
        k = 3 * t - f;
    c.painter.save();
    if (k >= 0) {
        const QRectF ellipse(cx - k * a, cy - k * b, 2 * k * a, 2 * k * b);
        c.painter.setClipRegion(QRegion(ellipse.toRect(), QRegion::Ellipse));
    }
    PlusLines(255);
    c.painter.restore();
}

void OneLineTitle::Mirror() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    // Two copies at alpha 100 start halfW to each side and meet at rest at f = t, then part again
    // in the third phase.
    const double speed = static_cast<double>(halfW) / t;
    if (f <= t) {
        PlusLines(100, c.lfHeight(), -halfW + f * speed);
        PlusLines(100, c.lfHeight(), halfW - f * speed);
    } else if (f <= 2 * t) {
        PlusLines(255);
    } else {
        PlusLines(100, c.lfHeight(), -(f - 2 * t) * speed);
        PlusLines(100, c.lfHeight(), (f - 2 * t) * speed);
    }
}

// Scrolls the text like the ticker tape, scaled so the first character's cell fills tr's height:
// tr height 200 and a 20 by 40 cell give sy 5 and sx 2.5. A cell of zero height or width draws
// nothing; the logical rectangle divides device coordinates by the scale.
void OneLineTitle::ScrollBanner() const
{
    const QFont font = c.GdiFont();
    const SIZE first = MeasureGdiText(font, original.substr(0, 1));
    if (first.cy <= 0)
        return;
    const double sy = static_cast<double>(tr.Height()) / first.cy;
    const double sx = static_cast<double>(first.cx) / first.cy * sy;
    if (sx <= 0 || sy <= 0)
        return;
    const int scaledWidth = Trunc(lines.totalWidth * sx);
    const double speed = static_cast<double>(tr.Width() + scaledWidth) / c.F;
    const int xs = c.f >= c.F ? tr.left - scaledWidth : tr.right - Trunc(c.f * speed);
    c.painter.setTransform(QTransform::fromScale(sx, sy));
    const RECT logical{Trunc(xs / sx), Trunc(tr.top / sy), Trunc((xs + scaledWidth) / sx), Trunc(tr.bottom / sy)};
    c.Text(original, logical, dt::kLeft, font);
    c.painter.resetTransform();
    c.BlackBars();
}

}  // namespace

// The title is built and drawn for a single frame, so the split and layout are redone on each
// call.
void DrawOneLineTitle(TitleCanvas& canvas, const std::u16string& text, int animation)
{
    OneLineTitle(canvas, text).Draw(animation);
}
