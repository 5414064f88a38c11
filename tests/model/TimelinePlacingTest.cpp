/*
 * Tests how CTimeLineZone places new media. It covers the width derived from duration and zoom,
 * the track a drop lands on for each kind and row, how existing items are rippled or pushed aside,
 * linked video and sound pairs, transitions at junctions, and where each title placement starts.
 * The Placing fixture starts from empty tracks laid out as in TimelineTest. Titles adds two
 * pictures at [0,100) and [100,200) and attaches the recording history, so tests can count
 * snapshots.
 */
#include "model/SubTitleMediaPart.h"
#include "tests/model/TimelineFixture.h"

#include <gtest/gtest.h>

namespace modeltest {
namespace {

class Placing : public TimelineTest {};

TEST_F(Placing, TwentySecondPictureAtZoomOneIsOneHundredSixtyPixelsWide)
{
    // At zoom 1, 125 ms makes a pixel, so 20000 ms gives 160 pixels, and the drop at x 50 spans
    // [50,210) on the Video row's 15 to 105.
    CMediaPart* part = timeline.AddMedia("/p/sun.jpg", "/t/sun.jpg", MediaKind::Picture, On(TrackType::Video, 50), 20000);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{50, 210}}));
    EXPECT_EQ(part->Rect().top, 15);
    EXPECT_EQ(part->Rect().bottom, 105);
    EXPECT_EQ(part->Kind(), MediaKind::Picture);
    EXPECT_EQ(part->MediaPath(), "/p/sun.jpg");
    EXPECT_EQ(part->ThumbPath(), "/t/sun.jpg");
}

TEST_F(Placing, WidthFollowsTheZoomAndTruncates)
{
    struct Case { int zoom; std::int64_t ms; int width; } cases[] = {
        {1, 20000, 160}, {4, 20000, 640}, {8, 1000, 64}, {1, 1999, 15}, {2, 125, 2}, {1, 20125, 161}, {8, 1000000000000, 2147483520},
    };
    // Width is duration times zoom over 125, truncated: 1999 ms gives 15.99 and so 15, and 125 ms
    // at zoom 2 gives 2. In the last case the product lies far beyond int range, yet the expected
    // width is a value below INT_MAX rather than a wrapped one.
    for (const auto& c : cases)
        EXPECT_EQ(WidthForDuration(c.ms, c.zoom), c.width) << c.zoom << " " << c.ms;
}

TEST_F(Placing, PicturesGoToTheRowUnderThePointElseToVideo)
{
    // A picture stays on the row it is dropped on when that row takes pictures; dropped on Music
    // it goes to Video instead.
    timeline.AddMedia("/p/a.jpg", "/t/a.jpg", MediaKind::Picture, On(TrackType::VideoPip, 0), 1000);
    timeline.AddMedia("/p/b.jpg", "/t/b.jpg", MediaKind::Picture, On(TrackType::Music, 0), 1000);
    // Timeline x far beyond the window width still counts as on the row.
    timeline.AddMedia("/p/c.jpg", "/t/c.jpg", MediaKind::Picture, On(TrackType::VideoPip, 500000), 1000);
    EXPECT_EQ(TrackOf(TrackType::VideoPip).ItemCount(), 2u);
    EXPECT_EQ(TrackOf(TrackType::Video).ItemCount(), 1u);
}

TEST_F(Placing, NothingIsPlacedForZeroDurationOrOtherKinds)
{
    // A zero duration places nothing, and AddMedia refuses transitions and titles, which have
    // their own calls.
    EXPECT_EQ(timeline.AddMedia("/p/a.jpg", "", MediaKind::Picture, On(TrackType::Video, 0), 0), nullptr);
    EXPECT_EQ(timeline.AddMedia("", "", MediaKind::Transition, On(TrackType::Transition, 0), 1000), nullptr);
    EXPECT_EQ(timeline.AddMedia("", "", MediaKind::Title, On(TrackType::Video, 0), 1000), nullptr);
    // out starts non-null so the check below shows AddItem clears it when it rejects the kind.
    CMediaPart* out = reinterpret_cast<CMediaPart*>(1);
    EXPECT_EQ(TrackOf(TrackType::Video).AddItem("", "", 5, {0, 15, 10, 105}, &out), 0);
    EXPECT_EQ(out, nullptr);
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        EXPECT_EQ(timeline.TrackAtPosition(i).ItemCount(), 0u);
}

TEST_F(Placing, RippleInsertMovesEveryItemReachingPastTheDropPoint)
{
    Put(TrackType::Video, MediaKind::Picture, 0, 100);
    Put(TrackType::Video, MediaKind::Picture, 100, 100);
    // The 10000 ms video is 80 pixels wide. Both pictures reach past the drop point at 50, so each
    // moves right by 80: 0 to 80 and 100 to 180.
    timeline.AddMedia("/v/c.mp4|/s/c.wav", "/t/c.jpg", MediaKind::Video, On(TrackType::Video, 50), 10000);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{50, 130}, {80, 180}, {180, 280}}));
}

TEST_F(Placing, RippleInsertAtTheTrackEndMovesNothing)
{
    Put(TrackType::Video, MediaKind::Picture, 0, 100);
    // The drop at 100 is the track end, so no item reaches past it and nothing moves.
    timeline.AddMedia("/p/b.jpg", "/t/b.jpg", MediaKind::Picture, On(TrackType::Video, 100), MsFor(40));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 140}}));
}

TEST_F(Placing, AudioPushesOnlyAsFarAsNeeded)
{
    Put(TrackType::Music, MediaKind::Audio, 0, 100);
    Put(TrackType::Music, MediaKind::Audio, 120, 80);
    // The new audio takes [40,90). The first item overlaps it and is pushed just to 90, ending at
    // 190, which then pushes the item at 120 on to 190. The new item is listed first.
    timeline.AddMedia("/a/new.mp3", "", MediaKind::Audio, On(TrackType::Music, 40), MsFor(50));
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{40, 90}, {90, 190}, {190, 270}}));
}

TEST_F(Placing, AudioPushStopsMovingItemsThatStillFit)
{
    Put(TrackType::Music, MediaKind::Audio, 0, 100);
    Put(TrackType::Music, MediaKind::Audio, 300, 50);
    // After the first push ends at 190, the item at 300 no longer overlaps and stays.
    timeline.AddMedia("/a/new.mp3", "", MediaKind::Audio, On(TrackType::Music, 40), MsFor(50));
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{40, 90}, {90, 190}, {300, 350}}));
}

TEST_F(Placing, AudioInAGapMovesNothing)
{
    Put(TrackType::Music, MediaKind::Audio, 0, 100);
    Put(TrackType::Music, MediaKind::Audio, 200, 50);
    // [120,170) fits in the gap between 100 and 200, so nothing is pushed.
    timeline.AddMedia("/a/new.mp3", "", MediaKind::Audio, On(TrackType::Music, 120), MsFor(50));
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{0, 100}, {120, 170}, {200, 250}}));
}

TEST_F(Placing, AudioOutsideTheMusicRowsGoesToMusic)
{
    // Audio dropped on the Audio1 row goes to Music, not to the row under the point or to
    // HiddenMusic.
    timeline.AddMedia("/a/x.mp3", "", MediaKind::Audio, On(TrackType::Audio1, 0), 1000);
    EXPECT_EQ(TrackOf(TrackType::Music).ItemCount(), 1u);
    EXPECT_EQ(TrackOf(TrackType::HiddenMusic).ItemCount(), 0u);
    EXPECT_EQ(TrackOf(TrackType::Audio1).ItemCount(), 0u);
}

TEST_F(Placing, VideoLandsWithItsSoundLinkedAndListedAsAPair)
{
    struct Case { std::int32_t row, videoTrack, soundTrack; } cases[] = {
        {TrackType::Video, TrackType::Video, TrackType::Audio1},
        {TrackType::Audio1, TrackType::Video, TrackType::Audio1},
        {TrackType::VideoPip, TrackType::VideoPip, TrackType::Audio2},
        {TrackType::Audio2, TrackType::VideoPip, TrackType::Audio2},
    };
    // Video dropped on Video or Audio1 lands as a pair on Video and Audio1; dropped on VideoPip or
    // Audio2 it lands on VideoPip and Audio2. ClearAll empties the tracks between cases.
    for (const auto& c : cases) {
        timeline.ClearAll();
        CMediaPart* video =
            timeline.AddMedia("/v/clip.mp4|/s/clip.wav", "/t/clip.jpg", MediaKind::Video, On(c.row, 30), 5000);
        ASSERT_NE(video, nullptr) << c.row;
        ASSERT_EQ(TrackOf(c.videoTrack).ItemCount(), 1u);
        ASSERT_EQ(TrackOf(c.soundTrack).ItemCount(), 1u);
        CMediaPart* sound = TrackOf(c.soundTrack).Item(0);
        EXPECT_EQ(TrackOf(c.videoTrack).Item(0), video);
        EXPECT_EQ(video->MediaPath(), "/v/clip.mp4");
        EXPECT_EQ(video->Kind(), MediaKind::Video);
        // The sound half takes the path after "|" and the video's thumbnail, and at 5000 ms it
        // spans [30,70) like the video.
        EXPECT_EQ(sound->MediaPath(), "/s/clip.wav");
        EXPECT_EQ(sound->ThumbPath(), "/t/clip.jpg");
        EXPECT_EQ(sound->Kind(), MediaKind::Audio);
        EXPECT_EQ(video->LinkedPart(), sound);
        EXPECT_EQ(sound->LinkedPart(), video);
        EXPECT_EQ(sound->Rect().left, 30);
        EXPECT_EQ(sound->Rect().right, 70);
        // Pairs lists the video half before its sound half.
        EXPECT_EQ(timeline.Pairs(), (std::vector<CMediaPart*>{video, sound}));
    }
}

TEST_F(Placing, VideoOutsideItsFourRowsPlacesNothing)
{
    // The Transition row and y 2, above every row, are outside the four rows video can land on, so
    // nothing is placed and no pair is recorded.
    EXPECT_EQ(timeline.AddMedia("/v/a.mp4|/s/a.wav", "", MediaKind::Video, On(TrackType::Transition, 0), 5000),
              nullptr);
    EXPECT_EQ(timeline.AddMedia("/v/a.mp4|/s/a.wav", "", MediaKind::Video, {0, 2}, 5000), nullptr);
    EXPECT_TRUE(timeline.Pairs().empty());
}

TEST_F(Placing, RippleInsertCarriesTheSoundHalvesAlong)
{
    timeline.AddMedia("/v/a.mp4|/s/a.wav", "", MediaKind::Video, On(TrackType::Video, 0), MsFor(100));
    // The second video drops at 0, so the first moves right by 40, and its sound half moves with
    // it on Audio1.
    timeline.AddMedia("/v/b.mp4|/s/b.wav", "", MediaKind::Video, On(TrackType::Video, 0), MsFor(40));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 40}, {40, 140}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 40}, {40, 140}}));
}

TEST_F(Placing, PlaceMediaSendsAVideoDroppedOnMusicAsItsSoundAndSnapshots)
{
    timeline.SetHistory(&history);
    timeline.SetScrollOffset(100);
    int redraws = 0;
    timeline.SetRedrawRequest([&] { ++redraws; });
    // A video dropped on the Music row is placed only as its sound, taking the last argument's
    // path and the timeline's scroll offset; one snapshot and one redraw request follow.
    CMediaPart* sound = timeline.PlaceMedia("/v/a.mp4", "/t/a.jpg", MediaKind::Video, On(TrackType::Music, 130), 3000,
                                            "/s/a.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Kind(), MediaKind::Audio);
    EXPECT_EQ(sound->MediaPath(), "/s/a.wav");
    EXPECT_EQ(sound->ScrollOffset(), 100);
    EXPECT_EQ(TrackOf(TrackType::Music).ItemCount(), 1u);
    EXPECT_EQ(history.snapshots, 1);
    EXPECT_EQ(redraws, 1);

    CMediaPart* video = timeline.PlaceMedia("/v/b.mp4", "/t/b.jpg", MediaKind::Video, On(TrackType::Video, 130), 3000,
                                            "/s/b.wav", false);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->MediaPath(), "/v/b.mp4");
    EXPECT_EQ(video->LinkedPart()->MediaPath(), "/s/b.wav");
    EXPECT_EQ(history.snapshots, 2);
    EXPECT_EQ(redraws, 1);

    // A drop that places nothing leaves no undo step.
    EXPECT_EQ(timeline.PlaceMedia("/p/c.jpg", "", MediaKind::Picture, On(TrackType::Video, 0), 0, ""), nullptr);
    EXPECT_EQ(history.snapshots, 2);
}

TEST_F(Placing, TransitionIsOneSecondAtTheJunctionAndMovesNothing)
{
    // ClearAll runs before each zoom, and the existing 8-pixel item keeps its width of 8 at every
    // zoom because Put takes pixels directly.
    for (int zoom : {1, 2, 4, 8}) {
        timeline.ClearAll();
        timeline.SetZoomScale(zoom);
        Put(TrackType::Transition, MediaKind::Transition, 50, 8);
        RECT rect{};
        CMediaPart* t = timeline.AddTransition(20, &rect);
        ASSERT_NE(t, nullptr);
        // One second is 8 pixels at zoom 1 and scales with the zoom, so at zoom 8 it is 64; top
        // and bottom come from the Transition row, 106 to 135.
        EXPECT_EQ(rect, (RECT{20, 106, 20 + 8 * zoom, 135}));
        EXPECT_EQ(t->Rect(), rect);
        EXPECT_EQ(t->Kind(), MediaKind::Transition);
        EXPECT_EQ(t->ZoomScale(), zoom);
        // Appended after the existing one, which stays where it was.
        EXPECT_EQ(Extents(TrackType::Transition), (Extent{{50, 58}, {20, 20 + 8 * zoom}}));
    }
}

TEST_F(Placing, JunctionSearchReachesTwentyPixelsEitherSide)
{
    // The two pictures meet at 100, the only junction on the track.
    Put(TrackType::Video, MediaKind::Picture, 0, 100);
    Put(TrackType::Video, MediaKind::Picture, 100, 100);
    struct Case { int x; std::optional<int> junction; } cases[] = {
        {81, 100}, {119, 100}, {80, 100}, {120, 100}, {79, std::nullopt}, {121, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackOf(TrackType::Video).JunctionNear(c.x), c.junction) << c.x;
}

TEST_F(Placing, EmptyAndOneItemTracksHaveNoJunction)
{
    EXPECT_EQ(TrackOf(TrackType::Video).JunctionNear(0), std::nullopt);
    Put(TrackType::Video, MediaKind::Picture, 0, 100);
    // x 100 is the single item's right edge, which is the track end and not a junction.
    EXPECT_EQ(TrackOf(TrackType::Video).JunctionNear(100), std::nullopt);
}

// Builds fixed title settings for a given duration and second text. Its placement field is set to
// 0, but the title reports the placement passed to AddTitle, as EachPlacementFindsItsStart checks.
TitleAttributes TitleOf(int ms, std::u16string text = u"Hello")
{
    TitleAttributes a;
    a.placement = 0;
    a.durationMs = ms;
    a.firstText = u"first";
    a.secondText = std::move(text);
    a.backgroundColour = RGB(10, 20, 30);
    return a;
}

class Titles : public TimelineTest {
protected:
    // The history is attached before the pictures are placed. Put adds items directly to a track,
    // so the setup itself records no snapshot, as BeforeOrAfterAGapBetweenClipsAddsNothing relies
    // on.
    void SetUp() override
    {
        timeline.SetHistory(&history);
        Put(TrackType::Video, MediaKind::Picture, 0, 100);
        Put(TrackType::Video, MediaKind::Picture, 100, 100);
    }
};

TEST_F(Titles, EachPlacementFindsItsStart)
{
    struct Case {
        std::int32_t placement;
        std::int64_t position;
        std::int32_t track;
        std::optional<int> start;
    } cases[] = {
        {TitlePlacement::MovieStart, 150, TrackType::Video, 0},
        {TitlePlacement::BeforeClip, 150, TrackType::Video, 100},
        {TitlePlacement::OnClip, 150, TrackType::TitleOverlay, 150},
        {TitlePlacement::AfterClip, 150, TrackType::Video, 200},
        {TitlePlacement::MovieEnd, 150, TrackType::Video, 200},
        {TitlePlacement::BeforeClip, 500, TrackType::Video, 200},  // beyond the end: at the end
        {TitlePlacement::AfterClip, 500, TrackType::Video, 200},
        {TitlePlacement::BeforeClip, 200, TrackType::Video, std::nullopt},  // on the end, no clip there
        {7, 150, TrackType::Video, std::nullopt},
    };
    // Each case clears the timeline and rebuilds the two pictures, because earlier cases inserted
    // titles on the Video track.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.placement << " at " << c.position);
        timeline.ClearAll();
        Put(TrackType::Video, MediaKind::Picture, 0, 100);
        Put(TrackType::Video, MediaKind::Picture, 100, 100);
        const int before = history.snapshots;
        // Position 150 lies in the picture [100,200). MovieStart goes to 0, BeforeClip to that
        // picture's start at 100, OnClip to the overlay at 150, and AfterClip and MovieEnd to 200.
        // Position 200 under BeforeClip gives no title, and an unknown placement value gives none
        // either.
        CMediaPart* title = timeline.AddTitle(c.placement, TitleOf(2000), c.position);
        if (!c.start) {
            EXPECT_EQ(title, nullptr);
            // A title that is not placed leaves no undo step.
            EXPECT_EQ(history.snapshots, before);
            continue;
        }
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(TrackOf(c.track).Holds(title));
        EXPECT_EQ(title->Rect().left, *c.start);
        // 2000 ms is 16 pixels at zoom 1.
        EXPECT_EQ(title->Rect().Width(), 16);
        EXPECT_EQ(title->Kind(), MediaKind::Title);
        EXPECT_EQ(static_cast<CSubTitleMediaPart*>(title)->Placement(), c.placement);
        EXPECT_EQ(history.snapshots, before + 1);
    }
}

TEST_F(Titles, BeforeAClipRipplesTheClipsAfterIt)
{
    // The 5000 ms title goes at 100, before the picture under 150, and is 40 pixels wide, so that
    // picture ripples to [140,240).
    timeline.AddTitle(TitlePlacement::BeforeClip, TitleOf(5000), 150);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 140}, {140, 240}}));
}

TEST_F(Titles, OverlayPushesOtherOverlaysOnlyAsFarAsNeeded)
{
    timeline.AddTitle(TitlePlacement::OnClip, TitleOf(5000), 10);   // [10,50)
    timeline.AddTitle(TitlePlacement::OnClip, TitleOf(5000), 100);  // [100,140)
    // [40,60) overlaps only the first overlay, which is pushed to 60 and so ends at 100. The one
    // at 100 only touches it and stays.
    timeline.AddTitle(TitlePlacement::OnClip, TitleOf(2500), 40);   // [40,60): pushes the first only
    EXPECT_EQ(Extents(TrackType::TitleOverlay), (Extent{{40, 60}, {60, 100}, {100, 140}}));
}

TEST_F(Titles, EmptyVideoTrackAtTheEndStartsAtZeroAndZeroDurationAddsNothing)
{
    timeline.ClearAll();
    // On an empty Video track the end is 0, so the title starts there whatever the position.
    CMediaPart* title = timeline.AddTitle(TitlePlacement::MovieEnd, TitleOf(3000), 77);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Rect().left, 0);
    // A zero duration adds nothing, so the Video track still holds only the first title.
    EXPECT_EQ(timeline.AddTitle(TitlePlacement::MovieEnd, TitleOf(0), 0), nullptr);
    EXPECT_EQ(TrackOf(TrackType::Video).ItemCount(), 1u);
}

TEST_F(Titles, BeforeOrAfterAGapBetweenClipsAddsNothing)
{
    timeline.ClearAll();
    Put(TrackType::Video, MediaKind::Picture, 0, 100);
    Put(TrackType::Video, MediaKind::Picture, 150, 50);
    // Position 120 lies in the gap between 100 and 150, so neither placement has a clip to attach
    // to and nothing is placed.
    EXPECT_EQ(timeline.AddTitle(TitlePlacement::BeforeClip, TitleOf(1000), 120), nullptr);
    EXPECT_EQ(timeline.AddTitle(TitlePlacement::AfterClip, TitleOf(1000), 120), nullptr);
    EXPECT_EQ(TrackOf(TrackType::Video).ItemCount(), 2u);
    // The setup's pictures went in through Put, so zero snapshots shows that the refused titles
    // added none.
    EXPECT_EQ(history.snapshots, 0);
}

TEST_F(Titles, PositionZeroMeansThePlayCursor)
{
    timeline.SetPlayCursor(120);
    // Position 0 is replaced by the play cursor, so the title starts at 120.
    CMediaPart* title = timeline.AddTitle(TitlePlacement::OnClip, TitleOf(1000), 0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Rect().left, 120);
}

TEST_F(Titles, TheTitleKeepsItsOwnCopyOfTheSettings)
{
    TitleAttributes a = TitleOf(2000, u"one][two][");
    a.font.lfHeight = -30;
    a.font.SetFaceName(u"Serif");
    a.alignment = 2;
    auto* title = static_cast<CSubTitleMediaPart*>(timeline.AddTitle(TitlePlacement::MovieEnd, a, 0));
    // Changing the caller's settings after AddTitle does not reach the title, which keeps the text
    // with its bracket characters unchanged.
    a.secondText = u"changed";
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->SecondText(), u"one][two][");
    EXPECT_EQ(title->FirstText(), u"first");
    EXPECT_EQ(title->Attributes().font.lfHeight, -30);
    EXPECT_EQ(title->Attributes().font.FaceName(), u"Serif");
    EXPECT_EQ(title->Attributes().alignment, 2);
    timeline.SetZoomScale(1);
    // At zoom 1 a width of 24 pixels is 24 × 125 = 3000 ms, and the title's duration follows its
    // width.
    title->SetWidth(24, false);
    EXPECT_EQ(title->GetTitleAttributes().durationMs, 3000);
}

}  // namespace
}  // namespace modeltest
