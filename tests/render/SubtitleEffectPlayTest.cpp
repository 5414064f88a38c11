// The title player: its messages and timer ids, ticks and the start
// threshold, the title clip frame, the overlay drawing and production's
// raw-frame entry.
#include "render/SubtitleEffectPlay.h"

#include "tests/render/FakePlayerHost.h"
#include "tests/render/TitleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace titletest;

// kWindow is handed to FakePlayerHost, and TheExclusionRectangleKeepsTheWindow fills a reference
// image with it to stand for the window the player must leave alone.
constexpr COLORREF kWindow = RGB(1, 2, 3);
const RECT kFrame{0, 0, 320, 240};
// kPicture is 320 by 200, which is why OpenResetsAndStores expects a stored picture of that size.
const RECT kPicture{0, 20, 320, 220};

struct FakeHost : FakePlayerHost {
    FakeHost() : FakePlayerHost(kWindow) {}
};
using Message = PostedMessage;

// lengthMs 2880 at one frame per 80 ms gives the 36 frames that Expected passes as lengthMs / 80.
// clipStart 10000 is the timeline time of frame 0, and the overlay tests count from it.
TitleOpenArgs Args(FakeHost* host, int kind = 1, int animation = 0, int placement = 0)
{
    const TitleLook look = Look();
    TitleOpenArgs args;
    args.host = host;
    args.frameRect = kFrame;
    args.pictureRect = kPicture;
    args.lengthMs = 2880;
    args.clipStart = 10000;
    args.kind = kind;
    args.animation = animation;
    args.firstText = u"first";
    // Kind 3 gets a credit text whose items are each closed by "][". The other kinds get a first
    // and second part around one separator.
    args.secondText = kind == 3 ? u"Heading][Role][Name][" : u"A title][below";
    args.font = look.font;
    args.textColour = look.textColour;
    args.textBackColour = look.textBackColour;
    args.transparentText = look.transparentText;
    args.backgroundColour = RGB(20, 40, 200);
    args.alignment = look.alignment;
    args.placementMode = placement;
    return args;
}

// The frame the player should show: the window's pixels, the background in
// the picture rectangle (unless over a clip), the animation frame.
QImage Expected(const QImage& window, const TitleOpenArgs& args, int frameNo, bool background = true)
{
    // The copy keeps the caller's image as the starting point, so the same window can be reused
    // for several expected frames.
    QImage image = window.copy();
    CDC dc(image);
    if (background)
        dc.FillSolidRect(args.pictureRect, args.backgroundColour);
    TitleLook look{args.font, args.textColour, args.textBackColour, args.transparentText, args.backgroundColour,
                   args.alignment};
    DrawSubtitleEffect(dc, args.secondText, args.frameRect, args.pictureRect, args.kind, args.animation, frameNo,
                       args.lengthMs / 80, look);
    return image;
}

// Play posts 0x506 with the timer id and the 80 ms interval, and Pause posts 0x507. The third
// message, another 0x507, comes when the player leaves its scope. Only placement 3 uses timer 7;
// placements 0, 1 and 5 use 6.
TEST(SubtitleEffectPlay, TicksUseTheTitleTimerOrTheOverlayTimer)
{
    struct Case { int placement; int timer; } cases[] = {{0, 6}, {1, 6}, {5, 6}, {3, 7}};
    for (const auto& c : cases) {
        FakeHost host;
        {
            CSubtitleEffectPlay player;
            player.Open(Args(&host, 1, 0, c.placement));
            // This drops whatever Open posted, so only Play, Pause and the destructor's messages
            // are compared.
            host.messages.clear();
            player.Play();
            player.Pause();
        }
        const std::vector<Message> expected{{0x506, c.timer, 80}, {0x507, c.timer, 0}, {0x507, c.timer, 0}};
        EXPECT_EQ(host.messages, expected) << "placement " << c.placement;
    }
}

// The second Open must clear the threshold and elapsed time set after the first, and store the new
// kind, animation and text. Its picture must be refilled at kPicture's size with the background
// colour.
TEST(SubtitleEffectPlay, OpenResetsAndStores)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    player.Open(Args(&host, 2, 5));
    player.SetStartThreshold(400);
    player.SetElapsed(800);
    player.Open(Args(&host, 3, 4));
    EXPECT_EQ(player.StartThreshold(), 0);
    EXPECT_EQ(player.Elapsed(), 0);
    EXPECT_EQ(player.PassCounter(), 0);
    EXPECT_EQ(player.Kind(), 3);
    EXPECT_EQ(player.Animation(), 4);
    EXPECT_EQ(player.SecondText(), u"Heading][Role][Name][");
    EXPECT_EQ(player.Picture().GetWidth(), 320);
    EXPECT_EQ(player.Picture().GetHeight(), 200);
    EXPECT_EQ(player.Picture().GetPixelColor(5, 5), RGB(20, 40, 200));
}

// Animation 21 changes every frame, so a tick that draws the wrong frame number fails at once. 36
// ticks reach 2880 ms, exactly the length.
TEST(SubtitleEffectPlay, EachTickDrawsTheNextFrameUntilTheEnd)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    const TitleOpenArgs args = Args(&host, 1, 21);  // "Mirror": every frame differs
    player.Open(args);
    player.Play();
    for (int frame = 1; frame <= 36; ++frame) {
        // Expected starts from the surface as it was before the tick, because each frame is drawn
        // over the previous one.
        const QImage before = host.surface.copy();
        player.Tick();
        ASSERT_EQ(host.surface, Expected(before, args, frame)) << "frame " << frame;
    }
    EXPECT_EQ(host.frames, 36);
    host.messages.clear();
    player.Tick();  // 2960 ms: past the end
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(host.frames, 36);
    EXPECT_EQ(host.messages, (std::vector<Message>{{0x507, 6, 0}}));
}

// Ticks one to four reach 80, 160, 240 and 320 ms, all below the 400 ms threshold. The fifth
// reaches 400 and draws, so the threshold itself already counts as started.
TEST(SubtitleEffectPlay, NothingIsDrawnBeforeTheStartThreshold)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    player.Open(Args(&host));
    player.SetStartThreshold(400);
    for (int i = 0; i < 4; ++i)
        player.Tick();
    EXPECT_EQ(host.frames, 0);
    player.Tick();  // elapsed 400
    EXPECT_EQ(host.frames, 1);
}

// With kTitleOverClip the picture rectangle is not filled, so Expected is built with background
// false over the generated picture.
TEST(SubtitleEffectPlay, OverAClipNoBackgroundIsDrawn)
{
    FakeHost host;
    host.surface = GeneratedPicture(320, 240);
    CSubtitleEffectPlay player;
    const TitleOpenArgs args = Args(&host, 2, 0, kTitleOverClip);
    player.Open(args);
    const QImage before = host.surface.copy();
    player.Tick();
    EXPECT_EQ(host.surface, Expected(before, args, 1, false));
}

// Columns 100 to 199 must keep the window colour, while the picture area left of them must be
// drawn.
TEST(SubtitleEffectPlay, TheExclusionRectangleKeepsTheWindow)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    player.Open(Args(&host, 1, 0));
    player.SetExclusionRect({100, 0, 200, 240});
    player.Tick();
    QImage window(320, 240, QImage::Format_RGB32);
    window.fill(ToQColor(kWindow));
    EXPECT_EQ(ChangedPixels(host.surface, window, {100, 0, 200, 240}), 0);
    EXPECT_GT(ChangedPixels(host.surface, window, {0, 20, 100, 220}), 0);
}

// The frame is (t - clipStart) / 80. 10079 gives 79 / 80 = 0, 11000 gives 1000 / 80 = 12, and
// 12880 gives the last frame, 36. Times before 10000 or after 12880 leave the image unchanged.
TEST(SubtitleEffectPlay, OverlayDrawsOnlyWithinTheClip)
{
    FakeHost host;
    CSubtitleEffectPlay title;
    const TitleOpenArgs args = Args(&host, 1, 21, kTitleOverClip);
    title.Open(args);
    const QImage base = GeneratedPicture(320, 240);
    struct Case { std::int64_t t; int frame; } cases[] = {
        {9999, -1}, {10000, 0}, {10079, 0}, {10080, 1}, {11000, 12}, {12880, 36}, {12881, -1},
    };
    for (const auto& c : cases) {
        QImage image = base.copy();
        {
            CDC dc(image);
            title.DrawOverlayAt(dc, c.t);
        }
        if (c.frame < 0)
            EXPECT_EQ(image, base) << "t " << c.t;
        else
            EXPECT_EQ(image, Expected(base, args, c.frame, false)) << "t " << c.t;
    }
}

// The overlay starts 800 ms earlier. At timeline 10080 it is therefore 880 ms in, frame 11, drawn
// after the clip's own frame 1.
TEST(SubtitleEffectPlay, AnOverlayTitleIsDrawnOverTheTitleClip)
{
    FakeHost host;
    CSubtitleEffectPlay clip, overlay;
    const TitleOpenArgs clipArgs = Args(&host, 1, 0);
    TitleOpenArgs overlayArgs = Args(&host, 1, 15, kTitleOverClip);
    overlayArgs.secondText = u"Overlay";
    overlayArgs.clipStart = 10000 - 800;
    clip.Open(clipArgs);
    overlay.Open(overlayArgs);
    clip.SetOverlayTitle(&overlay);
    const QImage before = host.surface.copy();
    clip.Tick();  // timeline 10080: the overlay's frame 11
    QImage expected = Expected(before, clipArgs, 1);
    {
        CDC dc(expected);
        overlay.DrawOverlayAt(dc, 10080);
    }
    EXPECT_EQ(host.surface, expected);
}

// A pass before clipStart matches while now is at most its start plus 250 ms. Passes with no clip
// or with a sound are skipped. PassCounter accumulates matches over ticks: 2 after the first tick,
// then 3.
TEST(SubtitleEffectPlay, ATransitionIntoTheTitleRunsOverItsFirstQuarterSecond)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    player.Open(Args(&host));
    const std::vector<PassOnTimeline> passes{
        {9900, 7, 2, "clip.mp4", {}, 0},   // matches while now <= 10150
        {9950, 8, 6, "title", {}, 0},      // matches while now <= 10200
        {9900, 9, 0, "", {}, 0},           // no clip before: ignored
        {9900, 10, 3, "sound.wav", {}, 0}, // a sound before: ignored
    };
    player.SetTransitions(&passes);
    player.Tick();  // now 10080: both
    EXPECT_EQ(player.PassCounter(), 2);
    // The transitions start from what the window showed; the background does
    // not cover them.
    EXPECT_NE(host.surface.pixel(2, 30), qRgb(20, 40, 200));
    player.Tick();  // now 10160: the second
    EXPECT_EQ(player.PassCounter(), 3);
    player.Tick();  // now 10240: none; the background is drawn again
    EXPECT_EQ(player.PassCounter(), 3);
    EXPECT_EQ(host.surface.pixel(2, 30), qRgb(20, 40, 200));
}

// The player's RenderOnFrame must equal a direct RenderTitleOnFrame call with the player's stored
// look and picture rectangle. The buffer is 64 × 48 × 3 bytes, all set to 7.
TEST(SubtitleEffectPlay, RenderOnFrameDrawsTheTitleOnARawFrame)
{
    FakeHost host;
    CSubtitleEffectPlay player;
    TitleOpenArgs args = Args(&host, 2, 1);
    args.pictureRect = {0, 0, 64, 48};
    player.Open(args);
    std::vector<std::uint8_t> frame(64 * 48 * 3, 7), direct = frame;
    player.RenderOnFrame(frame.data(), 64, 48, 18, 36, false);
    RenderTitleOnFrame(direct.data(), 64, 48, args.secondText, 2, 1, 18, 36, player.Look(), args.pictureRect,
                       false);
    EXPECT_EQ(frame, direct);
    // The bottom-left pixel (first bytes) has the background colour, B first.
    EXPECT_EQ(frame[0], 200);
    EXPECT_EQ(frame[1], 40);
    EXPECT_EQ(frame[2], 20);
}

}  // namespace
