// The editing surface driven through the real widget: every gesture, the
// drops from the collection and the browsers, the context menus, the tooltip,
// and undo/redo after each change.
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "tests/editing/TimelineTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QMimeData>
#include <QUrl>

using namespace timelinetest;

namespace {

// A transition between two clips, each linked to the other and to it.
void ExpectLinked(const CVideoPassMediaPart* transition, const CMediaPart* one, const CMediaPart* two)
{
    // The checks compare pointers, so they hold only while the transition and both clips are the
    // very objects that were linked, which the undo and redo test below depends on.
    EXPECT_EQ(transition->ClipBefore(), one);
    EXPECT_EQ(transition->ClipAfter(), two);
    EXPECT_EQ(one->NextClip(), two);
    EXPECT_EQ(one->TransitionOut(), transition);
    EXPECT_EQ(two->PrevClip(), one);
    EXPECT_EQ(two->TransitionIn(), transition);
}

// Adds to the window fixture only a builder for title attributes; each test gets its own shown 800
// by 540 window with the fakes attached.
class TimelineSurface : public TimelineWindowTest {
protected:
    // Builds attributes with a fixed first text and a 2880 ms length; at the 8 pixels per second
    // the clip extents show, that is 2.88 times 8 = 23.04, so a new title is 23 pixels wide, as in
    // the 16 to 39 and 8 to 31 extents below.
    TitleAttributes MakeTitle(std::int32_t placement, const std::u16string& text)
    {
        TitleAttributes a;
        a.placement = placement;
        a.kind = 1;
        a.animation = 2;
        a.firstText = u"Fly In";
        a.secondText = text;
        a.durationMs = 2880;
        return a;
    }
};

// A 5000 ms clip is 40 pixels wide, so the scale is 8 pixels per second; dragging the end handle
// to x 2 stops the trim rectangle at x 8, which leaves the clip 8 pixels, 1000 ms long.
TEST_F(TimelineSurface, TrimAFiveSecondClipToTwoPixelsLeavesOneSecond)
{
    // The clip lands at x 0, not at the drop's x 5.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 5000, "clip");
    ASSERT_EQ(Extents(TrackType::Video), (Extent{{0, 40}}));
    const std::string before = Json();
    Press(On(TrackType::Video, 35));  // the last 10 pixels: the trim handle
    // A move at the press point is enough to start the trim, as the next check shows.
    Move(On(TrackType::Video, 35));
    EXPECT_TRUE(Editor().Trimming());
    Move(On(TrackType::Video, 2));
    EXPECT_EQ(Editor().TrimRect().right, 8);
    Release(On(TrackType::Video, 2));
    EXPECT_FALSE(Editor().Trimming());
    EXPECT_FALSE(Editor().MouseIsDown());
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 8}}));
    EXPECT_EQ(Track(TrackType::Video).Item(0)->EndMs() - Track(TrackType::Video).Item(0)->StartMs(), 1000);
    // ExpectUndoRedo undoes and redoes a single step, so the whole trim must have been recorded as
    // one undo step.
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, PictureDraggedOverAClipGoesToItsStartAndPushesItRight)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 5000, "first");
    // The second clip, dropped at x 200, is placed right after the first, so the Video row keeps
    // no gap: 10000 ms gives 40 to 120.
    DropFile(MediaKind::Video, On(TrackType::Video, 200), 10000, "clip");
    ASSERT_EQ(Extents(TrackType::Video), (Extent{{0, 40}, {40, 120}}));
    const std::string before = Json();
    // x 80 lies inside the second clip (40 to 120), so both the marker and the drop point snap to
    // its start at 40.
    Surface().DragOver(80, On(TrackType::Video, 80).y(), DragKind::Picture);
    EXPECT_EQ(Editor().MarkerX(), 40);
    EXPECT_EQ(Editor().DropPoint().x, 40);
    // A picture dropped with 0 ms takes 160 pixels, 20 seconds at 8 pixels per second (the tooltip
    // test reads the same 20 s), and the clip it was over moves from 40 to 200.
    Surface().DropMedia("/media/still.jpg", "/thumbs/still.jpg", MediaKind::Picture, 0);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 40}, {40, 200}, {200, 280}}));
    // After the drop the marker is gone (-1), the play cursor sits at the new item's start and the
    // new item is selected.
    EXPECT_EQ(Editor().MarkerX(), -1);
    EXPECT_EQ(Editor().PlayCursor(), 40);
    EXPECT_TRUE(Track(TrackType::Video).Item(1)->Selected());
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, DropMarkersAndSnapping)
{
    // Fixed layout for every case: Video clips at 0 to 40 and 40 to 80, and a song on Music that
    // keeps its drop x, 100 to 180.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 5000, "a");
    DropFile(MediaKind::Video, On(TrackType::Video, 100), 5000, "b");
    DropFile(MediaKind::Audio, On(TrackType::Music, 100), 5000, "song");
    // Each case gives the drag kind and point and what must follow: the marker x (-1 for none),
    // the drop point x, the cursor returned and how many rows the marker covers.
    struct Case {
        const char* what;
        int kind;
        QPoint at;
        int markerX;
        int dropX;
        SurfaceCursor cursor;
        std::size_t rows;  // rows the marker is drawn in
    };
    constexpr SurfaceCursor Arrow = SurfaceCursor::Arrow;
    constexpr SurfaceCursor NoEntry = SurfaceCursor::NoEntry;
    const std::vector<Case> cases = {
        {"picture after the clips", DragKind::Picture, On(TrackType::Video, 300), 80, 80, Arrow, 2},
        {"picture on an empty inset row", DragKind::Picture, On(TrackType::VideoPip, 300), 0, 0, Arrow, 2},
        {"video on the sound row", DragKind::Video, On(TrackType::Audio1, 50), 40, 40, Arrow, 4},
        {"audio in a music gap stays", DragKind::Audio, On(TrackType::Music, 30), 30, 30, Arrow, 1},
        {"audio over a music item", DragKind::Audio, On(TrackType::Music, 120), 100, 100, Arrow, 1},
        {"video on music snaps as audio", DragKind::Video, On(TrackType::Music, 130), 100, 100, Arrow, 1},
        {"transition near the junction", DragKind::Transition, On(TrackType::Video, 55), 40, 55, Arrow, 1},
        {"transition far from it", DragKind::Transition, On(TrackType::Transition, 5), -1, 5, NoEntry, 0},
        {"transition off its rows", DragKind::Transition, On(TrackType::Audio1, 40), -1, 40, NoEntry, 0},
        {"effect on a clip", DragKind::Effect, On(TrackType::Video, 20), -1, 20, Arrow, 0},
        {"effect on nothing", DragKind::Effect, On(TrackType::Video, 300), -1, 300, NoEntry, 0},
    };
    // Pictures and videos snap to a clip's start or to the end of the last clip, audio snaps only
    // over an item, a transition's marker moves to the junction while its drop point keeps the
    // pointer's x, an effect draws no marker, and NoEntry comes back for a transition off a
    // junction or off its rows and for an effect over no item.
    for (const Case& c : cases) {
        // DragLeave clears the marker left by the case before, so each case is checked on its own.
        Surface().DragLeave();
        // The editor is called directly here because its DragOver returns the cursor to compare.
        const SurfaceCursor cursor = Editor().DragOver(c.at.x(), c.at.y(), c.kind);
        EXPECT_EQ(Editor().MarkerX(), c.markerX) << c.what;
        EXPECT_EQ(Editor().DropPoint().x, c.dropX) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
        EXPECT_EQ(Editor().DropMarker().rows.size(), c.rows) << c.what;
    }
    // The transition's marker runs from the top of Video to the bottom of Transition.
    Editor().DragOver(55, On(TrackType::Video, 55).y(), DragKind::Transition);
    EXPECT_EQ(Editor().DropMarker().rows[0], (std::pair<int, int>{15, 135}));
    Surface().DragLeave();
    // DragLeave also takes the marker off the screen, not only the stored x.
    EXPECT_FALSE(Editor().HasMarkerOnScreen());
}

TEST_F(TimelineSurface, ALongVideoDroppedAtTheEndLengthensTheTimeline)
{
    // 125000 ms at 8 pixels per second is 1000 pixels; the timeline still reports 240 seconds,
    // more than the clip's 125.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 125000, "long");
    ASSERT_EQ(Extents(TrackType::Video), (Extent{{0, 1000}}));
    EXPECT_EQ(Editor().LengthSeconds(), 240);
    // After scrolling by 500, surface x 600 is timeline x 1100, past the clip, yet the drop still
    // goes right after it at 1000; extents stay in timeline pixels, not screen pixels.
    window.ScrollBy(500);
    const std::string before = Json();
    DropFile(MediaKind::Video, On(TrackType::Video, 600), 300000, "longer");
    // 300000 ms is 2400 pixels, so the new clip spans 1000 to 3400.
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 1000}, {1000, 3400}}));
    EXPECT_EQ(Editor().LengthSeconds(), 365);
    // The scroll limit is the length in pixels less the 675-pixel surface width: 365 times 8 is
    // 2920, minus 675 gives 2245, and the scroll bar's maximum follows it.
    EXPECT_EQ(window.ScrollLimit(), 365 * 8 - 675);
    EXPECT_EQ(window.ScrollBar()->maximum(), 365 * 8 - 675);
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, FreeMoveOnMusicStopsAtItsNeighbours)
{
    // Music items keep the x they are dropped at: 10000 ms each gives 0 to 80, 200 to 280 and 400
    // to 480, with gaps between.
    for (int x : {0, 200, 400})
        DropFile(MediaKind::Audio, On(TrackType::Music, x), 10000, "song" + std::to_string(x));
    ASSERT_EQ(Extents(TrackType::Music), (Extent{{0, 80}, {200, 280}, {400, 480}}));

    std::string before = Json();
    // Pressed 40 pixels into the middle song; the move to 250 is what starts the move gesture.
    Press(On(TrackType::Music, 240));
    Move(On(TrackType::Music, 250));
    EXPECT_TRUE(Editor().Moving());
    Move(On(TrackType::Music, 600));
    // The song can travel 120 pixels right before its end at 280 meets the next song at 400, so
    // the target is the pointer's 250 plus 120, 370, however far the pointer goes, and the song
    // ends up at 320 to 400.
    EXPECT_EQ(Editor().MoveTargetX(), 250 + 120);
    Release(On(TrackType::Music, 600));
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{0, 80}, {320, 400}, {400, 480}}));
    // The play cursor follows the moved item's start.
    EXPECT_EQ(Editor().PlayCursor(), 320);
    ExpectUndoRedo(before, Json());

    before = Json();
    // Dragged left to x 2, the song stops at the first song's end, 80, instead of overlapping it.
    Drag(On(TrackType::Music, 340), {On(TrackType::Music, 345), On(TrackType::Music, 2)});
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{0, 80}, {80, 160}, {400, 480}}));
    ExpectUndoRedo(before, Json());

    // The last item stops at the end of the timeline.
    Editor().SetLengthSeconds(70);
    Drag(On(TrackType::Music, 440), {On(TrackType::Music, 445), On(TrackType::Music, 670)});
    EXPECT_EQ(Extents(TrackType::Music).back(), (std::pair<int, int>{480, 560}));
    // The first item stops at the left edge of the view.
    Surface().ClearTimeline();
    Editor().SetLengthSeconds(240);  // long enough to scroll
    DropFile(MediaKind::Audio, On(TrackType::Music, 200), 10000, "alone");
    // With the view scrolled by 100, the song at timeline 200 is drawn at surface 100 to 180, so
    // the press at surface 140 grabs it; dragged to surface 0, it stops at timeline 100, where the
    // view begins.
    window.ScrollBy(100);
    Drag(On(TrackType::Music, 140), {On(TrackType::Music, 145), On(TrackType::Music, 0)});
    EXPECT_EQ(Extents(TrackType::Music), (Extent{{100, 180}}));
}

TEST_F(TimelineSurface, FreeMoveOfAnOverlayTitleMovesNothingElse)
{
    // A 20000 ms clip fills 0 to 160 on Video; the title added at cursor x 16 goes onto the
    // TitleOverlay row, 23 pixels wide.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 20000, "clip");
    Editor().SetPlayCursor(16);
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, MakeTitle(TitlePlacement::OnClip, u"Hello"));
    ASSERT_EQ(Extents(TrackType::TitleOverlay), (Extent{{16, 39}}));
    const std::string before = Json();
    // A 100-pixel drag moves the title by exactly 100, and the clip under it keeps 0 to 160.
    Drag(On(TrackType::TitleOverlay, 20), {On(TrackType::TitleOverlay, 22), On(TrackType::TitleOverlay, 122)});
    EXPECT_EQ(Extents(TrackType::TitleOverlay), (Extent{{116, 139}}));
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 160}}));
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, ReorderOfTwoClipsMovesTheirSoundHalves)
{
    // Two 10000 ms clips, 0 to 80 and 80 to 160, each with a sound half on Audio1 taken from the
    // path DropFile sets before the drop.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
    DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
    ASSERT_EQ(Extents(TrackType::Video), (Extent{{0, 80}, {80, 160}}));
    const std::string before = Json();
    Press(On(TrackType::Video, 40));
    Move(On(TrackType::Video, 45));
    // Over the second clip, the reorder target is that clip's end, 160, so the dragged clip goes
    // after it.
    Move(On(TrackType::Video, 120));
    EXPECT_EQ(Editor().MoveTargetX(), 160);
    EXPECT_EQ(Editor().ReorderMarker().x, 160);
    EXPECT_TRUE(Editor().HasMarkerOnScreen());
    Release(On(TrackType::Video, 120));
    EXPECT_FALSE(Editor().HasMarkerOnScreen());
    EXPECT_FALSE(Editor().Moving());
    // The clips have swapped places, told apart by their media paths, and the sound halves on
    // Audio1 have swapped with them while keeping the same extents.
    ASSERT_EQ(Track(TrackType::Video).ItemCount(), 2u);
    EXPECT_EQ(Track(TrackType::Video).Item(0)->MediaPath(), "/media/two.mp4");
    EXPECT_EQ(Track(TrackType::Video).Item(1)->MediaPath(), "/media/one.mp4");
    EXPECT_EQ(Track(TrackType::Audio1).Item(0)->MediaPath(), "/tempmedia/two.wav");
    EXPECT_EQ(Track(TrackType::Audio1).Item(1)->MediaPath(), "/tempmedia/one.wav");
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 80}, {80, 160}}));
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, AGestureEndedOutsideOrInterruptedLeavesNoHalfState)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
    DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
    const std::string before = Json();

    // Released outside the window: the reorder shown ends, nothing stays half done.
    Press(On(TrackType::Video, 40));
    Move(On(TrackType::Video, 45));
    Move(On(TrackType::Video, 120));
    // Released far outside the widget, the reorder being shown is still carried out as one step: a
    // single UndoStep gives back the state before, which could not hold if nothing had changed,
    // since that undo would then remove the second drop.
    Release(QPoint(-40, -30));
    EXPECT_FALSE(Editor().MouseIsDown());
    EXPECT_FALSE(Editor().Moving());
    EXPECT_FALSE(Editor().Trimming());
    EXPECT_FALSE(Editor().HasMarkerOnScreen());
    Surface().UndoStep();
    EXPECT_EQ(Json(), before);

    // Escape ends a drag: nothing changes.
    Press(On(TrackType::Video, 40));
    Move(On(TrackType::Video, 45));
    Move(On(TrackType::Video, 120));
    // Escape while the button is still down cancels the move; the release after it finds no
    // gesture and changes nothing.
    QTest::keyClick(&Surface(), Qt::Key_Escape);
    EXPECT_FALSE(Editor().Moving());
    EXPECT_FALSE(Editor().HasMarkerOnScreen());
    Release(On(TrackType::Video, 120));
    EXPECT_EQ(Json(), before);

    // The window loses the mouse mid-drag: nothing changes.
    Press(On(TrackType::Video, 40));
    Move(On(TrackType::Video, 45));
    Move(On(TrackType::Video, 120));
    ASSERT_TRUE(Editor().HasMarkerOnScreen());
    const int undo = Surface().UndoCount();
    // UngrabMouse is sent straight to the surface, as when another window takes the mouse, and
    // must end the gesture without taking an undo step.
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(&Surface(), &ungrab);
    EXPECT_FALSE(Editor().MouseIsDown());
    EXPECT_FALSE(Editor().Moving());
    EXPECT_FALSE(Editor().HasMarkerOnScreen());
    Release(On(TrackType::Video, 120));
    EXPECT_EQ(Json(), before);
    EXPECT_EQ(Surface().UndoCount(), undo);

    // A trim interrupted by the window being hidden.
    Press(On(TrackType::Video, 75));
    Move(On(TrackType::Video, 75));
    Move(On(TrackType::Video, 30));
    ASSERT_TRUE(Editor().Trimming());
    // Hiding the window must end the trim; once it is shown again, the move and release are not
    // taken as part of it.
    window.hide();
    EXPECT_FALSE(Editor().Trimming());
    EXPECT_FALSE(Editor().MouseIsDown());
    window.show();
    Move(On(TrackType::Video, 20));
    Release(On(TrackType::Video, 20));
    EXPECT_EQ(Json(), before);
}

// The ruler seeks in milliseconds, whatever the length of the copy that
// plays, and also while the timeline is stopped (the preview shows the
// picture there).
TEST_F(TimelineSurface, RulerClickSeeksTheTimelineToTheClickedTime)
{
    // The clip gives the ruler a timeline to seek in; y 5 lies above the Video row, which starts
    // at y 15, so the click hits the ruler.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    preview.timelineSeeksMs.clear();
    Click({40, 5});
    EXPECT_EQ(Editor().PlayCursor(), 40);
    // At 8 pixels per second, x 40 seeks to 40 * 1000 / 8 = 5000 ms.
    EXPECT_EQ(preview.timelineSeeksMs, (std::vector<std::int64_t>{40 * 1000 / Editor().PixelsPerSecond()}));
    // While playing, a click still seeks in milliseconds: x 20 gives 2500 ms.
    preview.playing = true;
    Click({20, 7});
    EXPECT_EQ(Editor().PlayCursor(), 20);
    ASSERT_EQ(preview.timelineSeeksMs.size(), 2u);
    EXPECT_EQ(preview.timelineSeeksMs[1], 20 * 1000 / Editor().PixelsPerSecond());
    EXPECT_TRUE(preview.timelineSeeks.empty()) << "no fraction of the editor's length";
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
}

// Whatever makes the timeline what the preview shows while it does not play
// shows the timeline's picture at the play cursor, never the collection item
// the preview showed before; while it plays, it plays on.
TEST_F(TimelineSurface, EveryWayIntoTheTimelineShowsItsPictureAtTheCursor)
{
    // Each way runs on a fresh layout after ClearTimeline: clips at 0 to 80 and 80 to 160, a
    // 20-second inset picture at 0 to 160 on VideoPip, the cursor at 20 and the preview set to
    // show an item.
    const struct {
        const char* way;
        std::function<void()> act;
    } ways[] = {
        {"a file dropped", [&] { DropFile(MediaKind::Picture, On(TrackType::Video, 300), 0, "still"); }},
        {"an effect dropped on a clip",
         [&] {
             // x 140 is over the second clip, so the effect has a clip to land on.
             Surface().DragOver(140, On(TrackType::Video, 140).y(), DragKind::Effect);
             Surface().DropEffect("Mosaic", 7);
         }},
        {"a transition dropped at a junction", [&] { DropTransitionAt(90, "Fade", 3); }},
        {"a click on an empty part of a track", [&] { Click(On(TrackType::Music, 500)); }},
        {"an item moved", [&] { Drag(On(TrackType::VideoPip, 20), {On(TrackType::VideoPip, 40), On(TrackType::VideoPip, 300)}); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Surface().ClearTimeline();
        DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
        DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
        DropFile(MediaKind::Picture, On(TrackType::VideoPip, 5), 0, "inset");
        Editor().SetPlayCursor(20);
        area.Set(PlayerMode::Item);
        preview.timelineSeeksMs.clear();
        w.act();
        EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
        ASSERT_FALSE(preview.timelineSeeksMs.empty());
        // Each way must seek the preview to the cursor as it stands after the act, in
        // milliseconds: cursor pixels times 1000 divided by pixels per second.
        EXPECT_EQ(preview.timelineSeeksMs.back(), Editor().PlayCursor() * 1000 / Editor().PixelsPerSecond());
    }

    // While the preview plays, a drop must not seek it at all.
    preview.playing = true;
    preview.timelineSeeksMs.clear();
    DropFile(MediaKind::Picture, On(TrackType::Video, 600), 0, "while playing");
    EXPECT_TRUE(preview.timelineSeeksMs.empty()) << "the timeline plays on";
}

TEST_F(TimelineSurface, ClickSelectsAndMovesTheCursorToTheItem)
{
    // The picture fills 0 to 160 on Video; the song on Music keeps its drop x, 300 to 380.
    DropFile(MediaKind::Picture, On(TrackType::Video, 5), 0, "still");
    DropFile(MediaKind::Audio, On(TrackType::Music, 300), 10000, "song");
    Click(On(TrackType::Music, 330));
    EXPECT_TRUE(Track(TrackType::Music).Item(0)->Selected());
    EXPECT_FALSE(Track(TrackType::Video).Item(0)->Selected());
    EXPECT_EQ(Editor().PlayCursor(), 300);
    ASSERT_FALSE(preview.timelineSeeksMs.empty());
    // Stopped, the cursor at 300 seeks to 300 * 1000 / 8 = 37500 ms.
    EXPECT_EQ(preview.timelineSeeksMs.back(), 300 * 1000 / Editor().PixelsPerSecond())
        << "stopped, the preview shows the picture at the item's start";
    const int y = On(TrackType::Music, 0).y();
    // LeftButtonDown returns the cursor a press would show: 375 is within the song's last 10
    // pixels (370 to 380), the trim handle; 330 is inside it, a move; 200 is empty Music, an
    // arrow. CancelGesture after each keeps one press from carrying into the next.
    EXPECT_EQ(Editor().LeftButtonDown({375, y}), SurfaceCursor::SizeWestEast);
    Editor().CancelGesture();
    EXPECT_EQ(Editor().LeftButtonDown({330, y}), SurfaceCursor::Move);
    Editor().CancelGesture();
    EXPECT_EQ(Editor().LeftButtonDown({200, y}), SurfaceCursor::Arrow);
    Editor().CancelGesture();
}

TEST_F(TimelineSurface, ContextMenusOfEachKind)
{
    // Items for each menu: a clip on Video with its sound on Audio1, a song on Music, a movie-end
    // title that lands on Video after the clip (hit at x 85) and an overlay title at x 8.
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    DropFile(MediaKind::Audio, On(TrackType::Music, 0), 10000, "song");
    Editor().SetPlayCursor(200);
    Surface().AddTitleAtCursor(TitlePlacement::MovieEnd, MakeTitle(TitlePlacement::MovieEnd, u"End"));
    Editor().SetPlayCursor(8);
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, MakeTitle(TitlePlacement::OnClip, u"Over"));
    using C = std::vector<int>;
    struct Case {
        const char* what;
        QPoint at;
        int menu;
        C commands;
    };
    // Clips and the title on Video share one menu id, the sound, music and overlay rows another,
    // and each kind has its own entries in order.
    const std::vector<Case> cases = {
        {"clip", On(TrackType::Video, 40), 193, C{32845, 32844}},
        {"its sound", On(TrackType::Audio1, 40), 169, C{32834}},
        {"music", On(TrackType::Music, 40), 169, C{32834}},
        {"title on Video", On(TrackType::Video, 85), 193, C{32846, 32845, 32844}},
        {"overlay title", On(TrackType::TitleOverlay, 10), 169, C{32846, 32834}},
    };
    for (const Case& c : cases) {
        shownMenus.clear();
        RightClick(c.at, 0);
        ASSERT_EQ(shownMenus.size(), 1u) << c.what;
        EXPECT_EQ(shownMenus[0].menuId, c.menu) << c.what;
        C commands;
        for (const ContextMenuEntry& e : shownMenus[0].entries)
            commands.push_back(e.command);
        EXPECT_EQ(commands, c.commands) << c.what;
    }
    // shownMenus here holds the last case's menu, the overlay title's, whose first entry is the
    // one to modify the title.
    EXPECT_EQ(shownMenus[0].entries[0].caption, u"Modify Title Or Credit");
    shownMenus.clear();
    // The empty Audio2 row shows no menu at all.
    RightClick(On(TrackType::Audio2, 40), 0);
    EXPECT_TRUE(shownMenus.empty());
}

TEST_F(TimelineSurface, DeleteFromTheMenuIsOneUndoStep)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
    DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    // DeleteVideo on the first clip removes it and its sound half, the second clip and its sound
    // close up to 0 to 80, and all of it is one undo step.
    RightClick(On(TrackType::Video, 40), TimeLineCommand::DeleteVideo);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 80}}));
    EXPECT_EQ(Track(TrackType::Video).Item(0)->MediaPath(), "/media/two.mp4");
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 80}}));
    EXPECT_EQ(Surface().UndoCount(), undo + 1);
    ExpectUndoRedo(before, Json());
}

TEST_F(TimelineSurface, EffectListFromTheMenuIsOneUndoStep)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    // The effect Old is put on the clip first, so the dialog starts from a list that already holds
    // it.
    Surface().DragOver(40, On(TrackType::Video, 40).y(), DragKind::Effect);
    Surface().DropEffect("Old", 1);
    // The fake dialog answers with two effects, Mosaic and Old, which the clip then holds after
    // one step.
    effects.answer.Add("Mosaic", 7);
    effects.answer.Add("Old", 1);
    const std::string before = Json();
    RightClick(On(TrackType::Video, 40), TimeLineCommand::VideoEffects);
    ASSERT_EQ(effects.calls, 1);
    EXPECT_TRUE(effects.shown.Contains("Old"));
    EXPECT_EQ(Track(TrackType::Video).Item(0)->Effects().Size(), 2u);
    const std::string after = Json();
    ExpectUndoRedo(before, after);
    EXPECT_EQ(Track(TrackType::Video).Item(0)->Effects().Size(), 2u);
    // Cancelled: nothing changes, no step.
    effects.accept = false;
    const int undo = Surface().UndoCount();
    RightClick(On(TrackType::Video, 40), TimeLineCommand::VideoEffects);
    EXPECT_EQ(Surface().UndoCount(), undo);
    EXPECT_EQ(Json(), after);
}

TEST_F(TimelineSurface, ModifyTitleOpensTheEditorAndItsDoneIsOneUndoStep)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    Editor().SetPlayCursor(8);
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, MakeTitle(TitlePlacement::OnClip, u"Before"));
    const std::string before = Json();
    // The menu's ModifyTitle only opens the editor through the fake opener, handing it the item
    // itself; the change arrives later through Surface().ModifyTitle.
    RightClick(On(TrackType::TitleOverlay, 10), TimeLineCommand::ModifyTitle);
    ASSERT_EQ(titles.opened.size(), 1u);
    CMediaPart* title = titles.opened[0];
    EXPECT_EQ(title, Track(TrackType::TitleOverlay).Item(0));
    TitleAttributes changed = MakeTitle(TitlePlacement::OnClip, u"After");
    changed.durationMs = 99999;  // the item keeps its own length
    Surface().ModifyTitle(title, changed);
    EXPECT_EQ(static_cast<CSubTitleMediaPart*>(title)->SecondText(), u"After");
    // The title still spans 8 to 31, the 23 pixels of its first 2880 ms, not the 99999 ms given.
    EXPECT_EQ(Extents(TrackType::TitleOverlay), (Extent{{8, 31}}));
    const std::string after = Json();
    ExpectUndoRedo(before, after);
    // A title deleted meanwhile is left alone.
    RightClick(On(TrackType::TitleOverlay, 10), TimeLineCommand::Delete);
    const int undo = Surface().UndoCount();
    Surface().ModifyTitle(title, changed);
    EXPECT_EQ(Surface().UndoCount(), undo);
}

TEST_F(TimelineSurface, DroppedEffectIsOneUndoStep)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    DropFile(MediaKind::Video, On(TrackType::VideoPip, 5), 10000, "inset");
    const std::string before = Json();
    // The preview shows an item first, so the drop must switch it to the timeline.
    area.Set(PlayerMode::Item);
    Surface().DragOver(40, On(TrackType::Video, 40).y(), DragKind::Effect);
    Surface().DropEffect("Mosaic", 7);
    EXPECT_TRUE(Track(TrackType::Video).Item(0)->Effects().Contains("Mosaic"));
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
    EXPECT_TRUE(Track(TrackType::Video).Item(0)->Selected());
    const std::string after = Json();
    ExpectUndoRedo(before, after);

    // Undo takes away only the effect, not the drop before it.
    Surface().UndoStep();
    EXPECT_EQ(Track(TrackType::VideoPip).ItemCount(), 1u);
    Surface().RedoStep();

    // On the inset row; the same effect twice changes nothing.
    Surface().DragOver(40, On(TrackType::VideoPip, 40).y(), DragKind::Effect);
    Surface().DropEffect("Mosaic", 7);
    EXPECT_TRUE(Track(TrackType::VideoPip).Item(0)->Effects().Contains("Mosaic"));
    const int undo = Surface().UndoCount();
    // Dropped again onto the item under the last DragOver, the inset, the same name and index add
    // nothing and take no undo step.
    Surface().DropEffect("Mosaic", 7);
    EXPECT_EQ(Surface().UndoCount(), undo);
}

TEST_F(TimelineSurface, DroppedTransitionLinksItsClipsAndIsOneUndoStep)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
    DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
    const std::string before = Json();
    // x 90 is 10 pixels from the junction at 80, close enough that the marker moves to it.
    Surface().DragOver(90, On(TrackType::Video, 90).y(), DragKind::Transition);
    EXPECT_EQ(Editor().MarkerX(), 80);
    Surface().DropTransition("Fade", 3);
    EXPECT_EQ(Editor().MarkerX(), -1);
    // The transition sits at the junction, 80 to 88.
    ASSERT_EQ(Extents(TrackType::Transition), (Extent{{80, 88}}));
    auto* transition = static_cast<CVideoPassMediaPart*>(Track(TrackType::Transition).Item(0));
    CMediaPart* one = Track(TrackType::Video).Item(0);
    CMediaPart* two = Track(TrackType::Video).Item(1);
    EXPECT_EQ(transition->TransitionName(), "Fade");
    EXPECT_EQ(transition->TransitionIndex(), 3);
    ExpectLinked(transition, one, two);
    // The play cursor goes to the junction and the new transition is selected.
    EXPECT_EQ(Editor().PlayCursor(), 80);
    EXPECT_TRUE(transition->Selected());
    ExpectUndoRedo(before, Json());

    // Far from a junction nothing is placed and no step is taken.
    const int undo = Surface().UndoCount();
    // x 30 is 50 pixels from the junction at 80: nothing is placed and no undo step is taken.
    Surface().DragOver(30, On(TrackType::Video, 30).y(), DragKind::Transition);
    Surface().DropTransition("Fade", 3);
    EXPECT_EQ(Surface().UndoCount(), undo);
    EXPECT_EQ(Track(TrackType::Transition).ItemCount(), 1u);
}

TEST_F(TimelineSurface, UndoAndRedoOfADroppedTransitionKeepItsClips)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "one");
    DropFile(MediaKind::Video, On(TrackType::Video, 300), 10000, "two");
    Surface().DragOver(90, On(TrackType::Video, 90).y(), DragKind::Transition);
    Surface().DropTransition("Fade", 3);
    ASSERT_EQ(Track(TrackType::Transition).ItemCount(), 1u);
    // The pointers are kept so that after undo and redo the same objects can be checked.
    auto* transition = static_cast<CVideoPassMediaPart*>(Track(TrackType::Transition).Item(0));
    CMediaPart* one = Track(TrackType::Video).Item(0);
    CMediaPart* two = Track(TrackType::Video).Item(1);
    // Undo removes the transition and clears all four links on the clips.
    Surface().UndoStep();
    EXPECT_EQ(Track(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(one->NextClip(), nullptr);
    EXPECT_EQ(one->TransitionOut(), nullptr);
    EXPECT_EQ(two->PrevClip(), nullptr);
    EXPECT_EQ(two->TransitionIn(), nullptr);

    Surface().RedoStep();
    ASSERT_EQ(Track(TrackType::Transition).ItemCount(), 1u);
    // Redo brings back the same transition object, not a new one, with all its links.
    EXPECT_EQ(Track(TrackType::Transition).Item(0), transition);
    ExpectLinked(transition, one, two);

    // Deleting the clip after from its menu frees the one before; Undo
    // brings every link back.
    RightClick(On(TrackType::Video, 120), TimeLineCommand::DeleteVideo);
    ASSERT_EQ(Track(TrackType::Video).ItemCount(), 1u);
    EXPECT_EQ(Track(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(one->NextClip(), nullptr);
    EXPECT_EQ(one->TransitionOut(), nullptr);
    Surface().UndoStep();
    ASSERT_EQ(Track(TrackType::Video).ItemCount(), 2u);
    EXPECT_EQ(Track(TrackType::Video).Item(1), two);
    ExpectLinked(transition, one, two);
}

TEST_F(TimelineSurface, HoverTooltipOfAnAudioItem)
{
    DropFile(MediaKind::Audio, On(TrackType::Music, 100), 10000, "song");
    ASSERT_EQ(Extents(TrackType::Music), (Extent{{100, 180}}));
    // A move with the button up over an item shows its name and its length in hours, minutes,
    // seconds and milliseconds.
    Move(On(TrackType::Music, 140));
    EXPECT_EQ(Editor().TooltipLines(), (std::vector<std::u16string>{u"song", u"Duration:0:00:10.000"}));
    // It stays while the pointer stays, and goes after 11 seconds.
    clockSeconds += 10;
    Move(On(TrackType::Music, 150));
    EXPECT_FALSE(Editor().TooltipLines().empty());
    clockSeconds += 1;
    Move(On(TrackType::Music, 151));
    EXPECT_TRUE(Editor().TooltipLines().empty());
    // Off the items it goes at once.
    DropFile(MediaKind::Picture, On(TrackType::Video, 0), 0, "still");
    Move(On(TrackType::Video, 10));
    // The picture dropped with 0 ms shows its 20-second length.
    EXPECT_EQ(Editor().TooltipLines().back(), u"Duration:0:00:20.000");
    Move(On(TrackType::Video, 400));
    EXPECT_TRUE(Editor().TooltipLines().empty());

    // 3723045 ms is 3723 s and 45 ms, and 3723 s is 1 h, 2 min and 3 s, so the text is
    // 1:02:03.045; the hours have no leading zero, unlike minutes and seconds.
    EXPECT_EQ(CTimeLineEditor::DurationText(3723045), u"1:02:03.045");
}

TEST_F(TimelineSurface, FilesFromTheFileManagerChangeNothing)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    // A drag carrying file URLs, as from a file manager, is sent as real Qt drag enter and drop
    // events.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/user/holiday.mp4"))});
    const QPoint at = On(TrackType::Video, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Surface(), &enter);
    // The enter is accepted, yet the drop that follows must leave the timeline and the undo count
    // as they were.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Surface(), &drop);
    EXPECT_EQ(Json(), before);
    EXPECT_EQ(Surface().UndoCount(), undo);
}

TEST_F(TimelineSurface, EditingWhileThePreviewPlaysLeavesItsCopyAlone)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    DropFile(MediaKind::Audio, On(TrackType::Music, 0), 10000, "song");
    // Play hands the preview a copy of the project; it matches the timeline as JSON, but its items
    // are different objects.
    window.Play();
    ASSERT_NE(preview.playingCopy, nullptr);
    const std::string playing = ProjectInfoJson(*preview.playingCopy);
    EXPECT_EQ(playing, Json());
    CMediaPart* live = Track(TrackType::Video).Item(0);
    EXPECT_NE(preview.playingCopy->Track(TrackType::Video)->Item(0), live);

    // Deleting the clip and moving the song change the live timeline only; the copy's JSON stays
    // as it was when play began.
    RightClick(On(TrackType::Video, 40), TimeLineCommand::DeleteVideo);
    Drag(On(TrackType::Music, 40), {On(TrackType::Music, 45), On(TrackType::Music, 245)});
    EXPECT_EQ(Track(TrackType::Video).ItemCount(), 0u);
    EXPECT_EQ(ProjectInfoJson(*preview.playingCopy), playing);
}

TEST_F(TimelineSurface, DropFromABrowserPreviewStopsIt)
{
    // The preview shows an item, as when a browser plays it; the drop stops it once and makes the
    // timeline the active area.
    area.Set(PlayerMode::Item);
    DropFile(MediaKind::Picture, On(TrackType::Video, 5), 0, "still");
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
}

TEST_F(TimelineSurface, ProjectSaveLoadAndClear)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    DropFile(MediaKind::Audio, On(TrackType::Music, 40), 10000, "song");
    Editor().SetPlayCursor(8);
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, MakeTitle(TitlePlacement::OnClip, u"Over"));
    // After these edits the project counts as modified and holds video items.
    EXPECT_TRUE(Surface().IsModified());
    EXPECT_TRUE(Surface().HasVideoItems());
    const std::string saved = Json();
    // The project goes to a fresh temporary folder; why receives the reason if saving fails.
    const std::string path = testenv::MakeTempSubdir("surface-project") + "/work.oxvan";
    std::string why;
    ASSERT_TRUE(Surface().SaveProjectFile(path, &why)) << why;
    EXPECT_FALSE(Surface().IsModified());

    // ClearTimeline empties the timeline, drops the undo history and clears the preview once.
    Surface().ClearTimeline();
    EXPECT_FALSE(Surface().HasItems());
    EXPECT_FALSE(Surface().HasVideoItems());
    EXPECT_EQ(Surface().UndoCount(), 0);
    EXPECT_EQ(preview.clears, 1) << "nothing of the project before stays in the preview";

    // Loading brings back the saved JSON exactly, leaves the project unmodified and clears the
    // preview a second time.
    ASSERT_TRUE(Surface().LoadProjectFile(path, &why)) << why;
    EXPECT_EQ(Json(), saved);
    EXPECT_FALSE(Surface().IsModified());
    EXPECT_EQ(preview.clears, 2);

    // A file that is not there leaves the timeline as it was.
    EXPECT_FALSE(Surface().LoadProjectFile(path + ".missing", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Json(), saved);
    EXPECT_EQ(preview.clears, 2) << "and the preview";
}

// The collection handed to the surface is saved with the project and comes
// back with it; a file that cannot be opened leaves it alone.
TEST_F(TimelineSurface, TheCollectionTravelsWithTheProject)
{
    // Keeps the collection in memory: saving reads it through CollectionItems and loading hands it
    // back through RestoreCollection.
    struct Store : ICollectionStore {
        std::vector<CollectionItem> CollectionItems() const override { return items; }
        void RestoreCollection(const std::vector<CollectionItem>& restored) override { items = restored; }
        std::vector<CollectionItem> items;
    } store;
    Editor().SetCollectionStore(&store);
    const std::vector<CollectionItem> kept = {
        {MediaKind::Video, "/m/clip.avi", "/w/videothumb/clip.avi.jpg", "/w/tempmedia/clip.avi.wav", "clip.avi", 4000},
        {MediaKind::Audio, "/m/song.mp3", "/w/miniaudio.dll", "/m/song.mp3", "song.mp3", 9000}};
    // Two items of different kinds, kept to compare after the round trip.
    store.items = kept;
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    const std::string path = testenv::MakeTempSubdir("surface-collection") + "/work.oxvan";
    std::string why;
    ASSERT_TRUE(Surface().SaveProjectFile(path, &why)) << why;

    // Emptied so that only the load can bring the items back.
    store.items.clear();
    ASSERT_TRUE(Surface().LoadProjectFile(path, &why)) << why;
    EXPECT_EQ(store.items, kept);

    EXPECT_FALSE(Surface().LoadProjectFile(path + ".missing", &why));
    EXPECT_EQ(store.items, kept);
    // store is local to the test, so it is detached before it goes out of scope while the window
    // still lives.
    Editor().SetCollectionStore(nullptr);
}

}  // namespace
