// Edge cases of the title and credit animations: phases, visibility, line
// layout, two-line and credit texts, and the raw-frame entry.
#include "tests/render/TitleTestSupport.h"

#include "platform/DeviceContext.h"
#include "platform/TextDrawing.h"
#include "render/Catalogues.h"
#include "render/SubtitleEffect.h"
#include "render/TitleLayout.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace titletest;

// The 640-pixel width gives the halfWidth of 320 expected for one-line text.
constexpr RECT kFrame{0, 0, 640, 480};

// Fade in is 255·g/p and fade out is 255 − 255·g/p, truncated and kept to the low byte. For g =
// 26, p = 25, fade in is 265.2 → 265 → 9. For g = 1, p = 12, 21.25 → 21 and 233.75 → 233.
TEST(TitlePhases, FadeAlphasAreLowBytesOfTruncatedValues)
{
    struct Case { int g; int p; int fadeIn; int fadeOut; } cases[] = {
        {0, 25, 0, 255},
        {26, 25, 9, 246},   // "Zoom,Out" at f = 26 of 50: trunc(255 - 265.2) = -10
        {25, 25, 255, 0},
        {1, 12, 21, 233},
        {11, 12, 233, 21},
        {5, 0, 255, 255},  // no phase: at rest, fully opaque
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FadeInAlpha(c.g, c.p), c.fadeIn) << c.g << "/" << c.p;
        EXPECT_EQ(FadeOutAlpha(c.g, c.p), c.fadeOut) << c.g << "/" << c.p;
    }
    // The phases are integer divisions of the frame count: 50 / 2 = 25, 36 / 3 = 12, 50 / 5 = 10.
    EXPECT_EQ(HalfPhase(50), 25);
    EXPECT_EQ(ThirdPhase(36), 12);
    EXPECT_EQ(FifthPhase(50), 10);
}

TEST(TitlePhases, RotationKeepsTheFrameCentre)
{
    // A 90° turn about (320, 240) must map the centre to itself and a point 100 px right of it to
    // 100 px below.
    const QTransform t = RotationAbout(90, 320, 240);
    const QPointF centre = t.map(QPointF(320, 240));
    EXPECT_NEAR(centre.x(), 320, 1e-4);
    EXPECT_NEAR(centre.y(), 240, 1e-4);
    const QPointF right = t.map(QPointF(420, 240));  // y grows downwards: clockwise on screen
    EXPECT_NEAR(right.x(), 320, 1e-4);
    EXPECT_NEAR(right.y(), 340, 1e-4);
}

TEST(TitleLayout, ShortTextIsOneLine)
{
    const QFont font = FontWithHeight(Look().font, 22, false);
    // The line height must be the GDI text height of the font at size 22, and halfWidth is half of
    // kFrame's width.
    const TitleLines lines = SplitTitleLines(Look().font, 22, u"Hello", kFrame);
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.text, u"Hello");
    EXPECT_EQ(lines.halfWidth, 320);
    EXPECT_EQ(lines.lineHeight, MeasureGdiText(font, u"Hello").cy);
}

TEST(TitleLayout, BlockIsCentredAndLimitedToTheLineBudget)
{
    // The pitch is the 26 px line plus a 5 px gap, 31. A 100 px rectangle fits three lines, 93 px,
    // leaving 7 to centre: y = 3.5 + 100, truncated to 103. The last line is two pitches lower, y
    // + 62.
    const RECT textRect{0, 100, 640, 200};  // room for 3 lines of pitch 31
    const TitleBlock block = LayOutTitleBlock(10, 26, 320, textRect);
    EXPECT_EQ(block.pitch, 31);
    EXPECT_EQ(block.count, 3);
    EXPECT_EQ(block.x, 160);
    EXPECT_EQ(block.y, static_cast<int>((100 - 93) / 2.0 + 100));
    EXPECT_EQ(block.yLast, block.y + 62);
}

// 200 W characters wrap to more than three lines, but only the three budgeted lines may get ink,
// and the last of them must.
TEST(OneLineTitles, TextLongerThanTheBudgetShowsOnlyTheFirstLines)
{
    const RECT textRect{0, 100, 640, 200};
    const std::u16string text(200, u'W');
    const QImage base = Black();
    const QImage frame = Render(base, text, textRect, 1, 0, 0, 36);
    const TitleLines lines = SplitTitleLines(Look().font, 22, text, textRect);
    const TitleBlock block = LayOutTitleBlock(static_cast<int>(lines.lines.size()), lines.lineHeight,
                                              lines.halfWidth, textRect);
    ASSERT_GT(lines.lines.size(), 3u);
    ASSERT_EQ(block.count, 3);
    const RECT ink = ChangedBox(frame, base);
    EXPECT_GE(ink.top, block.y);
    EXPECT_LE(ink.bottom, block.yLast + lines.lineHeight);
    EXPECT_GT(ChangedPixels(frame, base, {0, block.yLast, 640, block.yLast + lines.lineHeight}), 0);
}

// Animation 6 over 50 frames alternates in steps of 10 (FifthPhase(50)). The text shows in frames
// 0–10, 21–30 and 41–50 and is hidden in between.
TEST(OneLineTitles, FlashingShowsTheTextInThreeFifths)
{
    const QImage base = Black();
    for (int f = 0; f <= 50; ++f) {
        const bool shown = (f <= 10) || (f >= 21 && f <= 30) || f >= 41;
        const QImage frame = Render(base, u"Flash", kFrame, 1, 6, f, 50);
        EXPECT_EQ(ChangedPixels(frame, base, kFrame) > 0, shown) << "frame " << f;
    }
}

TEST(OneLineTitles, FlyInTopLeftSkipsLinesAboveTheTextRectangle)
{
    const RECT textRect{0, 60, 640, 420};
    const std::u16string text(90, u'M');  // several lines
    const QImage base = Black();
    // Look(22, 3) gives right alignment. Frames 1–4 must draw inside textRect and never in the
    // rows above its top at 60.
    const TitleLook look = Look(22, 3);  // right-aligned: the line's end shows first
    // At f = 0 the block's last line sits at the text rectangle's top, left of
    // the frame: every other line is above the rectangle and skipped.
    EXPECT_EQ(ChangedPixels(Render(base, text, textRect, 1, 1, 0, 36, look), base, kFrame), 0);
    for (int f = 1; f <= 4; ++f) {
        const QImage frame = Render(base, text, textRect, 1, 1, f, 36, look);
        EXPECT_EQ(ChangedPixels(frame, base, {0, 0, 640, textRect.top}), 0) << "frame " << f;
        EXPECT_GT(ChangedPixels(frame, base, textRect), 0) << "frame " << f;
    }
}

// Animation 3 at frame 36 of 36 leaves no white at or right of x = 200 but some left of it. At
// frame 18 the text is still inside the rectangle.
TEST(OneLineTitles, TickerTapeEndsLeftOfTheTextRectangle)
{
    const RECT textRect{200, 0, 600, 480};
    const QImage base = Black();
    const TitleLook look = Look();
    auto whiteRight = [&](const QImage& frame, int fromX) {
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = fromX; x < 640; ++x)
                count += frame.pixel(x, y) == qRgb(255, 255, 255);
        return count;
    };
    const QImage last = Render(base, u"Ticker", textRect, 1, 3, 36, 36, look);
    EXPECT_EQ(whiteRight(last, textRect.left), 0);
    EXPECT_GT(whiteRight(last, 0), 0);  // the text lies just left of the rectangle
    EXPECT_GT(whiteRight(Render(base, u"Ticker", textRect, 1, 3, 18, 36, look), textRect.left), 0);
    // The band is filled with the text background colour at every frame.
    EXPECT_EQ(last.pixel(textRect.left + 1, textRect.bottom - 2 * 26 - 10 - 3), qRgb(0, 0, 255));
}

TEST(OneLineTitles, ZoomOutFadesWithTheWrappedAlphaByte)
{
    // Frame 26 of 50 fades with alpha 246: white on black gives 246 where a
    // glyph covers a pixel fully.
    const QImage base = Black();
    // "IIII" has vertical strokes that fully cover pixels. The brightest red over black is
    // therefore exactly the alpha, 246.
    const QImage frame = Render(base, u"IIII", kFrame, 1, 7, 26, 50);
    int brightest = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            brightest = std::max(brightest, qRed(frame.pixel(x, y)));
    EXPECT_EQ(brightest, 246);
}

TEST(Titles, HiddenAnimationsDrawNothing)
{
    const QImage base = GeneratedPicture(320, 240);
    const RECT textRect{0, 20, 320, 220};
    // For each kind, ids −1 and the catalogue size are out of range. Together with the ids
    // IsHiddenTitleEffect reports, they must leave the picture untouched at every sampled frame.
    for (int kind = 1; kind <= 3; ++kind) {
        const int count = static_cast<int>(TitleAnimationNames(kind).size());
        for (int id = -1; id <= count; ++id) {
            if (id >= 0 && id < count && !IsHiddenTitleEffect(kind, id))
                continue;
            for (int f : {0, 5, 18, 36}) {
                const QImage frame = Render(base, u"Wow][Hidden][Row][", textRect, kind, id, f, 36);
                EXPECT_EQ(ChangedPixels(frame, base, {0, 0, 320, 240}), 0) << kind << "/" << id << " f " << f;
            }
        }
    }
}

TEST(Titles, ShortClipsDrawTheTextAtRest)
{
    // Phases of 0 frames (and a frame count of 0) draw the text at rest
    // instead of dividing by zero.
    const QImage base = Black(320, 240);
    const RECT textRect{0, 0, 320, 240};
    // This is the reference for kind 1 at rest: frame 0 of a zero-frame clip with animation 0.
    const QImage rest1 = Render(base, u"Short", textRect, 1, 0, 0, 0);
    const std::u16string creditText = u"Heading][Role][Name][";
    for (int kind = 1; kind <= 3; ++kind) {
        const std::u16string text = kind == 3 ? creditText : kind == 2 ? u"Short][clip" : u"Short";
        for (int id : OfferedTitleEffects(kind)) {
            for (int frameCount : {0, 1, 2, 4, 13}) {
                for (int f = 0; f <= frameCount; ++f) {
                    const QImage frame = Render(base, text, textRect, kind, id, f, frameCount);
                    // For kind 1 with no frames, every offered animation except 15 must match the
                    // rest image pixel for pixel. Other zero-frame cases, and kind 2 with fewer
                    // than 3 frames, only need to draw something.
                    if (kind == 1 && frameCount == 0 && id != 15) {
                        EXPECT_EQ(frame, rest1) << "animation " << id;
                    } else if (frameCount == 0 || (kind == 2 && frameCount < 3)) {
                        EXPECT_GT(ChangedPixels(frame, base, textRect), 0) << kind << "/" << id;
                    }
                }
            }
        }
    }
}

TEST(TwoLineTitles, TextsAreCutAtTheFirstSeparator)
{
    // Only the first "][" splits the text. Later separators stay in the second part, and a leading
    // separator leaves the first part empty.
    struct Case { std::u16string text; std::u16string first; std::u16string second; } cases[] = {
        {u"One", u"One", u""},
        {u"One][Two", u"One", u"Two"},
        {u"One][Two][Three", u"One", u"Two][Three"},
        {u"][Two", u"", u"Two"},
        {u"One][", u"One", u""},
    };
    for (const auto& c : cases) {
        const TwoLineText parts = SplitTwoLineText(c.text);
        EXPECT_EQ(parts.first, c.first);
        EXPECT_EQ(parts.second, c.second);
    }
}

TEST(TwoLineTitles, WithoutSeparatorOnlyTheFirstPartIsDrawn)
{
    const QImage base = Black();
    // Frame 18 of 36 is at rest. The ink must fit within one line height, and a trailing separator
    // must give the same pixels as none.
    const QImage frame = Render(base, u"Only one", kFrame, 2, 1, 18, 36);  // at rest
    const RECT ink = ChangedBox(frame, base);
    const int lh = MeasureGdiText(FontWithHeight(Look().font, 22, false), u"Only one").cy;
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.Height(), lh);
    EXPECT_EQ(frame, Render(base, u"Only one][", kFrame, 2, 1, 18, 36));
}

// The first part is drawn at size 22 and the second at 19. The layout is still made from two lines
// of the first part's height.
TEST(TwoLineTitles, SecondPartIsDrawnBelowInTheSmallerFont)
{
    const QImage base = Black();
    const QImage frame = Render(base, u"AAAA][BBBB", kFrame, 2, 1, 18, 36);
    const LOGFONTW lf = Look().font;
    const int lh1 = MeasureGdiText(FontWithHeight(lf, 22, false), u"AAAA").cy;
    const int lh2 = MeasureGdiText(FontWithHeight(lf, 19, false), u"BBBB").cy;
    const TitleBlock block = LayOutTitleBlock(2, lh1, 320, kFrame);
    // The second part alone, drawn where the layout puts it.
    QImage expected = base.copy();
    {
        QPainter painter(&expected);
        DrawStringAt(painter, u"BBBB", QPointF(block.x, block.y + lh2 + 5), FontWithHeight(lf, 19, true),
                     RGB(255, 255, 255), 255);
    }
    // These rows span one second-part pitch, lh2 + 5, starting where the second part is drawn.
    // Every pixel in them must match BBBB drawn alone.
    const RECT secondRows{0, block.y + lh2 + 5, 640, block.y + 2 * (lh2 + 5)};
    EXPECT_GT(ChangedPixels(frame, base, secondRows), 0);
    for (int y = secondRows.top; y < secondRows.bottom; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(frame.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

// Only text followed by "][" counts as an item. A trailing unclosed "Name" is dropped, empty items
// are kept, and 20 items are cut to the first 13.
TEST(Credits, ItemsAreClosedBySeparators)
{
    EXPECT_TRUE(SplitCreditItems(u"No separator").empty());
    EXPECT_EQ(SplitCreditItems(u"Head][Role][Name"), (std::vector<std::u16string>{u"Head", u"Role"}));
    EXPECT_EQ(SplitCreditItems(u"Head][][Name]["), (std::vector<std::u16string>{u"Head", u"", u"Name"}));
    std::u16string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += u"Item" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"][";
    const auto items = SplitCreditItems(twenty);
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items.front(), u"ItemA");
    EXPECT_EQ(items.back(), u"ItemM");
}

// 70 frames make pages of 70 / 7 = 10. Frame 0 is page 0, frame 0. From frame 1, the index is (f −
// 1) / 10 and the frame is f − 10·index, so f = 11 gives page 1, frame 1 and f = 70 gives page 6,
// frame 10. Six frames give a page length of 0.
TEST(Credits, PagesAreSeventhsOfTheClip)
{
    struct Case { int f; int page; int frame; } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {10, 0, 10}, {11, 1, 1}, {20, 1, 10}, {21, 2, 1}, {61, 6, 1}, {70, 6, 10},
    };
    for (const auto& c : cases) {
        const CreditPage page = CreditPageAt(c.f, 70);
        EXPECT_EQ(page.length, 10);
        EXPECT_EQ(page.index, c.page) << "frame " << c.f;
        EXPECT_EQ(page.frame, c.frame) << "frame " << c.f;
    }
    EXPECT_EQ(CreditPageAt(5, 6).length, 0);
}

TEST(Credits, TwentySeparatorsShowTheHeadingAndSixPairs)
{
    std::u16string twenty, thirteen;
    for (int i = 0; i < 20; ++i) {
        const std::u16string item = u"Item" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"][";
        twenty += item;
        if (i < 13)
            thirteen += item;
    }
    const QImage base = GeneratedPicture(320, 240);
    const RECT textRect{0, 0, 320, 240};
    // Every offered credit animation, sampled every third frame, must draw the same for 20 items
    // as for the first 13. Items beyond the heading and six pairs are never drawn.
    for (int id : OfferedTitleEffects(3))
        for (int f = 0; f <= 70; f += 3)
            EXPECT_EQ(Render(base, twenty, textRect, 3, id, f, 70), Render(base, thirteen, textRect, 3, id, f, 70))
                << "credit " << id << " frame " << f;
    // Each page shows its own pair: the pages of "Fade，In and Out" differ.
    const QImage page1 = Render(base, twenty, textRect, 3, 2, 15, 70);
    const QImage page6 = Render(base, twenty, textRect, 3, 2, 65, 70);
    EXPECT_NE(page1, page6);
}

TEST(Credits, FrameOneIsOnTheHeadingPageAndFrameElevenOnTheFirstPair)
{
    const QImage base = Black(320, 240);
    const RECT textRect{0, 0, 320, 240};
    const std::u16string withHeading = u"Heading][Role][Name][";
    const std::u16string otherHeading = u"Other][Role][Name][";
    // Only page 0 shows the heading in "Fade，In and Out".
    EXPECT_NE(Render(base, withHeading, textRect, 3, 2, 1, 70), Render(base, otherHeading, textRect, 3, 2, 1, 70));
    EXPECT_EQ(Render(base, withHeading, textRect, 3, 2, 11, 70), Render(base, otherHeading, textRect, 3, 2, 11, 70));
}

// Raw frames are bottom-up B, G, R without row padding.
std::vector<std::uint8_t> ToRawFrame(const QImage& image)
{
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            std::uint8_t* d = &raw[(static_cast<std::size_t>(image.height() - 1 - y) * image.width() + x) * 3];
            d[0] = static_cast<std::uint8_t>(qBlue(p));
            d[1] = static_cast<std::uint8_t>(qGreen(p));
            d[2] = static_cast<std::uint8_t>(qRed(p));
        }
    return raw;
}

// This reverses ToRawFrame, so its output can be compared with a QImage drawn through CDC.
QImage FromRawFrame(const std::vector<std::uint8_t>& raw, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = &raw[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3];
            image.setPixel(x, y, qRgb(s[2], s[1], s[0]));
        }
    return image;
}

TEST(RenderOnFrame, GivesThePixelsOfAWindowSizedMemoryBitmap)
{
    // Widths 321 and 322 make rows of 963 and 966 bytes, not multiples of 4, so any row padding
    // would show. When keep is false, the reference fills the background first.
    struct Case { int width; int height; int kind; int id; int f; int count; bool keep; } cases[] = {
        {640, 480, 1, 0, 10, 36, true},   {640, 480, 1, 9, 5, 36, false}, {321, 241, 1, 22, 17, 36, true},
        {321, 241, 2, 5, 20, 36, false},  {640, 480, 2, 8, 6, 36, true},  {640, 480, 3, 7, 30, 84, true},
        {322, 240, 3, 1, 50, 84, false},  {640, 480, 3, 3, 40, 84, true},
    };
    // The array is indexed by kind, 1 to 3. Entry 0 is never read.
    const std::u16string texts[] = {u"", u"Production frame", u"Top line][Second line",
                                    u"Credits][Camera][Ann][Sound][Ben]["};
    const TitleLook look = Look();
    for (const auto& c : cases) {
        const QImage picture = GeneratedPicture(c.width, c.height);
        const RECT whole{0, 0, c.width, c.height};
        QImage window = picture.copy();
        {
            CDC dc(window);
            if (!c.keep)
                dc.FillSolidRect(whole, look.backgroundColour);
            DrawSubtitleEffect(dc, texts[c.kind], whole, whole, c.kind, c.id, c.f, c.count, look);
        }
        std::vector<std::uint8_t> raw = ToRawFrame(picture);
        RenderTitleOnFrame(raw.data(), c.width, c.height, texts[c.kind], c.kind, c.id, c.f, c.count, look, whole,
                           c.keep);
        const QImage produced = FromRawFrame(raw, c.width, c.height);
        EXPECT_EQ(produced, window) << c.width << "x" << c.height << " kind " << c.kind << " id " << c.id;
        // A mismatch saves the produced frame for inspection.
        if (produced != window)
            testenv::SaveForInspection(produced, "render-on-frame-" + std::to_string(c.kind) + "-" + std::to_string(c.id));
    }
}

TEST(DrawSubtitleEffect, DrawsOnlyWithinTheFrameSize)
{
    // The memory bitmap has frameRect's size: a larger surface keeps its
    // pixels outside it, even where a ticker or a stretch would reach.
    const QImage base = GeneratedPicture(640, 480);
    QImage image = base.copy();
    {
        CDC dc(image);
        // Animation 14 at frame 0 is drawn with a 320 × 240 frame on a 640 × 480 surface. The
        // right half and the bottom half must stay unchanged.
        DrawSubtitleEffect(dc, u"Wide stretched text", {0, 0, 320, 240}, {0, 0, 320, 240}, 1, 14, 0, 36, Look());
    }
    EXPECT_EQ(ChangedPixels(image, base, {320, 0, 640, 480}), 0);
    EXPECT_EQ(ChangedPixels(image, base, {0, 240, 640, 480}), 0);
    EXPECT_GT(ChangedPixels(image, base, {0, 0, 320, 240}), 0);
}

TEST(DrawSubtitleEffect, DrawingInPlaceGivesThePixelsOfTheComposedFrame)
{
    // Without a clip the title draws straight into the device context's
    // picture, whatever state the caller left it in; with a clip that covers
    // everything it is composed off screen and copied back. Both must give
    // the same pixels, for every animation and phase.
    const QImage base = GeneratedPicture(320, 240);
    const RECT whole{0, 0, 320, 240};
    const std::u16string text = u"Summer by the lake][A film of our holiday][Camera][Ben Sample][";
    for (int kind = 1; kind <= 3; ++kind) {
        for (int id : OfferedTitleEffects(kind)) {
            for (int f : {0, 7, 18, 29, 36}) {
                QImage inPlace = base.copy(), composed = base.copy();
                {
                    // The pen, brush, text colour, opaque mode and a world transform with an
                    // x-scale of 2 and an x-offset of 7 are left selected. The title must draw the
                    // same despite them.
                    CDC dc(inPlace);
                    dc.SelectPen(Pen{PenStyle::Solid, 7, RGB(250, 1, 2)});
                    dc.SelectBrush(Brush{false, RGB(3, 250, 4)});
                    dc.SetTextColor(RGB(1, 2, 250));
                    dc.SetBkMode(OPAQUE);
                    XFORM stretched;
                    stretched.eM11 = 2;
                    stretched.eDx = 7;
                    dc.SetWorldTransform(stretched);
                    DrawSubtitleEffect(dc, text, whole, whole, kind, id, f, 36, Look());
                }
                {
                    CDC dc(composed);
                    // A clip region covering the whole surface sends the drawing through the
                    // composed path.
                    CRgn everything;
                    everything.CreateRectRgn(0, 0, 320, 240);
                    dc.SelectClipRgn(&everything);
                    DrawSubtitleEffect(dc, text, whole, whole, kind, id, f, 36, Look());
                }
                ASSERT_EQ(ChangedPixels(inPlace, composed, whole), 0) << kind << "/" << id << " f " << f;
            }
        }
    }
}

}  // namespace
