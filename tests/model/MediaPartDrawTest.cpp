/*
 * Draws a timeline that holds one item of each kind into an off-screen bitmap and checks the
 * result pixel by pixel: frames and outlines, selection marks, thumbnail boxes, the effect logo,
 * shortened labels, the audio waveform, title lines and zoom. The Drawing fixture builds the items
 * for each test in timeline coordinates under a scroll offset of 20. Each test maps an item's
 * rectangle to window pixels with OnScreen before sampling with At or CountColour. ShowsText
 * renders the expected label on a separate bitmap and compares only its ink, and TearDown keeps
 * the bitmap of a failing test for inspection.
 */
#include "model/SubTitleMediaPart.h"
#include "model/WaveFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"
#include "tests/model/TimelineFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

namespace modeltest {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSurface = RGB(255, 255, 255);
// The tests expect this fill colour inside every item frame. ShowsText also renders its expected
// text on it.
constexpr COLORREF kItem = 0xFAFAFA;
// Both generated thumbnails are one solid colour, so any pixel of this colour on screen must come
// from a thumbnail box.
constexpr COLORREF kThumbColour = RGB(200, 30, 40);
// SetUp applies this scroll offset and OnScreen subtracts it, so an item at timeline x 120 is
// sampled at window x 100.
constexpr int kScroll = 20;

// ShowsText and the label-length test compare against the items' own labels, so this font has to
// render the same glyphs the items draw with, or the pixel match fails. A negative lfHeight asks
// for a character height of 12 pixels.
LOGFONTW LabelFont()
{
    LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(u"Asia");
    return lf;
}

// Renders one track of each kind at a scroll offset of 20 pixels.
class Drawing : public TimelineTest {
protected:
    // One 16×16 picture in kThumbColour is saved under two names. The short name gives the label
    // "holiday" and the long one a label too wide for its item. picture1 is selected and carries
    // one effect, which the selection and logo tests rely on, while longPicture stays plain for
    // the contrasting checks.
    void SetUp() override
    {
        const std::string dir = testenv::MakeTempSubdir("thumbs");
        thumb = dir + "/holiday.png";
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(ToQColor(kThumbColour));
        ASSERT_TRUE(picture.save(QString::fromStdString(thumb)));
        longThumb = dir + "/a rather long name of a summer holiday clip.png";
        ASSERT_TRUE(picture.save(QString::fromStdString(longThumb)));

        timeline.SetScrollOffset(kScroll);
        picture1 = Add(TrackType::Video, MediaKind::Picture, 40, 240, "", thumb);
        picture1->SetSelected(1);
        picture1->AddEffect("Old film", 3);
        longPicture = Add(TrackType::VideoPip, MediaKind::Picture, 20, 200, "", longThumb);
        sound = Add(TrackType::Audio1, MediaKind::Audio, 20, 300, "/s/holiday.wav", "");
        narrowSound = Add(TrackType::Audio2, MediaKind::Audio, 30, 30, "/s/narrow.wav", "");
        TitleAttributes a;
        a.durationMs = 50000;
        a.backgroundColour = static_cast<std::int32_t>(RGB(0, 90, 200));
        // With three separators the title's label should read "one" on the first line and "two
        // three" on the second.
        a.secondText = u"one][two][three][";
        title = static_cast<CSubTitleMediaPart*>(timeline.AddTitle(TitlePlacement::OnClip, a, 20));
        videoTitle = static_cast<CSubTitleMediaPart*>(timeline.AddTitle(TitlePlacement::MovieEnd, a, 0));
        // Put last and by hand: an edit would take away a transition that
        // joins no clips.
        transition = Add(TrackType::Transition, MediaKind::Transition, 120, 40, "", "");
    }

    // Saves the bitmap under the failing test's name, so a broken pixel check can be looked at
    // afterwards.
    void TearDown() override
    {
        if (HasFailure())
            testenv::SaveForInspection(bmp.Image(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Places one item on the track of `type`, spanning the track's full height from left to
    // left+width in timeline pixels. Returns whatever AddItem writes through its last argument, or
    // nullptr if it writes nothing.
    CMediaPart* Add(std::int32_t type, std::int32_t kind, int left, int width, const std::string& media,
                    const std::string& thumbPath)
    {
        CTimeLineZonePart& track = TrackOf(type);
        CMediaPart* part = nullptr;
        track.AddItem(media, thumbPath, kind, {left, track.TrackRect().top, left + width, track.TrackRect().bottom},
                      &part);
        return part;
    }

    // Converts timeline coordinates to window coordinates. For example, the transition at timeline
    // [120,160) shows at window [100,140).
    static RECT OnScreen(const CMediaPart* part) { return part->Rect().Offset(-kScroll, 0); }
    COLORREF At(int x, int y) { return bmp.DC().GetPixel(x, y); }

    // Counts the pixels of exactly `colour` in the half-open rectangle. Tests use zero to mean
    // "nothing drawn here" and width × height to mean "all of it is fill".
    int CountColour(const RECT& area, COLORREF colour)
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += At(x, y) == colour;
        return n;
    }

    // Whether the text drawn in the label font at (x, y) matches `text`
    // pixel for pixel on the item background.
    ::testing::AssertionResult ShowsText(int x, int y, const std::u16string& text)
    {
        // Renders the expected text at the origin of a 400×40 bitmap filled with kItem, with a
        // transparent background and black ink. Only the text's extent is compared.
        CMemoryBitmap expected(400, 40, kItem);
        expected.DC().SelectFont(LabelFont());
        expected.DC().SetBkMode(TRANSPARENT);
        expected.DC().SetTextColor(kBlack);
        expected.DC().TextOut(0, 0, text);
        const SIZE extent = expected.DC().GetTextExtent(text);
        int inked = 0;
        for (int dy = 0; dy < extent.cy; ++dy)
            for (int dx = 0; dx < extent.cx; ++dx) {
                // Ink must match exactly; what lies under the text may vary.
                const bool ink = expected.DC().GetPixel(dx, dy) == kBlack;
                inked += ink;
                if ((At(x + dx, y + dy) == kBlack) != ink)
                    return ::testing::AssertionFailure() << "pixel " << x + dx << "," << y + dy << " for \""
                                                         << ToUtf8(text) << "\"";
            }
        // No ink means nothing was rendered, so an empty comparison cannot pass by default.
        if (inked == 0)
            return ::testing::AssertionFailure() << "no ink for \"" << ToUtf8(text) << "\"";
        return ::testing::AssertionSuccess();
    }

    std::string thumb, longThumb;
    CMediaPart* picture1 = nullptr;
    CMediaPart* longPicture = nullptr;
    CMediaPart* transition = nullptr;
    CMediaPart* sound = nullptr;
    CMediaPart* narrowSound = nullptr;
    CSubTitleMediaPart* title = nullptr;
    CSubTitleMediaPart* videoTitle = nullptr;
    // A white surface 495 rows tall across the timeline's full surface width. Every test draws
    // into it unless it needs a fresh bitmap.
    CMemoryBitmap bmp{kSurfaceWidth, 495, kSurface};
};

// The outline sits one pixel inside the item rectangle. r's own corner stays white, the pixel
// diagonally in is black, and the fill starts two pixels in. The check at r.right-1 shows the
// outermost right column is left untouched too.
TEST_F(Drawing, CommonFrameIsFilledAndOutlinedInsideTheItem)
{
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(transition);
    EXPECT_EQ(r, (RECT{100, 106, 140, 135}));
    EXPECT_EQ(At(r.left, r.top), kSurface);           // the outer pixel stays
    EXPECT_EQ(At(r.left + 1, r.top + 1), kBlack);     // thin outline of b
    EXPECT_EQ(At(r.right - 2, r.bottom - 2), kBlack);
    EXPECT_EQ(At(r.left + 2, r.top + 2), kItem);
    EXPECT_EQ(At(r.right - 3, r.bottom - 3), kItem);
    EXPECT_EQ(At(r.right - 1, r.top + 10), kSurface);
}

TEST_F(Drawing, SelectedItemHasAThickOutlineAndADottedOneInside)
{
    // For a selected item, b's two rightmost columns are black (the thick outline). The third
    // column from the right holds the dotted outline, so of two vertically adjacent pixels exactly
    // one is black and the other is fill. The fourth column is fill.
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(picture1);
    const RECT b = r.Deflated(1);
    const int y = (b.top + b.bottom) / 2;
    EXPECT_EQ(At(b.right - 1, y), kBlack);
    EXPECT_EQ(At(b.right - 2, y), kBlack);
    EXPECT_EQ(At(b.right - 4, y), kItem);
    // The dotted outline: every other pixel.
    const int dots = (At(b.right - 3, y) == kBlack) + (At(b.right - 3, y + 1) == kBlack);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(At(b.right - 3, y) == kBlack ? At(b.right - 3, y + 1) : At(b.right - 3, y), kItem);
    // Unselected items have the thin outline only.
    const RECT u = OnScreen(longPicture).Deflated(1);
    EXPECT_EQ(At(u.right - 1, u.top + 40), kBlack);
    EXPECT_EQ(At(u.right - 2, u.top + 40), kItem);
}

TEST_F(Drawing, PictureFillsItsSquareBoxAndShowsTheEffectLogo)
{
    // The selected item's thumbnail box starts 3 pixels inside b and is b.Height()-4 pixels
    // square, and the column just right of it is fill again. The 17×17 effect logo is expected 10
    // pixels right of the box and 10 below its top.
    timeline.DrawAll(bmp.DC());
    const RECT b = OnScreen(picture1).Deflated(1);
    const RECT box{b.left + 3, b.top + 3, b.left + 3 + b.Height() - 4, b.top + 3 + b.Height() - 4};
    EXPECT_EQ(At(box.left, box.top), kThumbColour);
    EXPECT_EQ(At(box.right - 1, (box.top + box.bottom) / 2), kThumbColour);
    EXPECT_EQ(At(box.right, (box.top + box.bottom) / 2), kItem);

    // The logo is loaded with the same picture loader from the program's data folder, so its
    // pixels can be compared one for one.
    const QImage logo = LoadPictureFile(ProgramFolder::DataFile("videoeffectlogo.dll"));
    ASSERT_EQ(logo.size(), QSize(17, 17));
    // The label is drawn over the logo's upper rows; compare the rows below it.
    for (POINT p : {POINT{0, 9}, POINT{8, 8}, POINT{16, 16}, POINT{3, 12}, POINT{12, 14}})
        EXPECT_EQ(At(box.right + 10 + p.x, box.top + 10 + p.y), FromQColor(logo.pixelColor(p.x, p.y)));
    // Without effects no logo.
    const RECT pb = OnScreen(longPicture).Deflated(1);
    // longPicture is not selected, so its box starts 1 pixel in and is Height()-2 wide. Where a
    // logo would go, only fill or label ink may appear, 289 pixels in all.
    const int pboxRight = pb.left + 1 + pb.Height() - 2;
    EXPECT_EQ(CountColour({pboxRight + 10, pb.top + 11, pboxRight + 27, pb.top + 28}, kItem) +
                  CountColour({pboxRight + 10, pb.top + 11, pboxRight + 27, pb.top + 28}, kBlack),
              17 * 17);
}

TEST_F(Drawing, PictureLabelIsTheFileNameWithoutExtension)
{
    // Removing the effect keeps the logo off the label before its pixels are compared. The label
    // starts Height()+2 right of the item's left edge and 5 below its top.
    picture1->ClearEffects();
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(picture1);
    EXPECT_TRUE(ShowsText(r.left + r.Height() + 2, r.top + 5, u"holiday"));
}

TEST_F(Drawing, LongLabelsAreCutAndEndInDots)
{
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(longPicture);
    // The label's room is what remains after the square box and 2 pixels. The expected cut keeps
    // room / average char width minus 4 characters and appends three dots, the rule the
    // ShortenLabel cases pin down.
    const int room = r.Width() - r.Height() - 2;
    CMemoryBitmap measure(10, 10);
    measure.DC().SelectFont(LabelFont());
    const std::u16string name = u"a rather long name of a summer holiday clip";
    ASSERT_GT(measure.DC().GetTextExtent(name).cx, room);
    const int count = room / measure.DC().AverageCharWidth() - 4;
    ASSERT_GT(count, 0);
    const std::u16string shown = name.substr(0, static_cast<std::size_t>(count)) + u"...";
    EXPECT_TRUE(ShowsText(r.left + r.Height() + 2, r.top + 5, shown));
}

TEST_F(Drawing, AudioShowsTheWaveformInsideItsBox)
{
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(sound);
    const RECT b = r.Deflated(1);
    // The waveform area begins at the box's top-left corner, spans b.Width()-2 columns and is 2
    // rows shorter than the box. One extra row below it is counted for the lines' feet. More
    // waveform pixels than columns shows the waveform was actually drawn.
    const RECT box{b.left + 1, b.top + 1, b.left + 1 + b.Height() - 2, b.top + 1 + b.Height() - 2};
    const RECT wave{box.left, box.top, box.left + b.Width() - 2, box.top + box.Height() - 2};
    const int inside = CountColour({wave.left, wave.top, wave.right, wave.bottom + 1}, CWaveFile::kWaveformColour);
    EXPECT_GT(inside, wave.Width());
    // Nothing reaches past the waveform's rectangle (its bottom row holds the lines' feet).
    EXPECT_EQ(CountColour({0, 0, kSurfaceWidth, 495}, CWaveFile::kWaveformColour), inside);
    EXPECT_TRUE(ShowsText(r.left + r.Height() + 2, r.top + 5, u"holiday"));
}

TEST_F(Drawing, NarrowAudioShowsOnlyItsFrame)
{
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(narrowSound);
    // At 30 pixels wide the item is no wider than it is tall, so neither a waveform nor a label
    // may appear; everything two pixels in must be fill.
    ASSERT_LE(r.Width(), r.Height());
    EXPECT_EQ(CountColour(r, CWaveFile::kWaveformColour), 0);
    EXPECT_EQ(CountColour(r.Deflated(2), kItem), r.Deflated(2).Width() * r.Deflated(2).Height());
}

TEST_F(Drawing, AudioWithoutItsWaveformFileShowsTheFrameAndLabel)
{
    // The drawing finds its waveform data through ProgramFolder. Pointing that folder at one whose
    // phrase.wav is first empty and then only a truncated RIFF header must leave the item without
    // waveform pixels while its outline still draws. The real folder is restored right after
    // drawing, before any expectation runs.
    const std::string program = ProgramFolder::Path();
    const std::string writable = ProgramFolder::WritablePath();
    const std::string empty = testenv::MakeTempSubdir("no-data");
    for (const char* content : {"", "RIFF1234WAVEjunk"}) {
        std::ofstream(empty + "/phrase.wav", std::ios::binary) << content;
        ProgramFolder::OverrideForTesting(empty, writable);
        CMemoryBitmap local(kSurfaceWidth, 495, kSurface);
        timeline.DrawAll(local.DC());
        ProgramFolder::OverrideForTesting(program, writable);
        const RECT r = OnScreen(sound);
        int wave = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                wave += local.DC().GetPixel(x, y) == CWaveFile::kWaveformColour;
        EXPECT_EQ(wave, 0) << '"' << content << '"';
        EXPECT_EQ(local.DC().GetPixel(r.left + 1, r.top + 1), kBlack);
    }
}

TEST_F(Drawing, TitleShowsTwoLabelLinesAndItsBackgroundUnlessOverlaid)
{
    timeline.DrawAll(bmp.DC());
    const RECT r = OnScreen(title);
    const RECT b = r.Deflated(1);
    // Overlay titles leave the picture box empty.
    EXPECT_EQ(At(b.left + 5, b.top + 5), kItem);
    CMemoryBitmap measure(10, 10);
    measure.DC().SelectFont(LabelFont());
    // The second line starts one text height plus 5 pixels below the first.
    const int lineHeight = measure.DC().GetTextExtent(u"one").cy;
    EXPECT_TRUE(ShowsText(r.left + r.Height() + 2, r.top + 5, u"one"));
    EXPECT_TRUE(ShowsText(r.left + r.Height() + 2, r.top + 5 + lineHeight + 5, u"two  three"));

    // A title placed as a clip fills its box with the background colour.
    const RECT v = OnScreen(videoTitle).Deflated(1);
    EXPECT_EQ(At(v.left + 5, v.top + 5), RGB(0, 90, 200));
    // A column near the box's right edge shows the background colour fills the box across, not
    // just at one corner.
    EXPECT_EQ(At(v.left + v.Height() - 3, v.top + 40), RGB(0, 90, 200));
}

TEST_F(Drawing, DrawingRescalesItemsToTheCurrentZoom)
{
    // Drawing rescales each item to the timeline's zoom. The transition's [120,160) at zoom 1
    // becomes [240,320), which shows from window x 220 with its outline at 221.
    timeline.SetZoomScale(2);
    timeline.DrawAll(bmp.DC());
    EXPECT_EQ(transition->Rect(), (RECT{240, 106, 320, 135}));
    EXPECT_EQ(transition->ZoomScale(), 2);
    EXPECT_EQ(At(240 - kScroll + 1, 107), kBlack);
}

}  // namespace
}  // namespace modeltest
