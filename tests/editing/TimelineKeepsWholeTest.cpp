// Editing through the surface keeps the project whole: transitions stay on
// the junction of their clips or go, every gesture is one undo step, and
// undo/redo give back exactly the timeline that was there, at any zoom and
// window size. Every step is checked with the timeline's self-check.
#include "model/SubTitleMediaPart.h"
#include "model/SubjectFileManager.h"
#include "model/VideoPassMediaPart.h"
#include "platform/Utf16.h"
#include "tests/editing/TimelineTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace timelinetest;

namespace {

// Three five-second videos a [0,40), b [40,80), c [80,120) and a picture
// d [120,280) on Video, with "Fade" at a|b, "Wipe" at b|c and "Swirl" at c|d.
class KeepsWhole : public TimelineWindowTest {
protected:
    void SetUp() override
    {
        // Each drop at x 300 lands past the end and is appended; the first at x 5 starts at 0. At
        // 125 ms a pixel, a 5000 ms video is 40 pixels wide, so a, b and c fill [0,120) and the
        // 20000 ms picture d fills [120,280).
        DropFile(MediaKind::Video, On(TrackType::Video, 5), 5000, "a");
        DropFile(MediaKind::Video, On(TrackType::Video, 300), 5000, "b");
        DropFile(MediaKind::Video, On(TrackType::Video, 300), 5000, "c");
        DropFile(MediaKind::Picture, On(TrackType::Video, 300), 20000, "d");
        // Each transition is dropped near a junction (42 near 40, 78 near 80, 125 near 120) and
        // lands on it, as the assert below shows.
        DropTransitionAt(42, "Fade", 1);
        DropTransitionAt(78, "Wipe", 2);
        DropTransitionAt(125, "Swirl", 3);
        ASSERT_EQ(Order(), "abcd");
        ASSERT_EQ(Transitions(), "Fade@40 Wipe@80 Swirl@120");
    }

    // The Video track's items by the letter of their file name.
    std::string Order()
    {
        std::string order;
        for (CMediaPart* part : Track(TrackType::Video).Parts()) {
            const std::string& path = part->MediaPath();
            // The letter after the last '/' names the item. Without a '/', rfind gives npos and
            // npos + 1 wraps to 0, so the first character is used.
            order += path.empty() ? '*' : path[path.rfind('/') + 1];
        }
        return order;
    }
    // The transitions as name@left, in track order.
    std::string Transitions()
    {
        std::string out;
        for (CMediaPart* part : Track(TrackType::Transition).Parts())
            out += (out.empty() ? "" : " ") + static_cast<CVideoPassMediaPart*>(part)->TransitionName() + "@" +
                   std::to_string(part->Rect().left);
        return out;
    }
    CMediaPart* Clip(char letter)
    {
        for (CMediaPart* part : Track(TrackType::Video).Parts())
            if (!part->MediaPath().empty() && part->MediaPath()[part->MediaPath().rfind('/') + 1] == letter)
                return part;
        return nullptr;
    }
    // Clicks a clip to select it, then drags its body to surface x.
    void DragClip(char letter, int toX, std::int32_t row = TrackType::Video)
    {
        const RECT r = Clip(letter)->Rect();
        // The grip is 10 pixels inside the left edge, on the clip's body, away from the trim
        // handle that TrimClip takes near the right edge.
        const QPoint grip = On(row, r.left + 10);
        Click(grip);
        // The drag first moves 2 pixels and then goes to the target.
        Drag(grip, {On(row, r.left + 12), On(row, toX)});
    }
    // Clicks a clip, then drags its trim handle to surface x.
    void TrimClip(char letter, int toX, std::int32_t row = TrackType::Video)
    {
        const RECT r = Clip(letter)->Rect();
        // The click 5 pixels inside selects the clip, and the drag starts 3 pixels inside its
        // right edge.
        Click(On(row, r.left + 5));
        Drag(On(row, r.right - 3), {On(row, r.right - 2), On(row, toX)});
    }

    // One undo step, which gives back `before`; Redo gives back what was.
    void ExpectOneStep(int undoBefore, const std::string& before)
    {
        // The count is checked again after ExpectUndoRedo, so an undo followed by a redo must
        // leave exactly the one step and add none.
        EXPECT_EQ(Surface().UndoCount(), undoBefore + 1);
        ExpectUndoRedo(before, Json());
        EXPECT_EQ(Surface().UndoCount(), undoBefore + 1);
    }
};

TEST_F(KeepsWhole, MovesCarryTransitionsWhoseClipsStillMeetAndDropTheOthers)
{
    struct Case {
        const char* what;
        char clip;
        char onto;
        bool rightEdge;  // dragged onto the target's right part
        const char* order;
        const char* transitions;
    } cases[] = {
        {"left: b onto a", 'b', 'a', false, "bacd", "Swirl@120"},
        {"right: b onto c", 'b', 'c', true, "acbd", ""},
        {"first: d onto a", 'd', 'a', false, "dabc", "Fade@200 Wipe@240"},
        {"last: a onto d", 'a', 'd', true, "bcda", "Wipe@40 Swirl@80"},
        {"onto itself: b", 'b', 'b', false, "abcd", "Fade@40 Wipe@80 Swirl@120"},
    };
    const std::string start = Json();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Json(), start);
        const int undo = Surface().UndoCount();
        const RECT target = Clip(c.onto)->Rect();
        // With rightEdge the drop is 15 pixels inside the target's right edge, else 15 inside its
        // left edge; e.g. onto c from the right is 120 - 15 = 105.
        DragClip(c.clip, c.rightEdge ? target.right - 15 : target.left + 15);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Transitions(), c.transitions);
        if (std::string(c.order) == "abcd") {
            // Nothing changed: no step to undo.
            EXPECT_EQ(Json(), start);
            EXPECT_EQ(Surface().UndoCount(), undo);
            continue;
        }
        ExpectOneStep(undo, start);
        // ExpectOneStep leaves the edit redone, so one more undo restores start for the next case,
        // as the assert at the top of the loop requires.
        Surface().UndoStep();
        ExpectWhole("after the last Undo");
    }
}

TEST_F(KeepsWhole, DraggingASoundHalfMovesItsClipAndKeepsTheVideoTrackWhole)
{
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    // c's sound on Audio1 dragged onto a's sound: c goes first, with its picture
    // neighbour d untouched.
    DragClip('c', 15, TrackType::Audio1);
    EXPECT_EQ(Order(), "cabd");
    // c, a, b now sit at 0, 40 and 80. Only a and b still meet, so Fade moves to 80, and Wipe and
    // Swirl go.
    EXPECT_EQ(Transitions(), "Fade@80");
    // Only the three videos have sound halves, so Audio1 holds three 40-pixel spans.
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 40}, {40, 80}, {80, 120}}));
    ExpectOneStep(undo, before);
}

TEST_F(KeepsWhole, RippleInsertsBeforeInsideAndAfterAJunction)
{
    struct Case {
        const char* what;
        int kind;
        int x;
        const char* order;
        const char* transitions;
    } cases[] = {
        {"picture before a|b", MediaKind::Picture, 10, "*abcd", "Fade@200 Wipe@240 Swirl@280"},
        {"picture inside a|b", MediaKind::Picture, 50, "a*bcd", "Wipe@240 Swirl@280"},
        {"picture after the end", MediaKind::Picture, 600, "abcd*", "Fade@40 Wipe@80 Swirl@120"},
        {"video before a|b", MediaKind::Video, 10, "*abcd", "Fade@80 Wipe@120 Swirl@160"},
        {"video inside b|c", MediaKind::Video, 90, "ab*cd", "Fade@40 Swirl@160"},
        {"video after the end", MediaKind::Video, 600, "abcd*", "Fade@40 Wipe@80 Swirl@120"},
    };
    const std::string start = Json();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int undo = Surface().UndoCount();
        // The new item's name sorts nowhere: it shows as '*'.
        DropFile(c.kind, On(TrackType::Video, c.x), 5000, "~new");
        std::string order = Order();
        // Order yields "~new"'s first character, '~', which is turned into '*' to match the table.
        std::replace(order.begin(), order.end(), '~', '*');
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(Transitions(), c.transitions);
        ExpectOneStep(undo, start);
        Surface().UndoStep();
        EXPECT_EQ(Json(), start);
    }
}

TEST_F(KeepsWhole, TitleInsertsAtEveryPlacementKeepTransitionsOnTheirJunctions)
{
    struct Case {
        const char* what;
        int placement;
        std::int64_t cursor;
        const char* transitions;
    } cases[] = {
        {"at the start", TitlePlacement::MovieStart, 0, "Fade@63 Wipe@103 Swirl@143"},
        {"before b", TitlePlacement::BeforeClip, 50, "Wipe@103 Swirl@143"},
        {"after a", TitlePlacement::AfterClip, 10, "Wipe@103 Swirl@143"},
        {"after d", TitlePlacement::AfterClip, 200, "Fade@40 Wipe@80 Swirl@120"},
        {"on c", TitlePlacement::OnClip, 90, "Fade@40 Wipe@80 Swirl@120"},
        {"at the end", TitlePlacement::MovieEnd, 0, "Fade@40 Wipe@80 Swirl@120"},
    };
    const std::string start = Json();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int undo = Surface().UndoCount();
        Editor().SetPlayCursor(c.cursor);
        TitleAttributes title;
        title.placement = c.placement;
        title.kind = 1;
        title.secondText = u"Hello";
        title.durationMs = 2880;  // 23 pixels
        // The title goes through the surface, so the insert must be a single undo step like the
        // other gestures.
        Surface().AddTitleAtCursor(c.placement, title);
        ExpectWhole("after the title");
        EXPECT_EQ(Transitions(), c.transitions);
        ExpectOneStep(undo, start);
        Surface().UndoStep();
        EXPECT_EQ(Json(), start);
    }
}

TEST_F(KeepsWhole, TrimsNextToATransitionMoveItWithTheJunction)
{
    struct Case {
        const char* what;
        char clip;
        int toX;
        std::int32_t row;
        const char* transitions;
    } cases[] = {
        {"a longer", 'a', 60, TrackType::Video, "Fade@60 Wipe@100 Swirl@140"},
        {"a shorter", 'a', 20, TrackType::Video, "Fade@20 Wipe@60 Swirl@100"},
        {"b longer", 'b', 100, TrackType::Video, "Fade@40 Wipe@100 Swirl@140"},
        {"a's sound half longer", 'a', 70, TrackType::Audio1, "Fade@70 Wipe@110 Swirl@150"},
    };
    const std::string start = Json();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int undo = Surface().UndoCount();
        TrimClip(c.clip, c.toX, c.row);
        EXPECT_EQ(Transitions(), c.transitions);
        ExpectOneStep(undo, start);
        Surface().UndoStep();
        EXPECT_EQ(Json(), start);
    }
}

TEST_F(KeepsWhole, DeletingAClipBetweenTwoTransitionsTakesBothAndUndoBringsThemBack)
{
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    // x 50 lies inside b [40,80). Deleting b takes Fade and Wipe, and c and d close up to a.
    RightClick(On(TrackType::Video, 50), TimeLineCommand::DeleteVideo);
    EXPECT_EQ(Order(), "acd");
    // c closed up to a; the transition of c|d moved with them.
    EXPECT_EQ(Transitions(), "Swirl@80");
    EXPECT_EQ(Clip('a')->TransitionOut(), nullptr);
    EXPECT_EQ(Clip('c')->TransitionIn(), nullptr);
    ExpectOneStep(undo, before);

    // A transition deleted on its own leaves the others where they are.
    Surface().UndoStep();
    ASSERT_EQ(Json(), before);
    // x 82 lies on Wipe, which sits at 80 on the transition row.
    RightClick(On(TrackType::Transition, 82), TimeLineCommand::Delete);
    EXPECT_EQ(Transitions(), "Fade@40 Swirl@120");
}

TEST_F(KeepsWhole, ASecondTransitionOnAJunctionReplacesTheFirstInOneStep)
{
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    // x 45 lands on the a|b junction at 40. Fade is removed, and Spin is appended at the track's
    // end, so track order is no longer left to right.
    DropTransitionAt(45, "Spin", 7);
    EXPECT_EQ(Transitions(), "Wipe@80 Swirl@120 Spin@40");
    ExpectOneStep(undo, before);
    // Between a clip and nothing there is no junction: nothing is added.
    DropTransitionAt(285, "Lonely", 4);
    // The count is still one above the start: the drop that added nothing recorded no step.
    EXPECT_EQ(Surface().UndoCount(), undo + 1);
}

TEST_F(KeepsWhole, UndoComesBackRightAtAnyZoomAndWindowSize)
{
    const std::string atZoomOne = Json();
    QTest::mouseClick(window.Button(TimeLineControl::ZoomIn), Qt::LeftButton);
    ExpectWhole("after Zoom In");
    const std::string atZoomTwo = Json();
    window.resize(1000, 700);
    Surface().UndoStep();
    ExpectWhole("after Undo in a larger window");
    // This undo takes back the Zoom In, bringing the scale back to 1.
    EXPECT_EQ(Timeline().ZoomScale(), 1);
    window.resize(kWindowWidth, kWindowHeight);
    // Json is compared only after going back to the standard window size.
    EXPECT_EQ(Json(), atZoomOne);
    window.resize(640, 400);
    Surface().RedoStep();
    ExpectWhole("after Redo in a smaller window");
    window.resize(kWindowWidth, kWindowHeight);
    EXPECT_EQ(Json(), atZoomTwo);

    // A drop made at another size is undone at this one.
    Surface().UndoStep();
    window.resize(1000, 700);
    DropFile(MediaKind::Audio, On(TrackType::Music, 30), 4000, "song");
    window.resize(kWindowWidth, kWindowHeight);
    Surface().UndoStep();
    ExpectWhole("after Undo of a drop made in a larger window");
    EXPECT_EQ(Json(), atZoomOne);
}

TEST_F(KeepsWhole, OpeningStartsAnEmptyHistoryAndASaveKeepsIt)
{
    const std::string dir = testenv::MakeTempSubdir("keeps-whole");
    const std::string path = dir + "/four.oxvan";
    const std::string saved = Json();
    const int steps = Surface().UndoCount();
    std::string why;
    ASSERT_TRUE(Surface().SaveProjectFile(path, &why)) << why;
    // A save is not an edit: the history stays.
    EXPECT_EQ(Surface().UndoCount(), steps);
    Surface().UndoStep();
    EXPECT_EQ(Transitions(), "Fade@40 Wipe@80");
    Surface().RedoStep();
    EXPECT_EQ(Json(), saved);

    ASSERT_TRUE(Surface().LoadProjectFile(path, &why)) << why;
    ExpectWhole("after opening");
    EXPECT_EQ(Json(), saved);
    // Loading starts an empty history, and an UndoStep on it changes nothing.
    EXPECT_EQ(Surface().UndoCount(), 0);
    EXPECT_EQ(Surface().RedoCount(), 0);
    Surface().UndoStep();
    EXPECT_EQ(Json(), saved);

    // Files that cannot be read leave the project and its history alone.
    std::filesystem::create_directory(dir + "/folder.oxvan");
    std::ofstream(dir + "/broken.oxvan") << "garbage";
    // This drop gives the edited project exactly one undo step to keep through the failed loads.
    DropFile(MediaKind::Audio, On(TrackType::Music, 30), 4000, "song");
    const std::string edited = Json();
    for (const std::string& bad : {dir + "/folder.oxvan", dir + "/broken.oxvan", dir + "/missing.oxvan"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Surface().LoadProjectFile(bad, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(Json(), edited);
        // A failed load keeps that one step and the modified flag.
        EXPECT_EQ(Surface().UndoCount(), 1);
        EXPECT_TRUE(Surface().IsModified());
    }
    ExpectUndoRedo(saved, edited);
}

TEST_F(KeepsWhole, AFileWithATransitionOffItsJunctionOpensWithItOnIt)
{
    // As older versions left it: b and c moved on, "Wipe" stayed behind.
    Track(TrackType::Transition).Item(1)->MoveBy(100, false);
    const std::string path = testenv::MakeTempSubdir("stranded") + "/stranded.oxvan";
    CSubjectFileManager writer;
    // SaveProject is written straight from the timeline, so the file keeps Wipe at 180, off its
    // junction; the test requires 1 back.
    ASSERT_EQ(writer.SaveProject(ToUtf16(path), Timeline()), 1) << writer.LastError();
    std::string why;
    ASSERT_TRUE(Surface().LoadProjectFile(path, &why)) << why;
    ExpectWhole("after opening");
    // Opening the file puts Wipe back on the b|c junction at 80.
    EXPECT_EQ(Transitions(), "Fade@40 Wipe@80 Swirl@120");
}

TEST_F(KeepsWhole, TooltipShowsDurationsTitleLinesTransitionNamesAndEffects)
{
    EXPECT_EQ(CTimeLineEditor::DurationText(2875), u"0:00:02.875");
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms, shown as h:mm:ss.mmm.
    EXPECT_EQ(CTimeLineEditor::DurationText(3723004), u"1:02:03.004");
    EXPECT_EQ(CTimeLineEditor::DurationText(10000), u"0:00:10.000");

    // The drag is announced at x 150, inside d [120,280), before the effect is dropped there.
    Surface().DragOver(150, On(TrackType::Video, 150).y(), DragKind::Effect);
    Surface().DropEffect("Blur", 2);
    Move(On(TrackType::Video, 150));
    EXPECT_EQ(Editor().TooltipLines(), (std::vector<std::u16string>{u"d", u"Effects: Blur", u"Duration:0:00:20.000"}));
    Move(On(TrackType::Transition, 83));
    EXPECT_EQ(Editor().TooltipLines(), (std::vector<std::u16string>{u"Transition: Wipe", u"Duration:0:00:01.000"}));

    TitleAttributes title;
    title.kind = 2;
    title.secondText = u"First line][Second line";
    title.durationMs = 2880;
    Editor().SetPlayCursor(10);
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, title);
    Move(On(TrackType::TitleOverlay, 15));
    // "][" splits the title text into two tooltip lines. The 2880 ms title shows as 2.875 s, the
    // 23 pixels it covers at 125 ms a pixel.
    EXPECT_EQ(Editor().TooltipLines(),
              (std::vector<std::u16string>{u"First line", u"Second line", u"Duration:0:00:02.875"}));
}

}  // namespace
