// What the surface paints: a small timeline holding every kind of item, at
// zoom 1 and 4, checked pixel for pixel against a recorded checksum and a few
// exact pixels of the ruler, the tracks, the play cursor and the markers.
#include "model/SubTitleMediaPart.h"
#include "platform/ProgramFolder.h"
#include "tests/editing/TimelineTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>

#include <cstdlib>

using namespace timelinetest;

namespace {

class TimelineSurfacePaint : public TimelineWindowTest {
protected:
    // Every kind of item: pictures, videos with their sound, music, a
    // transition, titles on Video and on Title Overlay, an effect.
    void FillEveryKind()
    {
        const std::string thumb1 = ProgramFolder::DataFile("sample1.dll");
        const std::string thumb2 = ProgramFolder::DataFile("sample2.dll");
        const std::string wav = ProgramFolder::DataFile("phrase.wav");
        Surface().DragOver(5, On(TrackType::Video, 5).y(), DragKind::Picture);
        Surface().DropMedia("/media/beach.jpg", thumb1, MediaKind::Picture, 0);
        Surface().SetSoundPath(wav);
        Surface().DragOver(300, On(TrackType::Video, 300).y(), DragKind::Video);
        Surface().DropMedia("/media/party.mp4", thumb2, MediaKind::Video, 12000);
        Surface().DragOver(300, On(TrackType::VideoPip, 300).y(), DragKind::Video);
        Surface().DropMedia("/media/inset.mp4", thumb1, MediaKind::Video, 9000);
        Surface().DragOver(120, On(TrackType::Music, 120).y(), DragKind::Audio);
        Surface().DropMedia(wav, "", MediaKind::Audio, 15000);
        Surface().DragOver(165, On(TrackType::Video, 165).y(), DragKind::Transition);
        Surface().DropTransition("Fade", 2);
        Surface().DragOver(200, On(TrackType::Video, 200).y(), DragKind::Effect);
        Surface().DropEffect("Mosaic", 7);
        TitleAttributes title;
        title.kind = 1;
        title.animation = 2;
        title.firstText = u"Fly In";
        title.secondText = u"The End";
        title.durationMs = 6720;
        title.placement = TitlePlacement::MovieEnd;
        Surface().AddTitleAtCursor(TitlePlacement::MovieEnd, title);
        Editor().SetPlayCursor(24);
        title.placement = TitlePlacement::OnClip;
        title.secondText = u"Holiday";
        title.durationMs = 2880;
        Surface().AddTitleAtCursor(TitlePlacement::OnClip, title);
        Editor().SetPlayCursor(100);
    }

    static std::string Checksum(const QImage& image)
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (int y = 0; y < rgb.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
        return hash.result().toHex().toStdString();
    }

    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(TimelineSurfacePaint, EveryKindOfItemAtZoomOneAndFour)
{
    FillEveryKind();
    // The screenshot for the documentation, when asked for.
    if (std::getenv("OXV_TEST_OUTPUT"))
        testenv::SaveForInspection(window.grab().toImage(), "timeline");

    struct Case {
        int zoom;
        const char* checksum;
    };
    const std::vector<Case> cases = {{1, "0d7a725c39391d45ef22b802c37ecb16"}, {4, "af0d2a0d44e251634d40ad29ab9c67d9"}};
    for (const Case& c : cases) {
        while (Timeline().ZoomScale() < c.zoom)
            window.Zoom(true);
        const QImage image = Editor().Render();
        ASSERT_EQ(image.size(), QSize(675, 495));
        const int cursor = static_cast<int>(Editor().PlayCursor() - Editor().ScrollOffset());
        EXPECT_EQ(cursor, 100 * c.zoom);
        // The ruler of the active timeline, the orange surface, a track line,
        // the play cursor.
        EXPECT_EQ(At(image, 1, 13), 0xFAFAFAu);
        EXPECT_EQ(At(image, 670, 300), 0xFF9038u);
        EXPECT_EQ(At(image, 670, 285), 0x000000u);
        EXPECT_EQ(At(image, 670, 138), 0x0000C8u);  // inside the inset row's top
        if (cursor < 675) {
            EXPECT_EQ(At(image, cursor, 300), 0x0000C8u);
        }
        const std::string sum = Checksum(image);
        EXPECT_EQ(sum, c.checksum) << testenv::SaveForInspection(image, "timeline-zoom" + std::to_string(c.zoom));
    }
}

TEST_F(TimelineSurfacePaint, RulerTicksAndLabels)
{
    area.Set(PlayerMode::Item);
    Editor().SetPlayCursor(600);
    const QImage image = Editor().Render();
    EXPECT_EQ(At(image, 120, 12), 0x959595u);  // the ruler of an inactive timeline
    EXPECT_EQ(At(image, 0, 8), 0x000000u);     // its left edge
    EXPECT_EQ(At(image, 120, 15), 0x000000u);  // its lower edge
    // Second 6 (x = 48): a 3-pixel tick; second 7: none; second 20: a 6-pixel tick.
    EXPECT_EQ(At(image, 48, 2), 0x000000u);
    EXPECT_EQ(At(image, 48, 4), 0x959595u);
    EXPECT_EQ(At(image, 56, 2), 0x959595u);
    EXPECT_EQ(At(image, 160, 2), 0x000000u);
    EXPECT_EQ(At(image, 161, 2), 0x959595u);
    EXPECT_EQ(CTimeLineEditor::RulerLabel(0), u"00:00");
    // Scrolled by 13 pixels, a tick stays over the items of its second:
    // second 10 (timeline x 80) at window x 67, second 2 at window x 3.
    Editor().SetScrollOffset(13);
    const QImage scrolled = Editor().Render();
    EXPECT_EQ(At(scrolled, 67, 1), 0x000000u);
    EXPECT_EQ(At(scrolled, 3, 1), 0x000000u);
    EXPECT_EQ(At(scrolled, 72, 1), 0x959595u);
    EXPECT_EQ(CTimeLineEditor::RulerLabel(10), u"00:00:10");
    EXPECT_EQ(CTimeLineEditor::RulerLabel(3725), u"01:02:05");
}

TEST_F(TimelineSurfacePaint, MarkersAreDrawnInNotXorAndLeaveNothingBehind)
{
    const QImage plain = Editor().Render();
    Surface().DragOver(40, On(TrackType::Video, 40).y(), DragKind::Picture);
    const QImage marked = Editor().Render();
    // The marker at x = 0 over the Video row: not(0x9B9B00 xor surface).
    const QRgb surface = At(plain, 1, 60);
    EXPECT_EQ(At(marked, 1, 60), ~(0x9B9B00u ^ surface) & 0xFFFFFF);
    EXPECT_EQ(At(marked, 1, 300), At(plain, 1, 300));  // not on Audio1 for a picture
    Surface().DragLeave();
    EXPECT_EQ(Editor().Render(), plain);
}

TEST_F(TimelineSurfacePaint, TrimShowsTheMaskAndTheFreeMoveItsBar)
{
    Surface().DragOver(5, On(TrackType::Music, 5).y(), DragKind::Audio);
    Surface().DropMedia("/media/song.mp3", "", MediaKind::Audio, 10000);
    Press(On(TrackType::Music, 20));
    Move(On(TrackType::Music, 22));
    Move(On(TrackType::Music, 122));
    const QImage moving = Editor().Render();
    const RECT music = Editor().TrackRect(TrackType::Music);
    EXPECT_EQ(At(moving, 150, music.bottom - 3), 0x0000FAu);  // COLORREF 0xFA0000
    EXPECT_NE(At(moving, 150, music.top + 3), 0x0000FAu);
    Release(On(TrackType::Music, 122));
    EXPECT_NE(At(Editor().Render(), 150, music.bottom - 3), 0x0000FAu);
}

}  // namespace

namespace {

TEST_F(TimelineSurfacePaint, TooltipBoxBelowAnItemAndAboveAnOverlayTitle)
{
    Surface().DragOver(100, On(TrackType::Music, 100).y(), DragKind::Audio);
    Surface().DropMedia("/media/song.mp3", "", MediaKind::Audio, 10000);
    const QImage plain = Editor().Render();
    const RECT music = Editor().TrackRect(TrackType::Music);
    Move(On(TrackType::Music, 140));
    QImage image = Editor().Render();
    // 40 pixels high, 5 below the item, from the pointer's x; filled with COLORREF 0xBDFD00.
    EXPECT_EQ(At(image, 150, music.bottom + 5 + 36), 0x00FDBDu);
    EXPECT_EQ(At(image, 150, music.bottom + 5 + 1), 0x0000C8u);  // the cursor-pen outline
    EXPECT_EQ(At(image, 138, music.bottom + 5 + 36), At(plain, 138, music.bottom + 5 + 36));

    // Near the right edge the box is moved left to end at the edge.
    Surface().DragOver(600, On(TrackType::Music, 600).y(), DragKind::Audio);
    Surface().DropMedia("/media/other.mp3", "", MediaKind::Audio, 20000);
    Move(On(TrackType::Music, 670));
    image = Editor().Render();
    EXPECT_EQ(At(image, 672, music.bottom + 5 + 36), 0x00FDBDu);

    Editor().SetPlayCursor(300);
    TitleAttributes title;
    title.placement = TitlePlacement::OnClip;
    title.secondText = u"Over";
    title.durationMs = 2880;
    Surface().AddTitleAtCursor(TitlePlacement::OnClip, title);
    Move(On(TrackType::TitleOverlay, 310));
    EXPECT_EQ(Editor().TooltipLines().front(), u"Over");
    image = Editor().Render();
    const RECT overlay = Editor().TrackRect(TrackType::TitleOverlay);
    EXPECT_EQ(At(image, 320, overlay.top - 5 - 4), 0x00FDBDu);
}

}  // namespace
