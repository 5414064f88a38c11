// The frame callback on the timeline, in stepped mode: each check rebuilds
// the expected picture from the decoded frame with the renderers themselves
// (effects, transitions, titles, DrawDib) and compares every pixel.
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/DeviceContext.h"
#include "preview/DshowPlayer.h"
#include "preview/FrameSurface.h"
#include "preview/MediaDecoder.h"
#include "preview/PlayerMode.h"
#include "render/SubtitleEffectPlay.h"
#include "render/VideoPass.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using playertest::Media;

constexpr COLORREF kWindow = RGB(10, 200, 30);  // what the window showed before
const RECT kFrameRect{0, 0, 100, 80};
const RECT kDisplayRect{10, 20, 74, 68};  // the 64 x 48 frame 1:1

// Frame n of a numbered clip, decoded on its own.
CxImage DecodedFrame(const std::string& path, int n)
{
    CMediaDecoder decoder;
    EXPECT_TRUE(decoder.Open(path));
    for (auto item = decoder.Next(); item != CMediaDecoder::Item::End; item = decoder.Next())
        if (item == CMediaDecoder::Item::Video && std::abs(decoder.PictureSeconds() - n * 0.040) < 0.001)
            return *decoder.Picture();
    ADD_FAILURE() << "no frame " << n;
    return {};
}

BITMAPINFOHEADER HeaderOf(const CxImage& frame)
{
    BITMAPINFOHEADER h;
    h.biWidth = frame.GetWidth();
    h.biHeight = frame.GetHeight();
    h.biSizeImage = static_cast<std::uint32_t>(frame.GetSize());
    return h;
}

QImage WindowPicture()
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(ToQColor(kWindow));
    return image;
}

// The window after a plain timeline frame: the frame stretched into the
// display rectangle, the rest as it was.
QImage Expected(const CxImage& frame, const RECT* exclusion = nullptr)
{
    QImage image = WindowPicture();
    CDC dc(image);
    if (exclusion) {
        CRgn r;
        r.CreateRectRgn(exclusion->left, exclusion->top, exclusion->right, exclusion->bottom);
        dc.ExtSelectClipRgn(&r, RGN_DIFF);
    }
    dc.DrawDib(kDisplayRect, HeaderOf(frame), frame.GetBits());
    return image;
}

class PlayerComposeTest : public ::testing::Test {
protected:
    PlayerComposeTest() : player("video1", AudioSinkChoice::WallClock), surface(100, 80)
    {
        area.SetQuietly(PlayerMode::Timeline);
        player.SetActiveArea(&area);
        player.SetSteppedMode(true);
        player.Attach(nullptr, &surface, kDisplayRect);
        player.SetFrameRect(kFrameRect);
        ClearWindow();
    }
    void ClearWindow()
    {
        CSurfaceLock lock(surface);
        lock.Image().fill(ToQColor(kWindow));
    }
    void OpenNumbered(std::int64_t offset = 0, const std::string& path = Media().numbered())
    {
        ASSERT_EQ(player.Open(path, offset), 1);
        ASSERT_TRUE(player.TimelineMode());
        player.Play();
    }

    CActiveArea area;
    CDshowPlayer player;
    CFrameSurface surface;
};

TEST_F(PlayerComposeTest, PlainFrameFillsTheDisplayRectangleOnly)
{
    OpenNumbered();
    ASSERT_EQ(player.DecodeTo(400), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 10)));
}

TEST_F(PlayerComposeTest, OutsideTheTimelineTheFrameIsDrawnPlainly)
{
    area.SetQuietly(PlayerMode::Item);
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    EXPECT_FALSE(player.TimelineMode());
    CVideoEffectAttribute effects;
    effects.Add("Mirror,Horizontal", 11);
    player.SetEffects(effects, 6000);
    ASSERT_EQ(player.DecodeTo(400), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 10)));
}

TEST_F(PlayerComposeTest, EffectWindowsFollowTheVideoRules)
{
    OpenNumbered();
    EXPECT_EQ(player.Composer().FrameMs(), 40);
    EXPECT_EQ(player.Composer().FramesPerSecond(), 25);
    CVideoEffectAttribute effects;
    effects.Add("Fade Out,To Black", 1);
    effects.Add("Grayscale", 7);
    effects.Add("hidden four", 4);
    effects.Add("Fade In,From White", 2);
    player.SetEffects(effects, 6000);
    const std::vector<EffectWindow> expected{
        {"", 1, 1000, 25, 5000, 6000, 0},
        {"", 7, 6000, 150, 0, 6000, 0},
        {"", 2, 1000, 25, 0, 1000, 0},
    };
    EXPECT_EQ(player.Composer().Windows(), expected);
    // A clip shorter than a second keeps only its whole-clip effects.
    player.SetEffects(effects, 800);
    EXPECT_EQ(player.Composer().Windows(), (std::vector<EffectWindow>{{"", 7, 800, 20, 0, 800, 0}}));
}

TEST_F(PlayerComposeTest, EffectIsAppliedWithItsFrameCounter)
{
    OpenNumbered();
    CVideoEffectAttribute effects;
    effects.Add("Fade Out,To Black", 1);
    effects.Add("Mirror,Horizontal", 11);
    player.SetEffects(effects, 2000);
    CxImage frame;
    for (int n = 25; n <= 27; ++n) {
        ClearWindow();
        ASSERT_EQ(player.DecodeTo(n * 40), 1);
        frame = DecodedFrame(Media().numbered(), n);
        const int counter = n - 24;  // frames shown inside the last second
        ApplyVideoEffect(frame, 1, counter, 25);
        ApplyVideoEffect(frame, 11, n + 1, 50);
        EXPECT_EQ(surface.Snapshot(), Expected(frame)) << "frame " << n;
    }
}

TEST_F(PlayerComposeTest, InsetIsPastedInTheCentreOfTheFrame)
{
    OpenNumbered();
    player.SetInset(Media().red(), RECT{});
    ASSERT_EQ(player.DecodeTo(80), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 2)));  // not enabled yet

    player.EnableInset();
    ASSERT_EQ(player.DecodeTo(120), 1);
    CxImage frame = DecodedFrame(Media().numbered(), 3);
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x)
            frame.SetPixelColor(x, y, RGB(255, 0, 0));
    EXPECT_EQ(surface.Snapshot(), Expected(frame));

    player.DisableInset();
    ASSERT_EQ(player.DecodeTo(160), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 4)));
}

TEST_F(PlayerComposeTest, AnInsetPictureOfAnotherShapeKeepsItsProportions)
{
    // 64 x 16 into the 32 x 24 inset: 32 x 8 across its middle, black bars
    // above and below inside the inset, as the movie pastes it.
    const std::string wide = testenv::TempDir() + "/wide-inset.png";
    QImage picture(64, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(wide)));
    OpenNumbered();
    player.SetInset(wide, RECT{});
    player.EnableInset();
    ASSERT_EQ(player.DecodeTo(120), 1);
    CxImage frame = DecodedFrame(Media().numbered(), 3);
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x)
            frame.SetPixelColor(x, y, y >= 20 && y < 28 ? RGB(0, 255, 0) : RGB(0, 0, 0));
    EXPECT_EQ(surface.Snapshot(), Expected(frame));
}

TEST_F(PlayerComposeTest, OverlayTitleIsDrawnWhileItsClipLasts)
{
    OpenNumbered(2000);  // the clip starts at 2 s on the timeline
    auto title = std::make_unique<CSubtitleEffectPlay>();
    TitleOpenArgs args;
    args.frameRect = kFrameRect;
    args.pictureRect = kDisplayRect;
    args.clipStart = 2200;
    args.lengthMs = 1000;
    args.kind = 1;
    args.animation = 1;
    args.secondText = u"Hi";
    args.font.lfHeight = -20;
    args.textColour = RGB(255, 255, 0);
    args.placementMode = kTitleOverClip;
    title->Open(args);
    player.SetOverlayTitle(title.get());
    const TitleLook look = title->Look();
    title.reset();  // the player drew from its own copy

    ASSERT_EQ(player.DecodeTo(120), 1);  // 2120: before the title
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 3)));

    ASSERT_EQ(player.DecodeTo(600), 1);  // 2600: 400 ms into the title
    QImage expected = Expected(DecodedFrame(Media().numbered(), 15));
    {
        CDC dc(expected);
        CRgn area;
        area.CreateRectRgn(0, 0, 100, 80);
        dc.SelectClipRgn(&area);
        DrawSubtitleEffect(dc, u"Hi", kFrameRect, kDisplayRect, 1, 1, 400 / 80, 1000 / 80, look);
    }
    EXPECT_NE(expected, Expected(DecodedFrame(Media().numbered(), 15)));  // the title shows
    EXPECT_EQ(surface.Snapshot(), expected);

    // A new clip in the player clears its overlay title.
    OpenNumbered(2000);
    ASSERT_EQ(player.DecodeTo(600), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 15)));
}

TEST_F(PlayerComposeTest, TheInsetVideoDrawsTheOverlayTitleOverItself)
{
    // The picture-in-picture player draws plainly into the inset rectangle;
    // the overlay title, laid out on the whole video area, covers it there.
    const RECT inset{26, 32, 58, 56};
    player.SetFrameRect({});
    player.SetDisplayRect(inset);
    OpenNumbered(2000);
    auto title = std::make_unique<CSubtitleEffectPlay>();
    TitleOpenArgs args;
    args.frameRect = kFrameRect;
    args.pictureRect = kDisplayRect;
    args.clipStart = 2000;
    args.lengthMs = 1000;
    args.kind = 1;
    args.secondText = u"HHH";
    args.font.lfHeight = -30;
    args.textColour = RGB(255, 255, 0);
    args.placementMode = kTitleOverClip;
    title->Open(args);
    player.SetOverlayTitle(title.get());
    const TitleLook look = title->Look();
    title.reset();

    ASSERT_EQ(player.DecodeTo(400), 1);  // 2400: 400 ms into the title
    QImage plain = WindowPicture();
    {
        CDC dc(plain);
        const CxImage frame = DecodedFrame(Media().numbered(), 10);
        dc.DrawDib(inset, HeaderOf(frame), frame.GetBits());
    }
    QImage expected = plain;
    {
        CDC dc(expected);
        CRgn area;
        area.CreateRectRgn(inset.left, inset.top, inset.right, inset.bottom);
        dc.SelectClipRgn(&area);
        DrawSubtitleEffect(dc, u"HHH", kFrameRect, kDisplayRect, 1, 0, 400 / 80, 1000 / 80, look);
    }
    EXPECT_NE(expected, plain) << "the title crosses the inset";
    EXPECT_EQ(surface.Snapshot(), expected);

    ASSERT_EQ(player.DecodeTo(1200), 1);  // 3200: the title is over
    {
        CDC dc(plain);
        const CxImage frame = DecodedFrame(Media().numbered(), 30);
        dc.DrawDib(inset, HeaderOf(frame), frame.GetBits());
    }
    EXPECT_EQ(surface.Snapshot(), plain);
}

TEST_F(PlayerComposeTest, ExclusionRectangleIsLeftAlone)
{
    OpenNumbered();
    const RECT pip{20, 30, 50, 60};
    player.SetExclusionRect(pip);
    ASSERT_EQ(player.DecodeTo(200), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 5), &pip));
    EXPECT_EQ(surface.Snapshot().pixelColor(30, 40), ToQColor(kWindow));
}

TEST_F(PlayerComposeTest, FlipTurnsTheFrameOver)
{
    OpenNumbered();
    player.SetFlipVertical(true);
    ASSERT_EQ(player.DecodeTo(200), 1);
    CxImage frame = DecodedFrame(Media().numbered(), 5);
    frame.Flip();
    EXPECT_EQ(surface.Snapshot(), Expected(frame));
}

// The clip after a junction starts with the transition from picture A, the
// clip before, to its own live frames.
class PlayerTransitionTest : public PlayerComposeTest {
protected:
    void SetUp() override
    {
        before = std::make_unique<CImageMediaPart>();
        before->SetStrings(Media().blue(), Media().blue(), MediaKind::Picture);
        pass = static_cast<CVideoPassMediaPart*>(timeline.AddTransition(8));  // 1000 ms at zoom 1
        ASSERT_NE(pass, nullptr);
        ASSERT_EQ(pass->StartMs(), 1000);
        pass->SetTransition(59, "Reveal,Right");
        pass->SetClipBefore(before.get());
    }
    // What the window shows after step k drawn over `window`.
    QImage PassStep(QImage window, const CxImage& frame, const std::string& pictureA, int k, COLORREF colour = 0,
                    bool titleBefore = false)
    {
        CDC dc(window);
        CRgn area;
        area.CreateRectRgn(0, 0, 100, 80);
        dc.SelectClipRgn(&area);
        if (titleBefore)
            DrawPassOverColour(dc, HeaderOf(frame), frame.GetBits(), kFrameRect, kDisplayRect, colour, 59, 25, k);
        else
            DrawPassOverPicture(dc, HeaderOf(frame), frame.GetBits(), kFrameRect, kDisplayRect, pictureA, 59, 25,
                                k);
        return window;
    }

    CTimeLineZone timeline;
    std::unique_ptr<CImageMediaPart> before;
    CVideoPassMediaPart* pass = nullptr;
};

TEST_F(PlayerTransitionTest, FromAPictureStepsThroughTheSecond)
{
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    QImage window = WindowPicture();
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(player.DecodeTo(n * 40), 1);
        window = PassStep(window, DecodedFrame(Media().numbered(), n), Media().blue(), n);
        EXPECT_EQ(surface.Snapshot(), window) << "step " << n;
    }
    EXPECT_EQ(player.Composer().PassCounter(), 3);
    // 26 frames lie within the second (0 to 1000 ms, both ends): the last
    // stays at the final step, B whole, rather than wrapping round.
    for (int n = 3; n <= 25; ++n) {
        ASSERT_EQ(player.DecodeTo(n * 40), 1);
        window = PassStep(window, DecodedFrame(Media().numbered(), n), Media().blue(), std::min(n, 24));
    }
    EXPECT_EQ(surface.Snapshot(), window);
    EXPECT_EQ(player.Composer().PassCounter(), 26);
    // After the second the frame is drawn as usual.
    ClearWindow();
    ASSERT_EQ(player.DecodeTo(1040), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 26)));
}

TEST_F(PlayerTransitionTest, FromATitleStartsFromItsBackgroundColour)
{
    auto title = std::make_unique<CSubTitleMediaPart>();
    TitleAttributes attributes;
    attributes.backgroundColour = static_cast<std::int32_t>(RGB(200, 40, 90));
    title->SetTitle(0, attributes);
    title->SetStrings("", "", MediaKind::Title);
    pass->SetClipBefore(title.get());
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    before.reset();
    title.reset();  // the player copied what it needs
    ASSERT_EQ(player.DecodeTo(40), 1);
    // The frame 40 ms into the transition is its step 1, the first shown or not.
    QImage window = PassStep(WindowPicture(), DecodedFrame(Media().numbered(), 1), "", 1, RGB(200, 40, 90), true);
    EXPECT_EQ(surface.Snapshot(), window);
}

// Shown one frame in two (as the 80 ms ticks of the stepped mode show them),
// the transition still runs its whole second: each frame is drawn at its own
// place in it, as the movie draws it.
TEST_F(PlayerTransitionTest, FramesNotShownDoNotSlowTheTransitionDown)
{
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    QImage window = WindowPicture();
    for (int n = 0; n <= 25; n += 2) {
        ASSERT_EQ(player.DecodeTo(n * 40), 1);
        window = PassStep(window, DecodedFrame(Media().numbered(), n), Media().blue(), std::min(n, 24));
        EXPECT_EQ(surface.Snapshot(), window) << "frame " << n;
    }
}

TEST_F(PlayerTransitionTest, PicturesAndFramesOfAnotherShapeKeepTheirProportionsThroughIt)
{
    // A: a 4:1 picture, letterboxed in the 4:3 video area; B: the 4:3 frame
    // pillarboxed in a wider area. Neither is stretched while the
    // transition runs, as neither is before or after it.
    const std::string wide = testenv::TempDir() + "/wide-before.png";
    QImage picture(64, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(wide)));
    before->SetStrings(wide, wide, MediaKind::Picture);
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    ASSERT_EQ(player.DecodeTo(0), 1);  // Reveal,Right step 0: A shows on the right
    const QImage first = surface.Snapshot();
    EXPECT_EQ(first.pixelColor(70, 21), QColor(0, 0, 0)) << "A's bar above it";
    EXPECT_EQ(first.pixelColor(70, 44), QColor(0, 255, 0));

    const RECT wideArea{10, 20, 90, 68};  // 80 x 48: the frame fills 64 x 48 in its middle
    player.SetDisplayRect(wideArea);
    for (int n = 1; n <= 25; ++n)
        ASSERT_EQ(player.DecodeTo(n * 40), 1);
    const QImage last = surface.Snapshot();  // B whole: frame 25, bit 0 lit at its left
    EXPECT_EQ(last.pixelColor(12, 40), QColor(0, 0, 0)) << "B's bar on the left";
    EXPECT_EQ(last.pixelColor(20, 40), QColor(255, 255, 255));
}

TEST_F(PlayerTransitionTest, AnUnlinkedTransitionLeavesTheFramesAlone)
{
    pass->SetClipBefore(nullptr);
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    ASSERT_EQ(player.DecodeTo(80), 1);
    EXPECT_EQ(surface.Snapshot(), Expected(DecodedFrame(Media().numbered(), 2)));
    EXPECT_EQ(player.Composer().PassCounter(), 0);
}

TEST_F(PlayerTransitionTest, AVideoBeforeGivesItsLastFrameSnapshot)
{
    // The clip before is played to its end: its last half second leaves its
    // last frame in "videothumb", whole (written aside, then renamed).
    OpenNumbered(0, Media().shortClip());
    player.SetEffects(CVideoEffectAttribute(), 1000);
    for (std::int64_t ms = 0; ms <= 960; ms += 40)
        ASSERT_EQ(player.DecodeTo(ms), 1);
    player.Composer().FlushSnapshots();
    const std::string thumb = CFrameComposer::VideoThumbPath(Media().shortClip());
    EXPECT_EQ(thumb, testenv::TempDir() + "/writable/videothumb/short.mp4.bmp");
    CxImage written;
    ASSERT_TRUE(written.Load(thumb, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(written, DecodedFrame(Media().shortClip(), 24));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(thumb).parent_path()))
        EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();

    auto video = std::make_unique<CImageMediaPart>();
    video->SetStrings(Media().shortClip(), Media().shortClip(), MediaKind::Video);
    pass->SetClipBefore(video.get());
    ClearWindow();
    OpenNumbered(1000);
    player.SetTransitions(timeline.Track(TrackType::Transition));
    ASSERT_EQ(player.DecodeTo(0), 1);
    EXPECT_EQ(surface.Snapshot(), PassStep(WindowPicture(), DecodedFrame(Media().numbered(), 0), thumb, 0));
}

TEST_F(PlayerTransitionTest, TheLastFrameSnapshotHasTheEffectsButNotTheInset)
{
    // Production starts the transition from the frame as the effects left it,
    // before the inset pictures are pasted: the preview keeps the same picture.
    OpenNumbered(0, Media().shortClip());
    CVideoEffectAttribute effects;
    effects.Add("Sepia Tone", 27);
    player.SetEffects(effects, 1000);
    player.SetInset(Media().red(), RECT{});
    player.EnableInset();
    for (std::int64_t ms = 0; ms <= 960; ms += 40)
        ASSERT_EQ(player.DecodeTo(ms), 1);
    player.Composer().FlushSnapshots();
    CxImage written;
    ASSERT_TRUE(written.Load(CFrameComposer::VideoThumbPath(Media().shortClip()), CXIMAGE_FORMAT_BMP));
    CxImage expected = DecodedFrame(Media().shortClip(), 24);
    ApplyVideoEffect(expected, 27, 24, 25);
    EXPECT_EQ(written, expected);
    EXPECT_NE(written, DecodedFrame(Media().shortClip(), 24));
}

}  // namespace
