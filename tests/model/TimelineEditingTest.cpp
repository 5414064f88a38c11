/*
 * Exercises CTimeLineZone's editing operations on a laid-out timeline: trimming, moving, click
 * selection, zoom rescaling, deleting, removing, restoring and track geometry. Every test starts
 * from the Editing fixture, whose SetUp attaches the RecordingHistory before any media is added,
 * so deletions are pooled and counted there. Tests then compare item extents in list order, the
 * links between clips, sound halves and transitions, and what the history received. A few tests
 * detach the history to show the timeline keeping deleted parts in its own pool instead.
 */
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "tests/model/TimelineFixture.h"
#include "tests/support/TimelineWhole.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace modeltest {
namespace {

// Two clips A [0,100) and B [100,200) joined by a transition at 100, and a
// picture C [200,260), all on Video; A and B carry sound halves on Audio1.
class Editing : public TimelineTest {
protected:
    // The history is attached before anything is added so every later deletion and snapshot
    // reaches it. The "|"-joined path makes AddMedia put a sound half on Audio1 beside each video,
    // and MsFor turns the wanted pixel widths into durations at the current zoom of 1.
    void SetUp() override
    {
        timeline.SetHistory(&history);
        a = timeline.AddMedia("/v/a.mp4|/s/a.wav", "/t/a.jpg", MediaKind::Video, On(TrackType::Video, 0), MsFor(100));
        b = timeline.AddMedia("/v/b.mp4|/s/b.wav", "/t/b.jpg", MediaKind::Video, On(TrackType::Video, 100),
                              MsFor(100));
        c = timeline.AddMedia("/p/c.jpg", "/t/c.jpg", MediaKind::Picture, On(TrackType::Video, 200), MsFor(60));
        // The transition goes on the A–B junction at x 100; at zoom 1 it is 8 pixels wide, as the
        // later extents show.
        transition = timeline.AddLinkedTransition(100, 3, "Fade");
        ASSERT_NE(transition, nullptr);
        // Whole must already hold before any test edits, so a failure afterwards comes from the
        // edit itself.
        ASSERT_TRUE(Whole(timeline));
    }

    // These point into parts the tracks own; the tests keep comparing them after a deletion
    // because deleted parts are moved into a pool as unique_ptrs rather than dropped.
    CMediaPart* a = nullptr;
    CMediaPart* b = nullptr;
    CMediaPart* c = nullptr;
    CMediaPart* transition = nullptr;
};

TEST_F(Editing, TrimMovesWhatFollowsAndTheLinkedHalfTakesTheWidth)
{
    // The rectangle names A by its left edge on the Video row and gives its new right edge;
    // widening A by 30 ripples B to [130,230) and C to [230,290), and A's sound half takes the
    // same width. The return of 1 means one item was resized.
    ASSERT_EQ(timeline.ResizeItem({0, 15, 130, 105}), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 130}, {130, 230}, {230, 290}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 130}, {130, 230}}));
    // The transition at B's start follows B.
    EXPECT_EQ(Extents(TrackType::Transition), (Extent{{130, 138}}));
    EXPECT_TRUE(Whole(timeline));
    // Trimming the sound half trims the clip through its video.
    ASSERT_EQ(timeline.ResizeItem({0, 226, 110, 285}), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 110}, {110, 210}, {210, 270}}));
    EXPECT_EQ(Extents(TrackType::Transition), (Extent{{110, 118}}));
    EXPECT_TRUE(Whole(timeline));
}

TEST_F(Editing, TrimShorterPullsFollowersBack)
{
    // B (left 100) shrinks from 100 to 40 pixels, so C is pulled back by 60 from 200 to 140, and
    // B's sound half shrinks with it.
    ASSERT_EQ(timeline.ResizeItem({100, 15, 140, 105}), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 140}, {140, 200}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 100}, {100, 140}}));
}

TEST_F(Editing, TrimOnTitleOverlayMovesOnlyCoveredOverlays)
{
    TitleAttributes t;
    t.durationMs = 5000;
    // A 5000 ms title is 40 pixels at zoom 1, since 5000 / 125 = 40.
    timeline.AddTitle(TitlePlacement::OnClip, t, 10);   // [10,50)
    timeline.AddTitle(TitlePlacement::OnClip, t, 60);   // [60,100)
    timeline.AddTitle(TitlePlacement::OnClip, t, 200);  // [200,240)
    // The first overlay grows to [10,80); the one at 60 now lies inside it and is pushed only to
    // 80, not by the full 30, while the one at 200 is clear and stays.
    ASSERT_EQ(timeline.ResizeItem({10, 406, 80, 494}), 1);
    EXPECT_EQ(Extents(TrackType::TitleOverlay), (Extent{{10, 80}, {80, 120}, {200, 240}}));
    ASSERT_EQ(timeline.ResizeItem({10, 406, 30, 494}), 1);
    // Shortening leaves the others in place.
    EXPECT_EQ(Extents(TrackType::TitleOverlay), (Extent{{10, 30}, {80, 120}, {200, 240}}));
}

TEST_F(Editing, TrimOutsideAnyItemDoesNothing)
{
    // No item on the Video row starts at x 500, so ResizeItem reports 0 and the track is
    // untouched.
    EXPECT_EQ(timeline.ResizeItem({500, 15, 600, 105}), 0);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 200}, {200, 260}}));
}

TEST_F(Editing, MoveLeftToAnEarlierStartMakesRoomAndDetachesTransitions)
{
    // C moves to A's start.
    ASSERT_EQ(timeline.MoveItem({200, 15, 260, 105}, 0), 1);
    // C takes x 0 and A and B each move right by C's 60 pixels while C's old place closes up, so
    // the list order becomes C, A, B.
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 60}, {60, 160}, {160, 260}}));
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{c, a, b}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{60, 160}, {160, 260}}));
    // A and B still meet: their transition moves with them onto their
    // junction.
    EXPECT_EQ(Extents(TrackType::Transition), (Extent{{160, 168}}));
    // B keeps its link to the same transition object; it was moved, not recreated.
    EXPECT_EQ(b->TransitionIn(), transition);
    EXPECT_TRUE(Whole(timeline));
}

TEST_F(Editing, MoveRightToALaterEndClosesUpAndDetachesTransitions)
{
    // B moves so that its right edge is C's right edge.
    ASSERT_EQ(timeline.MoveItem({100, 15, 200, 105}, 260), 1);
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{a, c, b}));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 160}, {160, 260}}));
    // A's and B's sound halves keep their own places, so Audio1 now has a gap between 100 and 160.
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 100}, {160, 260}}));
    EXPECT_EQ(TrackOf(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(a->NextClip(), nullptr);
    EXPECT_EQ(a->TransitionOut(), nullptr);
    EXPECT_EQ(b->PrevClip(), nullptr);
    EXPECT_EQ(b->TransitionIn(), nullptr);
    // The detached transition is kept once, for an undo to bring back.
    EXPECT_EQ(history.received, (std::vector<const CMediaPart*>{transition}));
}

TEST_F(Editing, MoveTheClipBeforeATransitionDetachesItToo)
{
    // A's right edge goes to 260, so B and C each close up by 100 and A lands last at [160,260); A
    // no longer meets B, so the transition is removed and pooled once.
    ASSERT_EQ(timeline.MoveItem({0, 15, 100, 105}, 260), 1);
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{b, c, a}));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 160}, {160, 260}}));
    EXPECT_EQ(TrackOf(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(b->TransitionIn(), nullptr);
    EXPECT_EQ(history.received.size(), 1u);
}

TEST_F(Editing, MoveOntoItsOwnPlaceChangesNothing)
{
    // Moving C onto its own left edge still reports one item moved but leaves extents and order as
    // they were.
    ASSERT_EQ(timeline.MoveItem({200, 15, 260, 105}, 200), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 200}, {200, 260}}));
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{a, b, c}));
}

TEST_F(Editing, ClickingEitherHalfSelectsBothAndNothingElse)
{
    // C is selected beforehand so the test can see that a click on B deselects it.
    c->SetSelected(1);
    for (POINT click : {On(TrackType::Audio1, 150), On(TrackType::Video, 150)}) {
        // The cursor is reset on each pass so that its move to 100, B's left edge, is shown to
        // come from that click.
        timeline.SetPlayCursor(0);
        timeline.ClickSelect(click);
        EXPECT_EQ(b->Selected(), 1);
        EXPECT_EQ(b->LinkedPart()->Selected(), 1);
        EXPECT_EQ(a->Selected(), 0);
        EXPECT_EQ(a->LinkedPart()->Selected(), 0);
        EXPECT_EQ(c->Selected(), 0);
        EXPECT_EQ(timeline.PlayCursor(), 100);
    }
    // A click on empty space deselects the pair too.
    timeline.ClickSelect(On(TrackType::Video, 700));
    // The click at x 700 hits no item on the Video row, and both halves of B are deselected.
    EXPECT_EQ(b->Selected(), 0);
    EXPECT_EQ(b->LinkedPart()->Selected(), 0);
}

TEST_F(Editing, ClickSelectsAPictureAlone)
{
    // x 210 lies in C [200,260); the play cursor jumps to C's left edge, and a picture has no
    // linked half to select with it.
    timeline.ClickSelect(On(TrackType::Video, 210));
    EXPECT_EQ(c->Selected(), 1);
    EXPECT_EQ(a->Selected() + b->Selected(), 0);
    EXPECT_EQ(timeline.PlayCursor(), 200);
}

TEST_F(Editing, WindowPointSelectionHonoursTheScrollOffset)
{
    // Window points are shifted by the scroll offset, so window x 60 becomes timeline x 110,
    // inside B [100,200).
    timeline.SetScrollOffset(50);
    timeline.SelectAtWindowPoint(On(TrackType::Video, 60));  // timeline x 110: B
    EXPECT_EQ(b->Selected(), 1);
    EXPECT_EQ(a->Selected(), 0);
    CTimeLineZonePart* track = nullptr;
    // FindSelectedAt also fills in the track it searched, here the Video row.
    EXPECT_EQ(timeline.FindSelectedAt(On(TrackType::Video, 60), &track), b);
    EXPECT_EQ(track, &TrackOf(TrackType::Video));
    // An unselected item under the point is not reported.
    EXPECT_EQ(timeline.FindSelectedAt(On(TrackType::Video, 10), &track), nullptr);
    // y 2 lies above the first row at 15, so no track matches and the out parameter is set to
    // nullptr rather than left as it was.
    EXPECT_EQ(timeline.FindSelectedAt({10, 2}, &track), nullptr);
    EXPECT_EQ(track, nullptr);
}

TEST_F(Editing, TrackTypeAtAndContainsPoint)
{
    struct Case { POINT p; std::int32_t type; } cases[] = {
        {{5, 15}, TrackType::Video},   {{5, 104}, TrackType::Video},   {{5, 105}, -1},
        {{5, 120}, TrackType::Transition}, {{5, 300}, TrackType::Audio2}, {{5, 493}, TrackType::TitleOverlay},
        {{5, 5}, -1},                  {{900, 50}, -1},
    };
    // The rows end at their exclusive bottoms: y 104 is still Video, 105 falls in the gap before
    // the Transition row at 106, and 493 is the last line of TitleOverlay [406,494). x 900 lies
    // past the 800-pixel surface width and gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(timeline.TrackTypeAt(c.p), c.type) << c.p.x << "," << c.p.y;
    // A track reaches far to the right; the point is taken one pixel down-right.
    EXPECT_TRUE(TrackOf(TrackType::Video).ContainsPoint({5000000, 14}));
    // After the one-pixel shift, y 104 becomes 105, the Video row's exclusive bottom, so the row's
    // last line is not contained; x 6000000 lies past the track's reach.
    EXPECT_FALSE(TrackOf(TrackType::Video).ContainsPoint({5, 104}));
    EXPECT_FALSE(TrackOf(TrackType::Video).ContainsPoint({6000000, 50}));
}

TEST_F(Editing, ItemAtAndTrackEnd)
{
    RECT r{};
    // ItemAt matches a left edge inclusively, so x 100 finds B rather than A, and it copies B's
    // rectangle into r.
    EXPECT_EQ(TrackOf(TrackType::Video).ItemAt(100, &r), b);
    EXPECT_EQ(r, b->Rect());
    // x 260 is C's exclusive right edge and so hits nothing, yet it is also the track end; an
    // empty track ends at 0.
    EXPECT_EQ(TrackOf(TrackType::Video).ItemAt(260), nullptr);
    EXPECT_EQ(TrackOf(TrackType::Video).TrackEnd(), 260);
    EXPECT_EQ(TrackOf(TrackType::Music).TrackEnd(), 0);
}

TEST_F(Editing, ZoomRescalesEveryTrackAndTruncates)
{
    timeline.SetZoomScale(8);
    timeline.RescaleAll();
    // Every edge is multiplied by 8: C's 60 pixels become 480, and the 8-pixel transition becomes
    // 64 at [800,864).
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 800}, {800, 1600}, {1600, 2080}}));
    EXPECT_EQ(Extents(TrackType::Transition), (Extent{{800, 864}}));
    timeline.SetZoomScale(1);
    timeline.RescaleAll();
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 200}, {200, 260}}));

    // A round trip through a smaller scale loses what the division dropped.
    CMediaPart* odd = Put(TrackType::Music, MediaKind::Audio, 0, 10);
    // The last argument records the rectangle as drawn at zoom 8 while the timeline is at 1, so
    // RescaleAll brings it down from 8.
    odd->SetRect({12, 346, 32, 405}, 0, 8);
    timeline.RescaleAll();
    // The expected values match each edge divided by 8 and truncated: 12 / 8 gives 1 and 32 / 8
    // gives 4, so the width is 3. Scaling back gives 8 and 32, so 4 pixels of the left edge are
    // lost for good.
    EXPECT_EQ(odd->Rect().left, 1);
    EXPECT_EQ(odd->Rect().Width(), 3);
    timeline.SetZoomScale(8);
    timeline.RescaleAll();
    EXPECT_EQ(odd->Rect().left, 8);
    EXPECT_EQ(odd->Rect().Width(), 24);
}

TEST_F(Editing, ZoomingOutKeepsClipsThatMeetTogetherWithTheirTransition)
{
    timeline.SetZoomScale(8);
    timeline.RescaleAll();
    // A trimmed at zoom 8 to end at 803: B and the transition follow it.
    ASSERT_EQ(timeline.ResizeItem({0, 15, 803, 105}), 1);
    ASSERT_EQ(Extents(TrackType::Transition), (Extent{{803, 867}}));
    timeline.SetZoomScale(1);
    // Back at zoom 1, 803 / 8 truncates to 100 for A's right edge and for B's left edge alike, so
    // the clips still meet and the transition returns to [100,108).
    timeline.RescaleAll();
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 200}, {200, 260}}));
    EXPECT_EQ(Extents(TrackType::Transition), (Extent{{100, 108}}));
    EXPECT_TRUE(Whole(timeline));
}

TEST_F(Editing, HiddenTracksAreNotRescaledByTheZoom)
{
    // An item on the HiddenMusic track keeps left 10 and zoom 1 after rescaling to 2, while the
    // visible tracks are rescaled.
    CMediaPart* hidden = Put(TrackType::HiddenMusic, MediaKind::Audio, 10, 10);
    timeline.SetZoomScale(2);
    timeline.RescaleAll();
    EXPECT_EQ(hidden->Rect().left, 10);
    EXPECT_EQ(hidden->ZoomScale(), 1);
}

TEST_F(Editing, DeleteAClipTakesItsSoundAndTransitionToThePoolOnce)
{
    const int snapshots = history.snapshots;
    CMediaPart* bSound = b->LinkedPart();
    // Deleting B pools its sound half, then the transition, then B itself, in that order, and
    // records exactly one snapshot for the whole step. C closes up by B's 100 pixels.
    timeline.DeleteItem(b, &TrackOf(TrackType::Video));
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{a, c}));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 160}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 100}}));
    EXPECT_EQ(TrackOf(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(history.received, (std::vector<const CMediaPart*>{bSound, transition, b}));
    EXPECT_EQ(history.snapshots, snapshots + 1);

    // A still points at the transition; deleting A does not pool it again.
    timeline.DeleteItem(a, &TrackOf(TrackType::Video));
    // The second deletion adds only A's sound half and A, five in all, because the transition is
    // already pooled; C closes up to [0,60).
    EXPECT_EQ(history.received.size(), 5u);
    EXPECT_EQ(std::count(history.received.begin(), history.received.end(), transition), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 60}}));
    EXPECT_EQ(TrackOf(TrackType::Audio1).ItemCount(), 0u);
}

TEST_F(Editing, DeletingTheSoundHalfClosesTheGapOnceOnBothRows)
{
    // Video: A [0,100) P [100,150) B [150,250); Audio1: a [0,100) b [150,250).
    timeline.ClearAll();
    a = timeline.AddMedia("/v/a.mp4|/s/a.wav", "", MediaKind::Video, On(TrackType::Video, 0), MsFor(100));
    c = timeline.AddMedia("/p/p.jpg", "", MediaKind::Picture, On(TrackType::Video, 100), MsFor(50));
    b = timeline.AddMedia("/v/b.mp4|/s/b.wav", "", MediaKind::Video, On(TrackType::Video, 150), MsFor(100));
    // Deleting A's sound half deletes A too, yet each row closes up by A's 100 pixels only once: P
    // moves to 0, and B and its sound half move from 150 to 50.
    timeline.DeleteItem(a->LinkedPart(), &TrackOf(TrackType::Audio1));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 50}, {50, 150}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{50, 150}}));
}

TEST_F(Editing, DeletingTheSoundHalfTakesTheClipsTransitionsToo)
{
    CMediaPart* bSound = b->LinkedPart();
    // Deleting through the sound half pools the same three parts in the same order as deleting B
    // on the Video row.
    timeline.DeleteItem(bSound, &TrackOf(TrackType::Audio1));
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), (std::vector<CMediaPart*>{a, c}));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 160}}));
    EXPECT_EQ(TrackOf(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(history.received, (std::vector<const CMediaPart*>{bSound, transition, b}));
}

TEST_F(Editing, WithoutAHistoryDeletedPartsCanBeRestoredFromTheTimelinesPool)
{
    // With no history attached, deleted parts go into the timeline's own pool.
    timeline.SetHistory(nullptr);
    const std::vector<CMediaPart*> before = TrackOf(TrackType::Audio1).Parts();
    std::vector<PartGeometry> geometries;
    // The geometries are recorded before the deletion, while both sound halves are still on
    // Audio1.
    for (CMediaPart* p : before)
        geometries.push_back(PartGeometry::PlaceOf(*p));
    // Deleting A puts three parts in the own pool: A's sound half, the transition and A. Only B's
    // sound half remains on Audio1.
    timeline.DeleteItem(a, &TrackOf(TrackType::Video));
    ASSERT_EQ(TrackOf(TrackType::Audio1).ItemCount(), 1u);
    // Restore finds A's sound half in the own pool and takes it out again, leaving A and the
    // transition there.
    TrackOf(TrackType::Audio1).Restore(before, geometries, 1);
    EXPECT_EQ(TrackOf(TrackType::Audio1).Parts(), before);
    EXPECT_FALSE(timeline.OwnPool().Contains(before[0]));
    EXPECT_EQ(timeline.OwnPool().Size(), 2u);  // A and the transition
}

TEST_F(Editing, DeletedPartsAreKeptByTheTimelineWithoutAHistory)
{
    timeline.SetHistory(nullptr);
    timeline.DeleteItem(b, &TrackOf(TrackType::Video));
    // Deleting B pools its sound half, the transition and B.
    EXPECT_EQ(timeline.OwnPool().Size(), 3u);
    timeline.DeleteItem(a, &TrackOf(TrackType::Video));
    // Deleting A adds only A and its sound half because the transition is already held, making 5;
    // ClearAll then empties the own pool.
    EXPECT_EQ(timeline.OwnPool().Size(), 5u);
    timeline.ClearAll();
    EXPECT_EQ(timeline.OwnPool().Size(), 0u);
}

TEST_F(Editing, RemovingTheOnlyItemLeavesAnEmptyTrack)
{
    timeline.ClearAll();
    CMediaPart* only = Put(TrackType::Music, MediaKind::Audio, 40, 50);
    // RemoveFromType hands the part's ownership back to the caller; the part keeps its rectangle,
    // and a second call finds nothing on the track and returns nullptr.
    std::unique_ptr<CMediaPart> removed = timeline.RemoveFromType(TrackType::Music, only, false);
    EXPECT_EQ(removed.get(), only);
    EXPECT_EQ(TrackOf(TrackType::Music).ItemCount(), 0u);
    EXPECT_EQ(removed->Rect().left, 40);
    EXPECT_EQ(timeline.RemoveFromType(TrackType::Music, only, false), nullptr);
}

TEST_F(Editing, RemoveClosesTheGapUnlessAskedToKeepIt)
{
    // Passing true leaves the gap; C was last on the track, so the extents alone do not show it.
    std::unique_ptr<CMediaPart> kept = timeline.RemoveFromType(TrackType::Video, c, true);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 200}}));
    Put(TrackType::Video, MediaKind::Picture, 200, 60);
    // Passing false closes the gap: B moves from 100 to 0 and the new picture from 200 to 100.
    // Only the named part is removed, and both unique_ptrs keep their parts until the test ends.
    std::unique_ptr<CMediaPart> removed = timeline.RemoveFromType(TrackType::Video, a, false);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 100}, {100, 160}}));
    // The sound half of B followed it; A's own sound half stays where it was.
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 100}, {0, 100}}));
}

TEST_F(Editing, RestorePutsPartsBackFromThePoolAndPoolsThoseLeaving)
{
    const std::vector<CMediaPart*> videoBefore = TrackOf(TrackType::Video).Parts();
    std::vector<PartGeometry> geometries;
    for (CMediaPart* p : videoBefore)
        geometries.push_back(PartGeometry::PlaceOf(*p));
    timeline.DeleteItem(b, &TrackOf(TrackType::Video));

    // Back to the state before the deletion at zoom 2, B kept as 12.5 s to
    // 25 s: the rectangle is rebuilt at that zoom on the track's row.
    geometries[1].startMs = 12500;
    geometries[1].lengthMs = 12500;
    TrackOf(TrackType::Video).Restore(videoBefore, geometries, 2);
    EXPECT_EQ(TrackOf(TrackType::Video).Parts(), videoBefore);
    // Top and bottom come from the Video row, 15 and 105.
    EXPECT_EQ(b->Rect(), (RECT{200, 15, 400, 105}));
    EXPECT_EQ(b->ZoomScale(), 2);
    // B is taken back out of the history pool, and its link to its sound half still points both
    // ways.
    EXPECT_EQ(b->LinkedPart()->LinkedPart(), b);
    EXPECT_FALSE(history.pool.Contains(b));

    // Restoring an empty list pools every part that leaves.
    const std::size_t pooled = history.pool.Size();
    // Restoring an empty list empties the Video track, and each of the three parts that leave goes
    // into the history pool.
    TrackOf(TrackType::Video).Restore({}, {}, 1);
    EXPECT_EQ(TrackOf(TrackType::Video).ItemCount(), 0u);
    EXPECT_EQ(history.pool.Size(), pooled + 3);
}

TEST_F(Editing, RestoreSkipsPartsItCannotFind)
{
    CMediaPart* stranger = reinterpret_cast<CMediaPart*>(0x10);  // never followed
    // The pointer is neither on the track nor in a pool, so Restore skips it and places nothing.
    TrackOf(TrackType::Music).Restore({stranger}, {{0, 1250, std::nullopt, {}, {}}}, 1);
    EXPECT_EQ(TrackOf(TrackType::Music).ItemCount(), 0u);
}

TEST_F(Editing, RestoreGivesATitleItsSettingsBack)
{
    TitleAttributes t;
    t.durationMs = 2000;
    t.secondText = u"before";
    auto* title = static_cast<CSubTitleMediaPart*>(timeline.AddTitle(TitlePlacement::OnClip, t, 30));
    ASSERT_NE(title, nullptr);
    PartGeometry g = PartGeometry::PlaceOf(*title);
    // The geometry carries the title's attributes as they were while the text was "before";
    // SetTitle then changes the live title to "after".
    g.title = title->GetTitleAttributes();
    t.secondText = u"after";
    title->SetTitle(TitlePlacement::OnClip, t);
    // Restoring with that geometry puts the saved text back on the title.
    TrackOf(TrackType::TitleOverlay).Restore({title}, {g}, 1);
    EXPECT_EQ(title->SecondText(), u"before");
    EXPECT_EQ(title->Placement(), TitlePlacement::OnClip);
}

TEST_F(Editing, StorageOrderOfTheNineTracks)
{
    std::vector<std::int32_t> types;
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        types.push_back(timeline.TrackAtPosition(i).Type());
    // Storage positions do not follow type numbers, so a track's type cannot be used as its
    // position.
    EXPECT_EQ(types, (std::vector<std::int32_t>{1, 3, 2, 4, 7, 8, 5, 6, 9}));
}

TEST_F(Editing, TrackRectangleSetsEveryItemsHeight)
{
    // Changing a track's rectangle moves every item on it to the new top and bottom.
    timeline.SetTrackRect(TrackType::Video, {0, 20, 800, 90});
    for (CMediaPart* p : TrackOf(TrackType::Video).Parts()) {
        EXPECT_EQ(p->Rect().top, 20);
        EXPECT_EQ(p->Rect().bottom, 90);
    }
}

}  // namespace
}  // namespace modeltest
