/*
 * Tests a single media part's geometry and bookkeeping without drawing. They cover pixel
 * rectangles rescaled between zoom levels, times derived from pixels, shifts that carry a linked
 * half along, and hit tests in window and timeline coordinates. They also cover the effect list,
 * title settings, and the helpers that split and shorten labels. Most tests build an image part
 * through MakePart and run one method against a table of cases.
 */
#include "model/AudioMediaPart.h"
#include "model/ImageMediaPart.h"
#include "model/SubTitleMediaPart.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// SetRect takes the scroll offset before the zoom, so the defaults give an unscrolled part at zoom
// 1.
std::unique_ptr<CImageMediaPart> MakePart(RECT rect, int zoom = 1, int scroll = 0)
{
    auto part = std::make_unique<CImageMediaPart>();
    part->SetStrings("/v/a.mp4", "/t/a.jpg", MediaKind::Video);
    part->SetRect(rect, scroll, zoom);
    return part;
}

TEST(MediaPart, StartsEmptyAndUnlinked)
{
    auto part = std::make_unique<CAudioMediaPart>();
    EXPECT_TRUE(part->Rect().IsEmpty());
    EXPECT_EQ(part->Selected(), 0);
    EXPECT_EQ(part->PairSelected(), 0);
    EXPECT_EQ(part->LinkedPart(), nullptr);
    EXPECT_EQ(part->PrevClip(), nullptr);
    EXPECT_EQ(part->NextClip(), nullptr);
    EXPECT_EQ(part->TransitionIn(), nullptr);
    EXPECT_EQ(part->TransitionOut(), nullptr);
    EXPECT_TRUE(part->Effects().IsEmpty());
}

// Each edge is divided on its own: [12,32) at zoom 8 is [1,4) at zoom 1, so
// a clip that began at 32 still begins where this one ends.
TEST(MediaPart, RescaleUsesIntegerDivisionOfEachEdge)
{
    // Each edge becomes edge × to / from, truncated. For example, [201,842) rescaled from 4 to 2
    // gives edges 100 and 421, a width of 321 rather than half of 641.
    struct Case { int from, to, left, width, wantLeft, wantWidth; } cases[] = {
        {8, 1, 12, 20, 1, 3}, {1, 8, 1, 2, 8, 16}, {1, 4, 50, 160, 200, 640},
        {4, 2, 201, 641, 100, 321}, {2, 2, 7, 9, 7, 9}, {8, 1, 7, 6, 0, 1},
    };
    for (const auto& c : cases) {
        auto part = MakePart({c.left, 15, c.left + c.width, 105}, c.from);
        part->Rescale(c.to);
        EXPECT_EQ(part->Rect(), (RECT{c.wantLeft, 15, c.wantLeft + c.wantWidth, 105})) << c.from << "->" << c.to;
        EXPECT_EQ(part->ZoomScale(), c.to);
    }
}

TEST(MediaPart, DurationFollowsTheZoomScale)
{
    // Times are pixels × 125 / zoom, truncated, and the duration is computed from the width on its
    // own. At zoom 2, left 3 gives a start of 187 ms and width 5 a duration of 312 ms, while the
    // end at 8 gives 500, one more than start plus duration.
    struct Case { int zoom, left, width; std::int64_t start, duration; } cases[] = {
        {1, 0, 160, 0, 20000}, {4, 0, 160, 0, 5000}, {2, 3, 5, 187, 312}, {8, 64, 1, 1000, 15},
    };
    for (const auto& c : cases) {
        auto part = MakePart({c.left, 15, c.left + c.width, 105}, c.zoom);
        EXPECT_EQ(part->GetDurationMs(), c.duration);
        EXPECT_EQ(part->DurationMs(), c.duration);
        EXPECT_EQ(part->StartMs(), c.start);
        EXPECT_EQ(part->EndMs(), PixelsToMs(c.left + c.width, c.zoom));
    }
}

TEST(MediaPart, VeryLongTimelinesDoNotOverflowTheTimes)
{
    // 3000000 pixels at 125 ms each give 375,000,000 ms.
    auto part = MakePart({3000000, 15, 3000008, 105}, 1);
    EXPECT_EQ(part->StartMs(), 375000000);
}

TEST(MediaPart, ShiftCarriesTheLinkedHalfButNotItsLink)
{
    // video links to sound and sound links to third, so one shift shows whether the link is
    // followed one step or further.
    auto video = MakePart({100, 15, 200, 105});
    CAudioMediaPart sound;
    sound.SetRect({100, 226, 200, 285}, 0, 1);
    auto third = MakePart({100, 136, 200, 225});
    video->SetLinkedPart(&sound);
    sound.SetLinkedPart(third.get());

    video->Shift(CMediaPart::kShiftLeft, 30, true);
    EXPECT_EQ(video->Rect().left, 70);
    EXPECT_EQ(sound.Rect().left, 70);
    EXPECT_EQ(third->Rect().left, 100);
    video->Shift(CMediaPart::kShiftRight, 50, true);
    EXPECT_EQ(video->Rect(), (RECT{120, 15, 220, 105}));
    EXPECT_EQ(sound.Rect(), (RECT{120, 226, 220, 285}));
    // Without the flag only the part itself moves, so video goes to 125 while sound stays at 120.
    video->Shift(CMediaPart::kShiftRight, 5, false);
    EXPECT_EQ(sound.Rect().left, 120);

    // With the flag, resizing and moving apply to the linked half relative to its own position.
    // Width 40 from lefts 125 and 120 gives right edges 165 and 160, and moving by -20 gives lefts
    // 105 and 100.
    video->SetWidth(40, true);
    EXPECT_EQ(video->Rect().right, 165);
    EXPECT_EQ(sound.Rect().right, 160);
    video->MoveBy(-20, true);
    EXPECT_EQ(video->Rect().left, 105);
    EXPECT_EQ(sound.Rect().left, 100);
    EXPECT_EQ(third->Rect().left, 100);
}

TEST(MediaPart, HitTestsInWindowAndTimelineCoordinates)
{
    // With scroll 60 the part shows at window x [40,140). Right and bottom edges are exclusive in
    // both spaces, so x 140 misses the window, x 200 misses the timeline, and y 105 misses both.
    auto part = MakePart({100, 15, 200, 105}, 1, 60);
    struct Case { POINT p; bool window, timeline; } cases[] = {
        {{40, 15}, true, false}, {{139, 104}, true, true}, {{140, 50}, false, true},
        {{199, 50}, false, true}, {{200, 50}, false, false}, {{100, 105}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(part->HitTestWindow(c.p), c.window) << c.p.x << "," << c.p.y;
        EXPECT_EQ(part->HitTestTimeline(c.p), c.timeline) << c.p.x << "," << c.p.y;
    }
    RECT out{};
    // ContainsX tests only x against [left,right) and fills the optional rectangle.
    EXPECT_TRUE(part->ContainsX(100, &out));
    EXPECT_EQ(out, part->Rect());
    EXPECT_FALSE(part->ContainsX(200));
    EXPECT_FALSE(part->ContainsX(99));
}

TEST(MediaPart, ContainsXCopiesTheRectangleEvenWhenItMisses)
{
    auto part = MakePart({100, 15, 200, 105});
    RECT out{};
    EXPECT_FALSE(part->ContainsX(5, &out));
    EXPECT_EQ(out, part->Rect());
}

TEST(MediaPart, EffectsKeepOneEntryPerName)
{
    auto part = MakePart({0, 15, 100, 105});
    // A second effect with the same name is refused. The first entry stays as it was, with index 4
    // and its reserved words zero.
    EXPECT_TRUE(part->AddEffect("Old film", 4));
    EXPECT_FALSE(part->AddEffect("Old film", 5, 1, 2, 3, 4));
    ASSERT_EQ(part->Effects().Size(), 1u);
    EXPECT_EQ(part->Effects().Entries()[0].effectIndex, 4);
    EXPECT_EQ(part->Effects().Entries()[0].reserved, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    part->ClearEffects();
    EXPECT_TRUE(part->Effects().IsEmpty());
}

TEST(SubTitleMediaPart, SetTitleCopiesEverySettingAndGetReportsTheCurrentLength)
{
    TitleAttributes a;
    a.placement = 4;
    a.kind = 1;
    a.animation = 17;
    a.firstText = u"Main";
    a.secondText = u"Sub][line";
    a.font.lfHeight = -20;
    a.textColour = 1;
    a.textBackColour = 2;
    a.transparentText = 3;
    a.backgroundColour = static_cast<std::int32_t>(RGB(9, 8, 7));
    a.alignment = 5;
    a.durationMs = 4000;
    CSubTitleMediaPart title;
    // The placement passed to SetTitle is what Placement() returns, while Attributes() keeps the
    // copy's own value. GetTitleAttributes recomputes the duration from the rectangle: 48 pixels
    // at zoom 2 are 3000 ms, not the 4000 set.
    title.SetTitle(2, a);
    EXPECT_EQ(title.Placement(), 2);
    EXPECT_EQ(title.FirstText(), u"Main");
    EXPECT_EQ(title.SecondText(), u"Sub][line");
    EXPECT_EQ(title.Attributes().placement, 4);
    EXPECT_EQ(title.Attributes().animation, 17);
    EXPECT_EQ(title.Attributes().font.lfHeight, -20);
    EXPECT_EQ(title.Attributes().alignment, 5);
    EXPECT_EQ(title.Attributes().durationMs, 4000);
    title.SetRect({0, 406, 48, 494}, 0, 2);
    EXPECT_EQ(title.GetTitleAttributes().durationMs, 3000);
}

TEST(SubTitleMediaPart, LabelLinesSplitAtTheSeparator)
{
    struct Case { std::u16string text, line1, line2; } cases[] = {
        {u"plain", u"plain", u""},
        {u"one][two", u"one", u"two"},
        {u"one][two][", u"one", u"two"},
        {u"one][two][three][", u"one", u"two  three"},
        {u"one][two][three", u"one", u"two"},
        {u"one][two][three][four][", u"one", u"two  three"},
        {u"][x", u"", u"x"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        const auto [line1, line2] = CSubTitleMediaPart::LabelLines(c.text);
        EXPECT_EQ(line1, c.line1);
        EXPECT_EQ(line2, c.line2);
    }
}

TEST(MediaPart, ShortenLabelCutsToTheRoomMinusFourCharacters)
{
    // A label that fits its room stays as it is. Otherwise room / charWidth - 4 characters are
    // kept, never fewer than none, followed by three dots. For example, room 41 at 6 pixels per
    // character keeps 2, and room -5 keeps none.
    struct Case { std::u16string label; int width, room, charWidth; std::u16string want; } cases[] = {
        {u"holiday", 42, 42, 6, u"holiday"},
        {u"holiday", 42, 41, 6, u"ho..."},
        {u"abcdefghijkl", 72, 60, 6, u"abcdef..."},
        {u"abcdefghijkl", 72, 24, 6, u"..."},
        {u"abcdefghijkl", 72, -5, 6, u"..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenLabel(c.label, c.width, c.room, c.charWidth), c.want) << c.room;
}

}  // namespace
