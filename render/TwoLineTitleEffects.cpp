// The two-line title animations: a first part in the title font and a second
// part three units larger in height, laid out as one centred block and drawn
// with antialiased text unless an animation says otherwise.
#include "render/TitleCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Animation numbers as the callers pass them; the gaps, such as 6, match no case in Draw.
enum TwoLine {
    kBasicTitle = 0,
    kFadeInAndOut = 1,
    kFlyInFades = 2,
    kFlyOut = 3,
    kFlyInFlyOut = 4,
    kMovingTitlesLayered = 5,
    kFlyInLeftAndRight = 7,
    kSportsScoreboard = 8,
    kNewspaper = 9,
};

// Made anew for each frame. The constructor breaks both parts and lays them out as one block. The
// first part takes block.count's places first and the second part gets what is left. For example,
// with 4 places, 3 first lines and 2 second lines, firstCount is 3 and secondCount is 1.
class TwoLineTitle {
public:
    TwoLineTitle(TitleCanvas& canvas, const std::u16string& text)
        : c(canvas), parts(SplitTwoLineText(text)), tr(canvas.textRect),
          first(SplitTitleLines(canvas.look.font, canvas.lfHeight(), parts.first, tr)),
          second(SplitTitleLines(canvas.look.font, canvas.lfHeight() - 3, parts.second, tr)),
          halfW(first.halfWidth)
    {
        // The block's pitch comes from the first part's line height, even for the second part's
        // lines.
        const int lines = static_cast<int>(first.lines.size() + second.lines.size());
        block = LayOutTitleBlock(lines, first.lineHeight, halfW, tr);
        firstCount = std::min(static_cast<int>(first.lines.size()), block.count);
        secondCount = std::clamp(block.count - firstCount, 0, static_cast<int>(second.lines.size()));
    }

    void Draw(int animation);

private:
    int FirstTop(int i) const { return block.y + i * (first.lineHeight + 5); }
    int SecondTop(int j) const
    {
        // A second-part line is placed after every first-part line, not only after the firstCount
        // that are drawn, and at the second part's own pitch.
        return block.y + (static_cast<int>(first.lines.size()) + j) * (second.lineHeight + 5);
    }
    // Both parts with their left ends at x1 and x2 (the string format's
    // alignment point when `alignment` is not near).
    void Parts(double x1, double x2, int alpha, StringAlignment alignment = StringAlignment::Near) const
    {
        // The second part's font is the title font with lfHeight - 3.
        const QFont font1 = c.PlusFont(), font2 = c.PlusFont(c.lfHeight() - 3);
        for (int i = 0; i < firstCount; ++i)
            c.Plus(first.lines[i], QPointF(x1, FirstTop(i)), font1, alpha, alignment);
        for (int j = 0; j < secondCount; ++j)
            c.Plus(second.lines[j], QPointF(x2, SecondTop(j)), font2, alpha, alignment);
    }
    void AtRest(int alpha) const { Parts(block.x, block.x, alpha); }
    void Aligned() const;
    void MovingTitlesLayered() const;
    void SportsScoreboard() const;

    TitleCanvas& c;
    TwoLineText parts;
    RECT tr;
    TitleLines first;
    TitleLines second;
    int halfW;
    TitleBlock block;
    int firstCount = 0;
    int secondCount = 0;
};

void TwoLineTitle::Draw(int animation)
{
    // t is one third of the clip's frames: in, hold and out each take t frames.
    const int f = c.f, t = ThirdPhase(c.F);
    if (animation == kBasicTitle || animation == kNewspaper) {
        Aligned();
        return;
    }
    // With fewer than 3 frames there are no thirds to divide by, so the text is drawn still and
    // opaque.
    if (t <= 0) {
        AtRest(255);
        return;
    }
    const double x = block.x;
    // Example: tr.left 0, halfW 300 and block.x 150 give a travel of 450. With t = 10, frame 5 of
    // a fly-in puts x1 at -300 + 5 * 45 = -75, and frame 10 puts it at the rest x of 150.
    const double travel = halfW + x - tr.left;  // from off the left edge to the rest x
    switch (animation) {
    case kFadeInAndOut:
        AtRest(InHoldOutAlpha(f, t));
        break;
    case kFlyInFades:
        if (f <= t) {
            const double x1 = std::trunc((tr.left - halfW) + f * (travel / t));
            Parts(x1, x1, 255);
        } else {
            AtRest(f <= 2 * t ? 255 : FadeOutAlpha(f - 2 * t, t));
        }
        break;
    case kFlyOut:
        if (f <= 2 * t) {
            AtRest(f <= t ? FadeInAlpha(f, t) : 255);
        } else {
            // The exit keeps going right at the fly-in's speed and is travel past the rest x at f
            // = 3t.
            const double x1 = std::trunc(x + (f - 2 * t) * (travel / t));
            Parts(x1, x1, 255);
        }
        break;
    case kFlyInFlyOut: {
        double x1 = x;
        if (f <= t)
            x1 = std::trunc((tr.left - halfW) + f * (travel / t));
        else if (f > 2 * t)
            x1 = std::trunc(x + (f - 2 * t) * (travel / t));
        Parts(x1, x1, 255);
        break;
    }
    case kMovingTitlesLayered:
        MovingTitlesLayered();
        break;
    case kFlyInLeftAndRight: {
        // The first part comes in from off the left edge while the second comes in from the right
        // edge. On the way out they part in opposite directions.
        const float speed = static_cast<float>(travel) / t;
        double x1 = x, x2 = x;
        if (f <= t) {
            x1 = std::trunc(tr.left - halfW + f * speed);
            x2 = std::trunc(tr.right - f * speed);
        } else if (f > 2 * t) {
            x1 = std::trunc(x - (f - 2 * t) * speed);
            x2 = std::trunc(x + (f - 2 * t) * speed);
        }
        Parts(x1, x2, 255);
        break;
    }
    case kSportsScoreboard:
        SportsScoreboard();
        break;
    default:
        break;
    }
}

void TwoLineTitle::Aligned() const
{
    double x = tr.left + 10;
    if (c.format == dt::kCenter)
        x = tr.left + tr.Width() / 2.0;
    else if (c.format == dt::kRight)
        x = tr.left + tr.Width() - 10;
    Parts(x, x, 255, c.PlusAlignment());
}

void TwoLineTitle::MovingTitlesLayered() const
{
    const int f = c.f, t = ThirdPhase(c.F);
    // The layer's alpha tops out at 125, against 255 for the text, so the enlarged line stays
    // fainter than the block.
    const float textStep = 255.0f / t, layerStep = 125.0f / t;
    int textAlpha = 255, layerAlpha = 125;
    if (f <= t) {
        textAlpha = static_cast<int>(f * textStep);
        layerAlpha = static_cast<int>(f * layerStep);
    } else if (f > 2 * t) {
        textAlpha = static_cast<int>(255 - (f - 2 * t) * textStep);
        layerAlpha = static_cast<int>(125 - (f - 2 * t) * layerStep);
    }
    if (!first.lines.empty()) {
        const QFont font = c.PlusFont();
        const QSizeF box = MeasureString(font, first.lines.front());
        if (box.height() > 0) {
            // The first line enlarged to the text rectangle's height, drifting
            // right by one pixel a frame behind the text.
            const double s = tr.Height() / box.height();
            // The scale also applies to the origin, so the origin is divided by s. The line then
            // starts at device x f - width/2, where width is its unscaled width, and at device y
            // tr.top.
            c.painter.setTransform(QTransform::fromScale(s, s));
            c.Plus(first.lines.front(), QPointF((f - box.width() / 2) / s, tr.top / s), font,
                   static_cast<std::uint8_t>(layerAlpha));
            c.painter.resetTransform();
        }
    }
    AtRest(static_cast<std::uint8_t>(textAlpha));
}

void TwoLineTitle::SportsScoreboard() const
{
    // A band 5 lh high slides down from above tr.top over the first third, holds, and slides back
    // up over the last. Example: lh 20 and t 10 give a speed of 10. At f = 5 the bottom is tr.top
    // + 50 and the top is tr.top - 50.
    const int f = c.f, t = ThirdPhase(c.F), lh = first.lineHeight;
    const double speed = 5.0 * lh / t;
    double bottom = tr.top + 5 * lh;
    if (f <= t)
        bottom = tr.top + f * speed;
    else if (f > 2 * t)
        bottom = tr.top + 5 * lh - (f - 2 * t) * speed;
    const int bandBottom = static_cast<int>(bottom), bandTop = bandBottom - 5 * lh;
    c.painter.fillRect(QRect(tr.left, bandTop, tr.Width(), 5 * lh), ToQColor(c.look.textBackColour));
    const int firstBottom = bandTop + static_cast<int>(1.5 * lh);
    // GDI text, forced transparent so that the band's colour shows behind it.
    c.Text(parts.first, {tr.left + 10, bandTop, tr.right - 10, firstBottom}, dt::kCenter | dt::kSingleLine,
           c.GdiFont(), true);
    // The second part sits 20 below the first part's rectangle, in a font with lfHeight + 3.
    const int secondTop = firstBottom + 20;
    c.Text(parts.second, {tr.left + 10, secondTop, tr.right - 10, secondTop + 2 * lh + 20},
           dt::kCenter | dt::kSingleLine, c.GdiFont(c.lfHeight() + 3), true);
    // Last, because it blacks out whatever part of the band lies above or below the text
    // rectangle.
    c.BlackBars();
}

}  // namespace

void DrawTwoLineTitle(TitleCanvas& canvas, const std::u16string& text, int animation)
{
    // The object lives for this one call, so nothing carries over to the next frame.
    TwoLineTitle(canvas, text).Draw(animation);
}
