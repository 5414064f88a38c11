/*
 * Tests the undo history kept for a laid-out timeline. Pictures and clips added through the
 * project support each record a snapshot, and UndoStep and RedoStep apply the earlier or later
 * one. Parts that leave the timeline wait in a pool so that undo can put the same objects back.
 * Snapshots carry rectangles, zoom, scroll, title settings and the links between clips and
 * transitions, and applying one stops the preview, resets the play cursor and requests a redraw.
 * The TransitionLinksUndo fixture checks that each snapshot restores its own set of links after
 * drops, deletes and moves.
 */
#include "model/MgrUndoRedo.h"
#include "model/SubTitleMediaPart.h"
#include "tests/model/ProjectTestSupport.h"

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

using Extent = std::vector<std::pair<int, int>>;

// Collects the left and right edge of every part in track order, so a comparison catches both
// moved and missing parts.
Extent Extents(CTimeLineZonePart& track)
{
    Extent out;
    for (CMediaPart* p : track.Parts())
        out.emplace_back(p->Rect().left, p->Rect().right);
    return out;
}

// Builds a fresh LaidOutTimeline for each test, with short names for its history and its Video
// track.
class UndoRedoTest : public ::testing::Test {
protected:
    LaidOutTimeline t;
    CMgrUndoRedo& history = t.history;
    CTimeLineZonePart& video = t.Track(TrackType::Video);
};

}  // namespace

TEST_F(UndoRedoTest, RightAfterStartNothingToUndoOrRedo)
{
    // The fixture's history already holds its starting state (Position 1) but nothing to undo. A
    // history built on a bare timeline starts at Position 0.
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(history.Undo(), nullptr);
    EXPECT_EQ(history.Redo(), nullptr);
    EXPECT_FALSE(history.UndoStep());
    EXPECT_FALSE(history.RedoStep());
}

TEST_F(UndoRedoTest, AnEmptyHistoryUndoesNothing)
{
    CTimeLineZone timeline;
    CMgrUndoRedo fresh(timeline);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.UndoCount(), 0);
    EXPECT_EQ(fresh.RedoCount(), 0);
    EXPECT_EQ(fresh.Undo(), nullptr);
    EXPECT_EQ(fresh.Redo(), nullptr);
}

TEST_F(UndoRedoTest, UndoRemovesTheSecondClipAndRedoBringsItBack)
{
    t.Picture(TrackType::Video, 0, "a");
    CMediaPart* second = t.Picture(TrackType::Video, 160, "b");
    ASSERT_EQ(history.UndoCount(), 2);

    // Undoing the second add puts that part in the pool. Redo brings back the same object at index
    // 1 and takes it out of the pool.
    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(Extents(video), (Extent{{0, 160}}));
    EXPECT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.RedoCount(), 1);
    EXPECT_TRUE(history.InPool(second));

    ASSERT_TRUE(history.RedoStep());
    EXPECT_EQ(Extents(video), (Extent{{0, 160}, {160, 320}}));
    EXPECT_EQ(video.Item(1), second);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_FALSE(history.InPool(second));
}

TEST_F(UndoRedoTest, ANewChangeAfterUndoDiscardsWhatWasUndone)
{
    t.Picture(TrackType::Video, 0, "a");
    ASSERT_TRUE(history.UndoStep());
    // A new change after an undo drops the undone state, leaving only the starting state and this
    // change.
    t.Picture(TrackType::Video, 0, "b");
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_FALSE(history.RedoStep());
    ASSERT_EQ(video.ItemCount(), 1u);
    EXPECT_EQ(video.Item(0)->MediaPath(), "/media/b.jpg");
    EXPECT_EQ(history.HistoryLength(), 2u);
}

TEST_F(UndoRedoTest, ZoomAndRectanglesComeBackTogether)
{
    t.Picture(TrackType::Video, 8, "a");
    // Zoom 2 doubles the picture's [8,168) to [16,336). Zoom, scroll and rectangles go into one
    // explicit snapshot, and undo takes all three back together.
    t.timeline.SetZoomScale(2);
    t.timeline.RescaleAll();
    t.timeline.SetScrollOffset(30);
    history.TakeSnapshot();
    EXPECT_EQ(Extents(video), (Extent{{16, 336}}));

    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(t.timeline.ZoomScale(), 1);
    EXPECT_EQ(t.timeline.ScrollOffset(), 0);
    EXPECT_EQ(Extents(video), (Extent{{8, 168}}));
    EXPECT_EQ(video.Item(0)->ZoomScale(), 1);

    ASSERT_TRUE(history.RedoStep());
    EXPECT_EQ(t.timeline.ZoomScale(), 2);
    EXPECT_EQ(t.timeline.ScrollOffset(), 30);
    EXPECT_EQ(Extents(video), (Extent{{16, 336}}));
}

TEST_F(UndoRedoTest, UndoAfterDeletingAClipBringsBackBothHalvesLinked)
{
    t.Picture(TrackType::Video, 0, "a");
    // A 10000 ms clip is 80 pixels at zoom 1 and brings a linked half on Audio1. Deleting it
    // closes the gap, so picture c moves from 240 to 160, and both halves go to the pool.
    CMediaPart* clip = t.Video(TrackType::Video, 160, "b", 10000);
    t.Picture(TrackType::Video, 240, "c");
    CMediaPart* sound = clip->LinkedPart();
    ASSERT_NE(sound, nullptr);
    const Extent videoBefore = Extents(video);
    const Extent soundBefore = Extents(t.Track(TrackType::Audio1));

    t.timeline.DeleteItem(clip, &video);
    EXPECT_EQ(Extents(video), (Extent{{0, 160}, {160, 320}}));
    EXPECT_EQ(t.Track(TrackType::Audio1).ItemCount(), 0u);
    EXPECT_TRUE(history.InPool(clip));
    EXPECT_TRUE(history.InPool(sound));

    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(Extents(video), videoBefore);
    EXPECT_EQ(Extents(t.Track(TrackType::Audio1)), soundBefore);
    EXPECT_EQ(video.Item(1), clip);
    EXPECT_EQ(t.Track(TrackType::Audio1).Item(0), sound);
    EXPECT_EQ(clip->LinkedPart(), sound);
    EXPECT_EQ(sound->LinkedPart(), clip);
    EXPECT_FALSE(history.InPool(clip));
}

TEST_F(UndoRedoTest, SnapshotsKeepTheSevenShownTracksWithTitleSettings)
{
    auto* title = static_cast<CSubTitleMediaPart*>(t.Title(TitlePlacement::OnClip, 10, 2000, u"one", u"x"));
    t.Picture(TrackType::VideoPip, 0, "p");
    const Snapshot* latest = nullptr;
    // Undo followed by Redo returns a pointer to the newest snapshot. Its seven tracks follow
    // kSnapshotTracks order, and the on-clip title is the only part of the seventh, with a copy of
    // its settings.
    ASSERT_TRUE(history.Undo());
    latest = history.Redo();
    ASSERT_NE(latest, nullptr);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(latest->tracks[i].trackType, CMgrUndoRedo::kSnapshotTracks[i]);
    const TrackSnapshot& overlay = latest->tracks[6];
    ASSERT_EQ(overlay.parts.size(), 1u);
    EXPECT_EQ(overlay.parts[0], title);
    ASSERT_TRUE(overlay.geometries[0].title.has_value());
    EXPECT_EQ(overlay.geometries[0].title->firstText, u"one");
    EXPECT_EQ(latest->tracks[1].parts.size(), 1u);  // Video(Picture-in-picture)

    // Settings changed afterwards come back with the snapshot.
    TitleAttributes changed = title->Attributes();
    changed.firstText = u"two";
    title->SetTitle(title->Placement(), changed);
    // Applying the stored snapshot writes those settings back onto the same title object.
    history.ApplySnapshot(*latest);
    EXPECT_EQ(title->FirstText(), u"one");
    EXPECT_EQ(title->Placement(), TitlePlacement::OnClip);
}

TEST_F(UndoRedoTest, ApplyingStopsThePreviewResetsTheCursorAndRedraws)
{
    int stops = 0;
    int redraws = 0;
    // One undo stops the preview once, requests one redraw and puts the play cursor back at 0.
    history.SetStopPreview([&] { ++stops; });
    t.timeline.SetRedrawRequest([&] { ++redraws; });
    t.Picture(TrackType::Video, 0, "a");
    t.timeline.SetPlayCursor(77);
    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(t.timeline.PlayCursor(), 0);
}

TEST_F(UndoRedoTest, ClearingEmptiesTheHistoryAndReleasesThePool)
{
    CMediaPart* clip = t.Video(TrackType::Video, 0, "a", 4000);
    // Deleting a video clip sends both of its halves to the pool. Clearing releases them and
    // returns the history to the fixture's starting point on an empty timeline without pairs.
    t.timeline.DeleteItem(clip, &video);
    ASSERT_EQ(history.PoolSize(), 2u);
    ASSERT_EQ(history.UndoCount(), 2);

    history.ClearTimelineAndHistory();
    EXPECT_EQ(history.PoolSize(), 0u);
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_TRUE(t.timeline.Pairs().empty());
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        EXPECT_EQ(t.timeline.TrackAtPosition(i).ItemCount(), 0u);
}

TEST_F(UndoRedoTest, TheHistoryDetachesItselfWhenDestroyed)
{
    CTimeLineZone timeline;
    {
        // Constructing a history registers it with its timeline, and destroying it removes the
        // registration.
        CMgrUndoRedo scoped(timeline);
        EXPECT_EQ(timeline.History(), &scoped);
    }
    EXPECT_EQ(timeline.History(), nullptr);
}

TEST_F(UndoRedoTest, UndoingAllTheWayAndRedoingAllTheWay)
{
    // Each picture is placed at the end of the ones before it, 160 pixels apart, so each add is
    // one undo step.
    for (const char* name : {"p0", "p1", "p2", "p3"})
        t.Picture(TrackType::Video, 160 * static_cast<int>(video.ItemCount()), name);
    const Extent full = Extents(video);
    int undone = 0;
    while (history.UndoStep())
        ++undone;
    EXPECT_EQ(undone, 4);
    EXPECT_EQ(video.ItemCount(), 0u);
    EXPECT_EQ(history.RedoCount(), 4);
    while (history.RedoStep()) {
    }
    EXPECT_EQ(Extents(video), full);
    EXPECT_EQ(history.UndoCount(), 4);
}

namespace {

// Three clips [0,80), [80,160), [160,240) on Video; transitions dropped at
// their junctions take an undo step each, as the editing surface does.
class TransitionLinksUndo : public UndoRedoTest {
protected:
    void SetUp() override
    {
        // 10000 ms clips are 80 pixels wide, so the three clips meet at x 80 and 160.
        a = t.Video(TrackType::Video, 0, "a", 10000);
        b = t.Video(TrackType::Video, 80, "b", 10000);
        c = t.Video(TrackType::Video, 160, "c", 10000);
        ASSERT_EQ(Extents(video), (Extent{{0, 80}, {80, 160}, {160, 240}}));
    }
    // Adds a transition with the given index at a junction, then takes the snapshot that makes the
    // drop one undo step.
    CVideoPassMediaPart* Drop(std::int32_t x, std::int32_t index)
    {
        auto* pass = static_cast<CVideoPassMediaPart*>(t.Transition(x, index, "pass"));
        t.timeline.TakeSnapshot();
        return pass;
    }
    std::vector<CMediaPart*> Transitions() { return t.Track(TrackType::Transition).Parts(); }

    // Every link between two clips and the transition at their junction.
    static ::testing::AssertionResult Joined(CMediaPart* before, CVideoPassMediaPart* pass, CMediaPart* after)
    {
        // The failure message names which side holds stale links: the transition, the clip before
        // or the clip after.
        if (pass->ClipBefore() != before || pass->ClipAfter() != after)
            return ::testing::AssertionFailure() << "the transition does not know its clips";
        if (before->NextClip() != after || before->TransitionOut() != pass)
            return ::testing::AssertionFailure() << "the clip before does not know the transition";
        if (after->PrevClip() != before || after->TransitionIn() != pass)
            return ::testing::AssertionFailure() << "the clip after does not know the transition";
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult EndFree(CMediaPart* clip, bool start)
    {
        // `start` selects the clip's leading end (previous clip and incoming transition);
        // otherwise the trailing end is checked.
        const bool free =
            start ? !clip->PrevClip() && !clip->TransitionIn() : !clip->NextClip() && !clip->TransitionOut();
        if (free)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the clip's " << (start ? "start" : "end") << " still links";
    }

    CMediaPart* a = nullptr;
    CMediaPart* b = nullptr;
    CMediaPart* c = nullptr;
};

}  // namespace

TEST_F(TransitionLinksUndo, UndoAndRedoOfADroppedTransitionBringBackItsLinks)
{
    CVideoPassMediaPart* pass = Drop(80, 5);
    ASSERT_TRUE(Joined(a, pass, b));

    // Undo removes the transition and frees both ends. Redo brings back the same object with its
    // index 5 and all its links.
    ASSERT_TRUE(history.UndoStep());
    EXPECT_TRUE(Transitions().empty());
    EXPECT_TRUE(EndFree(a, false));
    EXPECT_TRUE(EndFree(b, true));

    ASSERT_TRUE(history.RedoStep());
    EXPECT_EQ(Transitions(), (std::vector<CMediaPart*>{pass}));
    EXPECT_TRUE(Joined(a, pass, b));
    EXPECT_EQ(pass->TransitionIndex(), 5);
}

TEST_F(TransitionLinksUndo, DeletingAClipBetweenTwoTransitionsIsUndoneWithEveryLink)
{
    CVideoPassMediaPart* first = Drop(80, 1);
    CVideoPassMediaPart* second = Drop(160, 2);
    ASSERT_TRUE(Joined(a, first, b));
    ASSERT_TRUE(Joined(b, second, c));

    // Removing b takes both transitions with it.
    t.timeline.DeleteItem(b, &video);
    EXPECT_TRUE(Transitions().empty());
    // The clips left behind no longer point at what went to the pool.
    EXPECT_TRUE(EndFree(a, false));
    EXPECT_TRUE(EndFree(c, true));

    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(Transitions(), (std::vector<CMediaPart*>{first, second}));
    EXPECT_TRUE(Joined(a, first, b));
    EXPECT_TRUE(Joined(b, second, c));

    ASSERT_TRUE(history.RedoStep());
    EXPECT_TRUE(EndFree(a, false));
    EXPECT_TRUE(EndFree(c, true));

    // All the way back and forth again: each state has its own links.
    ASSERT_TRUE(history.UndoStep());
    // Two undos from the redone delete land on the state after the first drop only, where b's end
    // and c's start are free again.
    ASSERT_TRUE(history.UndoStep());
    EXPECT_EQ(Transitions(), (std::vector<CMediaPart*>{first}));
    EXPECT_TRUE(Joined(a, first, b));
    EXPECT_TRUE(EndFree(b, false));
    EXPECT_TRUE(EndFree(c, true));
    ASSERT_TRUE(history.RedoStep());
    EXPECT_TRUE(Joined(a, first, b));
    EXPECT_TRUE(Joined(b, second, c));
}

TEST_F(TransitionLinksUndo, MovingAClipAwayFromItsTransitionsIsUndoneWithTheLinks)
{
    CVideoPassMediaPart* first = Drop(80, 1);
    CVideoPassMediaPart* second = Drop(160, 2);
    // Moving b to 400 leaves it without neighbours, and the transitions at its old junctions go.
    ASSERT_EQ(t.timeline.MoveItem(b->Rect(), 400), 1);
    t.timeline.TakeSnapshot();
    EXPECT_TRUE(Transitions().empty());
    EXPECT_TRUE(EndFree(a, false));
    EXPECT_TRUE(EndFree(b, true));
    EXPECT_TRUE(EndFree(b, false));

    ASSERT_TRUE(history.UndoStep());
    EXPECT_TRUE(Joined(a, first, b));
    EXPECT_TRUE(Joined(b, second, c));
}

TEST_F(TransitionLinksUndo, DeletingATransitionFreesItsClipsUntilUndone)
{
    CVideoPassMediaPart* pass = Drop(80, 4);
    // Deleting the transition unlinks a and b from it and from each other until the delete is
    // undone.
    t.timeline.DeleteItem(pass, &t.Track(TrackType::Transition));
    EXPECT_TRUE(Transitions().empty());
    EXPECT_TRUE(EndFree(a, false));
    EXPECT_TRUE(EndFree(b, true));
    ASSERT_TRUE(history.UndoStep());
    EXPECT_TRUE(Joined(a, pass, b));
}
