// The timeline window: layout of the surface, the labels and the scroll bar,
// scrolling, zoom, length, the transport buttons, the 0x605 message and the
// keyboard.
#include "editing/DownView.h"
#include "tests/editing/TimelineTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace timelinetest;

namespace {

// Adds two input helpers to the shared timeline fixture; the tests below read and drive its
// window, editor, area, preview, listener and flip members.
class TimelineWindow : public TimelineWindowTest {
protected:
    // With no position given, QTest clicks the centre of the button.
    void ClickButton(int id) { QTest::mouseClick(window.Button(id), Qt::LeftButton); }

    // The scroll bar's arrows, as the style draws them.
    void ClickArrow(bool right)
    {
        // A QStyleOptionSlider copying the bar's range, position and steps lets the style work out
        // where it draws each arrow for the bar's current state, so the click lands where a user's
        // would rather than at a guessed offset.
        QScrollBar* bar = window.ScrollBar();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        const QRect arrow = bar->style()->subControlRect(
            QStyle::CC_ScrollBar, &option, right ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, bar);
        // An invalid rectangle means the style draws no such arrow; the assertion then ends only
        // this helper, and the calling test carries on as failed.
        ASSERT_TRUE(arrow.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
    }
};

// The surface starts 125 pixels in, past the label column, and 25 down, below the button row; the
// scroll bar sits right under it at 25 + 495 = 520 with the same 675 width. Track rectangles are
// in surface coordinates: each band's top is one more than the previous band's bottom, and the
// last ends at 494, one above the surface's 495 height.
TEST_F(TimelineWindow, SurfaceTracksAndScrollBarAtA495PixelSurface)
{
    EXPECT_EQ(Surface().geometry(), QRect(125, 25, 675, 495));
    EXPECT_EQ(window.ScrollBar()->geometry().topLeft(), QPoint(125, 520));
    EXPECT_EQ(window.ScrollBar()->width(), 675);
    const std::vector<std::pair<std::int32_t, RECT>> expected = {
        {TrackType::Video, {0, 15, 675, 105}},        {TrackType::Transition, {0, 106, 675, 135}},
        {TrackType::VideoPip, {0, 136, 675, 225}},    {TrackType::Audio1, {0, 226, 675, 285}},
        {TrackType::Audio2, {0, 286, 675, 345}},      {TrackType::Music, {0, 346, 675, 405}},
        {TrackType::TitleOverlay, {0, 406, 675, 494}}};
    for (const auto& [type, rect] : expected)
        EXPECT_EQ(Editor().TrackRect(type), rect) << "track " << type;
}

// Every label takes the Pip label's size, sits at x 2 and is right-aligned. The Video and
// Transition rows are written as a band top plus half the height the label leaves over, e.g. 40 +
// (90 - hl) / 2, so they hold for any label height; the other rows are fixed pixel values.
TEST_F(TimelineWindow, LabelsFollowTheTracks)
{
    const int hl = window.Label(TimeLineControl::LabelPip)->height();
    const std::vector<std::pair<int, int>> expected = {
        {TimeLineControl::LabelVideo, 40 + (90 - hl) / 2},
        {TimeLineControl::LabelTransition, 130 + (29 - hl) / 2},
        {TimeLineControl::LabelPip, 188},
        {TimeLineControl::LabelAudio1, 261},
        {TimeLineControl::LabelAudio2, 319},
        {TimeLineControl::LabelMusic, 377},
        {TimeLineControl::LabelTitleOverlay, 472}};
    const QSize size = window.Label(TimeLineControl::LabelPip)->size();
    for (const auto& [id, y] : expected) {
        QLabel* label = window.Label(id);
        EXPECT_EQ(label->pos(), QPoint(2, y)) << label->text().toStdString();
        EXPECT_EQ(label->size(), size);
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        EXPECT_TRUE(label->isVisible());
    }
    EXPECT_EQ(window.HiddenControl(TimeLineControl::HiddenHigh)->y(), 232);
    EXPECT_EQ(window.HiddenControl(TimeLineControl::HiddenLow)->y(), 406);
    EXPECT_FALSE(window.HiddenControl(TimeLineControl::HiddenHigh)->isVisible());
    EXPECT_EQ(window.Label(TimeLineControl::LabelPip)->text(), QStringLiteral("Video(Picture-in-picture)"));
}

// Each button must sit on the top row, end by y 24 so it clears the surface at y 25, and start no
// further left than the previous button's right edge, which checks the list's left-to-right order.
// The Flip caption's trailing space is part of the expected text.
TEST_F(TimelineWindow, ButtonsCarryTheirCaptions)
{
    const std::vector<std::pair<int, const char*>> buttons = {
        {TimeLineControl::ZoomIn, "Timeline Zoom In"},   {TimeLineControl::ZoomOut, "Timeline Zoom Out"},
        {TimeLineControl::Rewind, "Rewind"},             {TimeLineControl::Play, "Play"},
        {TimeLineControl::Flip, "Vertical rotate Frame "},
        {TimeLineControl::IncreaseLength, "Increase Timeline Length"}};
    int right = 0;
    for (const auto& [id, caption] : buttons) {
        QPushButton* button = window.Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->y(), 0);
        EXPECT_LE(button->geometry().bottom(), 24);
        EXPECT_GE(button->x(), right);
        right = button->geometry().right();
    }
}

// At zoom 1 the timeline is 8 × 240 = 1920 pixels, so the scroll limit is 1920 − 675 = 1245, the
// part that does not fit the surface; the zoom test below uses the same formula.
TEST_F(TimelineWindow, StartScrollRange)
{
    EXPECT_EQ(window.ScrollLimit(), 1245);
    EXPECT_EQ(window.ScrollBar()->minimum(), 0);
    EXPECT_EQ(window.ScrollBar()->maximum(), 1245);
    EXPECT_EQ(window.ScrollBar()->pageStep(), 200);
    EXPECT_EQ(window.ScrollBar()->value(), 0);
    EXPECT_EQ(Editor().ScrollOffset(), 0);
}

// Each press doubles the scale until 8; the fourth press leaves it at 8 but still records an undo
// step. The limit follows 8 × scale × 240 − 675, e.g. 8 × 8 × 240 − 675 = 14685 at the cap.
// Zooming out halves back down and stops at 1.
TEST_F(TimelineWindow, ZoomInFourTimesStopsAtEightAndStillTakesASnapshot)
{
    const std::vector<int> scales = {2, 4, 8, 8};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const int undo = Surface().UndoCount();
        ClickButton(TimeLineControl::ZoomIn);
        EXPECT_EQ(Timeline().ZoomScale(), scales[i]);
        EXPECT_EQ(Surface().UndoCount(), undo + 1) << "press " << i + 1;
        EXPECT_EQ(window.ScrollLimit(), 8 * scales[i] * 240 - 675);
    }
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
    for (int expected : {4, 2, 1, 1}) {
        ClickButton(TimeLineControl::ZoomOut);
        EXPECT_EQ(Timeline().ZoomScale(), expected);
    }
}

// A 10000 ms clip covers 80 pixels at zoom 1, 10 seconds at 8 pixels. Zooming in doubles every
// pixel value: the clip and the Audio1 extent to 160, the scroll offset 40 to 80 and the play
// cursor 60 to 120; zooming out halves them again.
TEST_F(TimelineWindow, ZoomScalesItemsScrollAndCursor)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    window.ScrollBy(40);
    Editor().SetPlayCursor(60);
    ClickButton(TimeLineControl::ZoomIn);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 160}}));
    EXPECT_EQ(Extents(TrackType::Audio1), (Extent{{0, 160}}));
    EXPECT_EQ(Editor().ScrollOffset(), 80);
    EXPECT_EQ(window.ScrollBar()->value(), 80);
    EXPECT_EQ(Editor().PlayCursor(), 120);
    ClickButton(TimeLineControl::ZoomOut);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 80}}));
    EXPECT_EQ(Editor().ScrollOffset(), 40);
}

// Undo returns scale, extents and limit to zoom 1 and keeps the bar's value equal to the editor's
// offset; redo restores the doubled offset 80 and the zoom-2 limit of 2 × 1920 − 675.
TEST_F(TimelineWindow, UndoOfAZoomBringsBackTheViewAndTheScrollBar)
{
    DropFile(MediaKind::Video, On(TrackType::Video, 5), 10000, "clip");
    window.ScrollBy(40);
    ClickButton(TimeLineControl::ZoomIn);
    ASSERT_EQ(Editor().ScrollOffset(), 80);
    Surface().UndoStep();
    EXPECT_EQ(Timeline().ZoomScale(), 1);
    EXPECT_EQ(Extents(TrackType::Video), (Extent{{0, 80}}));
    EXPECT_EQ(window.ScrollLimit(), 1245);
    EXPECT_EQ(window.ScrollBar()->value(), Editor().ScrollOffset());
    Surface().RedoStep();
    EXPECT_EQ(Timeline().ZoomScale(), 2);
    EXPECT_EQ(Editor().ScrollOffset(), 80);
    EXPECT_EQ(window.ScrollBar()->value(), 80);
    EXPECT_EQ(window.ScrollLimit(), 3840 - 675);
}

// An arrow moves 8 pixels, one second at zoom 1. The left arrow at 0 and the right arrow at 1245
// leave the value unchanged, so both ends clamp.
TEST_F(TimelineWindow, ArrowsStepOneSecondAndStopAtTheLimit)
{
    ClickArrow(false);
    EXPECT_EQ(window.ScrollBar()->value(), 0);
    ClickArrow(true);
    EXPECT_EQ(window.ScrollBar()->value(), 8);
    EXPECT_EQ(Editor().ScrollOffset(), 8);
    window.ScrollBy(1245 - 8);
    EXPECT_EQ(Editor().ScrollOffset(), 1245);
    ClickArrow(true);
    EXPECT_EQ(window.ScrollBar()->value(), 1245);
    EXPECT_EQ(Editor().ScrollOffset(), 1245);
    // A page step is the same one-second step.
    window.ScrollAction(QAbstractSlider::SliderPageStepSub);
    // From 1245 the page step moves back 8, to 1237, not by the bar's page step of 200.
    EXPECT_EQ(Editor().ScrollOffset(), 1237);
    // Moving the thumb leaves the timeline until the thumb is released.
    window.ScrollAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Editor().ScrollOffset(), 1237);
}

TEST_F(TimelineWindow, AWindowWiderThanTheTimelineDoesNotScroll)
{
    // A 2000-pixel surface is wider than the 1920-pixel timeline, so the limit is 0 and neither an
    // arrow nor a page step can move the view.
    window.resize(125 + 2000, kWindowHeight);
    EXPECT_EQ(window.ScrollLimit(), 0);
    EXPECT_EQ(window.ScrollBar()->maximum(), 0);
    ClickArrow(true);
    window.ScrollAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(window.ScrollBar()->value(), 0);
    EXPECT_EQ(Editor().ScrollOffset(), 0);
}

// Two length increases take the timeline from 240 seconds to 720; at zoom 2 a second is 16 pixels,
// so the limit is 16 × 720 − 675 = 10845.
TEST_F(TimelineWindow, IncreaseLengthTwiceAtZoomTwo)
{
    ClickButton(TimeLineControl::ZoomIn);
    ClickButton(TimeLineControl::IncreaseLength);
    ClickButton(TimeLineControl::IncreaseLength);
    EXPECT_EQ(Editor().LengthSeconds(), 720);
    EXPECT_EQ(window.ScrollLimit(), 16 * 720 - 675);
    EXPECT_EQ(window.ScrollBar()->maximum(), 16 * 720 - 675);
}

TEST_F(TimelineWindow, PlayCursorFromThePreviewScrollsOnlyPastTheFirstWidth)
{
    // One row: the preview's time in ms, the scroll offset set first, then the expected cursor in
    // pixels and the offset afterwards.
    struct Case {
        std::int64_t ms;
        int scrollBefore;
        std::int64_t cursor;
        int scrollAfter;
    };
    // The cursor is ms × 8 / 1000 truncated, so 100000 ms is 800 px and 1 ms is 0. From offset 0
    // the view shows 0 to 675, so 800 is past it and the view moves to 800 − (675 − 100) = 225;
    // from 900 the cursor is left of the view and the offset becomes 800 − 100 = 700.
    const std::vector<Case> cases = {
        {50000, 0, 400, 0},          // inside the first width: never scrolls
        {84000, 0, 672, 0},          // still inside
        {100000, 0, 800, 225},       // past the right edge: ends 100 px left of it
        {100000, 200, 800, 200},     // visible: stays
        {100000, 900, 800, 700},     // left of the view: ends 100 px right of the left edge
        {1, 0, 0, 0},                // truncated
    };
    for (const Case& c : cases) {
        // ScrollBy takes a difference, so subtracting the current offset moves the view to the
        // case's absolute start.
        window.ScrollBy(c.scrollBefore - Editor().ScrollOffset());
        ASSERT_EQ(Editor().ScrollOffset(), c.scrollBefore);
        window.SetPlayCursorMs(c.ms);
        EXPECT_EQ(Editor().PlayCursor(), c.cursor) << c.ms;
        EXPECT_EQ(Editor().ScrollOffset(), c.scrollAfter) << c.ms << " from " << c.scrollBefore;
        EXPECT_EQ(window.ScrollBar()->value(), c.scrollAfter);
    }
}

// Rewind puts the cursor back at 0; Play asks the preview to play once and makes the timeline the
// active area, which the listener's last notification must also report.
TEST_F(TimelineWindow, TransportButtons)
{
    Editor().SetPlayCursor(300);
    ClickButton(TimeLineControl::Rewind);
    EXPECT_EQ(Editor().PlayCursor(), 0);
    ClickButton(TimeLineControl::Play);
    EXPECT_EQ(preview.plays, 1);
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
    EXPECT_EQ(listener.modes.back(), PlayerMode::Timeline);
}

TEST_F(TimelineWindow, MessageFromThePreviewEnablesTheFlip)
{
    QPushButton* flipButton = window.Button(TimeLineControl::Flip);
    // The event's second argument switches the Flip button: 0 disables it, 1 enables it. sendEvent
    // delivers at once, while a posted event arrives only when processEvents runs.
    CMainVideoPlayingEvent off(0, 0);
    QCoreApplication::sendEvent(&window, &off);
    EXPECT_FALSE(flipButton->isEnabled());
    CMainVideoPlayingEvent on(0, 1);
    QCoreApplication::sendEvent(&window, &on);
    EXPECT_TRUE(flipButton->isEnabled());
    // Posted as the preview does it.
    QCoreApplication::postEvent(&window, new CMainVideoPlayingEvent(0, 0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(flipButton->isEnabled());
    // Flip is enabled again before the clicks below, since a disabled button ignores clicks and
    // the flip counts would then prove nothing.
    window.SetMainVideoPlaying(true);

    // With the item preview active the flip does nothing; only with the timeline active does it
    // reach the flip target.
    area.Set(PlayerMode::Item);
    ClickButton(TimeLineControl::Flip);
    EXPECT_EQ(flip.flips, 0);
    EXPECT_EQ(area.Mode(), PlayerMode::Item);  // the flip leaves the active area alone
    area.Set(PlayerMode::Timeline);
    ClickButton(TimeLineControl::Flip);
    EXPECT_EQ(flip.flips, 1);
}

TEST_F(TimelineWindow, ClickOnTheWindowMakesTheTimelineActive)
{
    area.Set(PlayerMode::Item);
    // x 60 lies in the label column, left of the surface at 125, so the click lands on the window
    // itself.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(60, 300));
    EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
}

TEST_F(TimelineWindow, BackgroundIsLightGrey)
{
    // Both points lie in the left column, outside the surface and the scroll bar; the mask drops
    // alpha before comparing.
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(60, 30).rgb() & 0xFFFFFF, 0xFAFAFAu);
    EXPECT_EQ(shot.pixelColor(5, 535).rgb() & 0xFFFFFF, 0xFAFAFAu);
}

// The window's own buttons make the timeline what the preview shows: from a
// collection item's preview, its picture at the play cursor shows.
TEST_F(TimelineWindow, ItsButtonsShowTheTimelineAtTheCursorWhenComingFromAnItem)
{
    DropFile(MediaKind::Picture, On(TrackType::Video, 10), 0, "still");
    // Each button is tried from the item preview: it must switch to the timeline and seek the
    // preview once to cursor × 1000 / pixels per second. Both values are read after the click, so
    // after zooming in 80 × 1000 / 16 = 5000 ms, the same time as 40 × 1000 / 8 before it.
    for (const int button : {TimeLineControl::ZoomIn, TimeLineControl::ZoomOut, TimeLineControl::IncreaseLength}) {
        SCOPED_TRACE(button);
        // Cursor and mode are reset on each pass because the previous button left the timeline
        // active and zooming may have moved the cursor.
        Editor().SetPlayCursor(40);
        area.Set(PlayerMode::Item);
        preview.timelineSeeksMs.clear();
        ClickButton(button);
        EXPECT_EQ(area.Mode(), PlayerMode::Timeline);
        ASSERT_EQ(preview.timelineSeeksMs.size(), 1u);
        EXPECT_EQ(preview.timelineSeeksMs.back(), Editor().PlayCursor() * 1000 / Editor().PixelsPerSecond());
        // Already on the timeline, a button moves nothing in the preview.
        ClickButton(button);
        EXPECT_EQ(preview.timelineSeeksMs.size(), 1u);
    }
}

TEST_F(TimelineWindow, KeysPlayPauseRewindAndDelete)
{
    DropFile(MediaKind::Picture, On(TrackType::Video, 10), 0, "still");
    Editor().SetPlayCursor(100);
    Surface().setFocus();
    // The first Space starts playback, the second pauses the timeline preview.
    QTest::keyClick(&Surface(), Qt::Key_Space);
    EXPECT_EQ(preview.plays, 1);
    QTest::keyClick(&Surface(), Qt::Key_Space);
    EXPECT_EQ(preview.timelinePauses, 1);
    QTest::keyClick(&Surface(), Qt::Key_Home);
    EXPECT_EQ(Editor().PlayCursor(), 0);
    ASSERT_FALSE(preview.timelineSeeksMs.empty());
    EXPECT_EQ(preview.timelineSeeksMs.back(), 0) << "stopped, the preview shows the start";
    // End seeks the preview to the playback length and puts the cursor at its pixel, length ×
    // pixels per second / 1000.
    QTest::keyClick(&Surface(), Qt::Key_End);
    EXPECT_EQ(preview.timelineSeeksMs.back(), Editor().PlaybackLengthMs());
    EXPECT_EQ(Editor().PlayCursor(), Editor().PlaybackLengthMs() * Editor().PixelsPerSecond() / 1000);
    // Left asks the preview for a step of −1 frame and each Right for +1.
    QTest::keyClick(&Surface(), Qt::Key_Left);
    QTest::keyClick(&Surface(), Qt::Key_Right);
    QTest::keyClick(&Surface(), Qt::Key_Right);
    EXPECT_EQ(preview.frameSteps, (std::vector<int>{-1, 1, 1}));

    // Clicking the clip at x 50 selects it, so Delete has something to remove; the JSON snapshot
    // shows that undo restores the whole document.
    Click(On(TrackType::Video, 50));
    const std::string before = Json();
    const int undo = Surface().UndoCount();
    QTest::keyClick(&Surface(), Qt::Key_Delete);
    EXPECT_EQ(Track(TrackType::Video).ItemCount(), 0u);
    EXPECT_EQ(Surface().UndoCount(), undo + 1);
    Surface().UndoStep();
    EXPECT_EQ(Json(), before);
    // Nothing selected: Delete does nothing.
    for (CMediaPart* p : Track(TrackType::Video).Parts())
        p->SetSelected(0);
    QTest::keyClick(&Surface(), Qt::Key_Delete);
    EXPECT_EQ(Track(TrackType::Video).ItemCount(), 1u);
}

TEST_F(TimelineWindow, WheelScrollsAndControlWheelZooms)
{
    // Builds a vertical wheel event at surface point (200, 100) and sends it straight to the
    // surface; 120 is one notch.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPoint at(200, 100);
        QWheelEvent event(at, Surface().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Surface(), &event);
    };
    // A notch down (−120) scrolls 8 pixels right; two notches up return to 0, the second clamped
    // at the start. With Control held, +120 zooms in and −120 zooms out.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(Editor().ScrollOffset(), 8);
    wheel(120, Qt::NoModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(Editor().ScrollOffset(), 0);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Timeline().ZoomScale(), 2);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(Timeline().ZoomScale(), 1);
}

TEST_F(TimelineWindow, DownViewFillsItsPaneWithTheTimelineWindow)
{
    CActiveArea other;
    CDownView view(other);
    view.resize(900, 600);
    view.show();
    // The timeline window fills the view at any size; at 700 wide the surface is 700 − 125 = 575,
    // so the limit is 1920 − 575 = 1345.
    EXPECT_EQ(view.TimeLine().geometry(), QRect(0, 0, 900, 600));
    view.resize(700, 500);
    EXPECT_EQ(view.TimeLine().geometry(), QRect(0, 0, 700, 500));
    EXPECT_EQ(view.TimeLine().ScrollLimit(), 1920 - 575);
}

}  // namespace
