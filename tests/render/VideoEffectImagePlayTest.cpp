/*
 * Tests CVideoEffectImagePlay against a FakePlayerHost that records posted messages, counts drawn
 * frames and returns pixels with At. SolidPicture writes one-colour picture files, Open loads one
 * with its rectangles, effect list, duration and start time, and each Tick adds 80 ms to Elapsed
 * and draws a frame until Elapsed passes the duration. The tests cover the fade of the last
 * second, static effects applied at load, letterboxing, play, pause and step states, transitions
 * read through a pointer to the caller's vector, and insets, exclusion and overlays.
 */
#include "render/VideoEffectImagePlay.h"
#include "tests/render/FakePlayerHost.h"
#include "tests/render/TestPictures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The host's window starts in this colour, so any pixel still equal to it was not drawn.
constexpr COLORREF kWindow = RGB(1, 2, 3);
constexpr COLORREF kPicture = RGB(100, 150, 200);
const RECT kFrame{0, 0, 320, 240};

struct FakeHost : FakePlayerHost {
    FakeHost() : FakePlayerHost(kWindow) {}
};
using Message = PostedMessage;

// Each picture gets its own temporary subdirectory. Names without a .bmp or .gif ending are saved
// as PNG data, so "f" and "g.dll" hold valid PNGs and only their names can keep them from loading.
std::string SolidPicture(const std::string& name, COLORREF colour, int w = 32, int h = 24)
{
    const std::string path = testenv::MakeTempSubdir("player-" + name) + "/" + name;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(colour));
    const char* format = name.ends_with(".bmp") ? "BMP" : name.ends_with(".gif") ? "GIF" : "PNG";
    image.save(QString::fromStdString(path), format);
    return path;
}

// The fade can lower a channel below 0, for example 100 - 273, so expected colours are clamped to
// the byte range.
int Clamp(int v)
{
    return std::clamp(v, 0, 255);
}

TEST(VideoEffectImagePlay, ThreeSecondClipFadesOutToBlackFrameByFrame)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    player.Open(&host, SolidPicture("clip.png", kPicture), kFrame, kFrame, {1}, 3000, 0);
    ASSERT_EQ(player.Windows().size(), 1u);
    // Clearing here makes the next comparison cover only what Play posts.
    host.messages.clear();
    player.Play();
    EXPECT_EQ(host.messages, (std::vector<Message>{{0x506, 5, 80}}));
    EXPECT_TRUE(player.IsPlaying());

    // The loop runs 37 ticks, from 80 ms to 2960 ms; the tick at 3040 ms is the one that stops.
    for (int elapsed = 80; elapsed <= 2960; elapsed += 80) {
        player.Tick();
        ASSERT_EQ(player.Elapsed(), elapsed);
        // The fade counter stays 0 before the last second of the 3000 ms clip and then rises by
        // one each tick. At 2000 ms it is 0 / 80 + 1 = 1, and at 2960 ms it is 960 / 80 + 1 = 13.
        const int counter = elapsed < 2000 ? 0 : (elapsed - 2000) / 80 + 1;
        ASSERT_EQ(player.Windows()[0].counter, counter) << elapsed;
        // Each fade step darkens every channel by 21. At 13 steps the drop is 273, which turns
        // even the blue channel of 200 black.
        const int drop = -21 * counter;
        const COLORREF want = RGB(Clamp(100 + drop), Clamp(150 + drop), Clamp(200 + drop));
        ASSERT_EQ(host.At(160, 120), want) << "elapsed " << elapsed;
        ASSERT_EQ(host.At(0, 0), want) << "elapsed " << elapsed;
    }
    EXPECT_EQ(player.Windows()[0].counter, 13);
    EXPECT_EQ(host.At(10, 10), RGB(0, 0, 0)) << "-273 is all black";
    // Exactly one frame is drawn per tick.
    EXPECT_EQ(host.frames, 37);

    host.messages.clear();
    player.Tick();  // 3040 > 3000
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Stopped);
    EXPECT_EQ(host.messages, (std::vector<Message>{{0x507, 5, 0}}));
    // The tick that stops the player draws no frame.
    EXPECT_EQ(host.frames, 37);
    EXPECT_FALSE(player.Picture().IsValid()) << "stopping releases the picture";
}

TEST(VideoEffectImagePlay, ClipShorterThanASecondGetsNoFade)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    // With a 900 ms clip, the effect list yields neither a fade window nor static effects.
    player.Open(&host, SolidPicture("short.png", kPicture), kFrame, kFrame, {1, 0, 2, 3, 5, 6}, 900, 0);
    EXPECT_TRUE(player.Windows().empty());
    EXPECT_TRUE(player.StaticEffects().empty());
    player.Play();
    for (int i = 0; i < 11; ++i) {
        player.Tick();
        ASSERT_EQ(host.At(160, 120), kPicture) << player.Elapsed();
    }
    // Eleven ticks reach 880 ms, still inside 900 ms; the twelfth reaches 960 ms and stops.
    EXPECT_EQ(player.Elapsed(), 880);
    player.Tick();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Stopped);
}

TEST(VideoEffectImagePlay, GifPictureLoadsNothingButKeepsTheTiming)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    // A 400 ms clip draws five frames (80 to 400 ms) even without a picture, and the sixth tick,
    // at 480 ms, stops.
    player.Open(&host, SolidPicture("still.gif", kPicture), kFrame, kFrame, {}, 400, 0);
    EXPECT_FALSE(player.Picture().IsValid());
    player.Play();
    for (int i = 0; i < 5; ++i)
        player.Tick();
    EXPECT_EQ(host.frames, 5);
    EXPECT_EQ(host.At(160, 120), kWindow) << "an empty frame keeps the window's pixels";
    player.Tick();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Stopped);
}

TEST(VideoEffectImagePlay, ExtensionDecidesWhetherAPictureLoads)
{
    // "d.jpeg.png" loads because only the last extension counts, and "b.PNG" loads because case is
    // ignored.
    struct Case { std::string name; bool loads; } cases[] = {
        {"a.png", true}, {"b.PNG", true}, {"c.bmp", true}, {"d.jpeg.png", true}, {"e.gif", false}, {"f", false},
        {"g.dll", false},
    };
    for (const auto& c : cases) {
        const std::string path = SolidPicture(c.name, kPicture);
        FakeHost host;
        CVideoEffectImagePlay player;
        player.Open(&host, path, kFrame, kFrame, {}, 1000, 0);
        EXPECT_EQ(player.Picture().IsValid(), c.loads) << c.name;
    }
    EXPECT_EQ(PictureFormatFromExtension("x.JpG"), CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(PictureFormatFromExtension("x.jpeg"), CXIMAGE_FORMAT_JPG);
    // A dot in a directory name is not taken as the file's extension.
    EXPECT_EQ(PictureFormatFromExtension("dir.png/x"), CXIMAGE_FORMAT_UNKNOWN);
}

TEST(VideoEffectImagePlay, StaticEffectsApplyOnceAtLoadAndPictureFillsARectangleOfItsShape)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    const RECT picture{40, 20, 280, 220};
    player.Open(&host, SolidPicture("static.png", RGB(10, 20, 30), 36, 30), kFrame, picture, {16, 16, 4, 8}, 2000,
                0);
    // From {16, 16, 4, 8}, only the two 16s are kept as static effects, with the duplicate kept.
    EXPECT_EQ(player.StaticEffects(), (std::vector<int>{16, 16}));
    // The effects have already changed the stored picture at load, raising each channel of (10,
    // 20, 30) by 100.
    EXPECT_EQ(player.Picture().GetPixelColor(0, 0), RGB(110, 120, 130));
    player.Tick();
    player.Tick();
    EXPECT_EQ(host.At(40, 20), RGB(110, 120, 130)) << "the stored picture is never changed again";
    // The picture fills the rectangle exactly; right and bottom are exclusive, as the checks at 39
    // and 280 show.
    EXPECT_EQ(host.At(279, 219), RGB(110, 120, 130));
    EXPECT_EQ(host.At(39, 20), kWindow);
    EXPECT_EQ(host.At(280, 219), kWindow);
}

TEST(VideoEffectImagePlay, APictureOfAnotherShapeIsFittedWithBlackBars)
{
    struct Case {
        const char* name;
        int width, height;
        RECT lit;  // where the picture lands inside the 240 x 180 rectangle at (40, 20)
    };
    // The rectangle is 240 x 180. A 64 x 18 picture scales to 240 x 68, which is centred 56 rows
    // down, at 76. An 18 x 32 picture scales to 101 x 180, which is centred 69 columns in, at 109.
    const Case cases[] = {
        {"wide photo: bars above and below", 64, 18, {40, 76, 280, 144}},
        {"portrait: bars on the sides", 18, 32, {109, 20, 210, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        CVideoEffectImagePlay player;
        const RECT picture{40, 20, 280, 200};
        player.Open(&host, SolidPicture("fit.png", RGB(200, 100, 50), c.width, c.height), kFrame, picture, {}, 2000,
                    0);
        player.Tick();
        EXPECT_EQ(host.At(c.lit.left, c.lit.top), RGB(200, 100, 50));
        EXPECT_EQ(host.At(c.lit.right - 1, c.lit.bottom - 1), RGB(200, 100, 50));
        // The bars are black, inside the picture's rectangle only.
        if (c.lit.top > picture.top) {
            EXPECT_EQ(host.At(c.lit.left, c.lit.top - 1), RGB(0, 0, 0));
            EXPECT_EQ(host.At(c.lit.left, c.lit.bottom), RGB(0, 0, 0));
        } else {
            EXPECT_EQ(host.At(c.lit.left - 1, c.lit.top), RGB(0, 0, 0));
            EXPECT_EQ(host.At(c.lit.right, c.lit.top), RGB(0, 0, 0));
        }
        EXPECT_EQ(host.At(39, 20), kWindow);
    }
}

TEST(VideoEffectImagePlay, StatesAndSteps)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    const std::string path = SolidPicture("steps.png", kPicture);
    player.Open(&host, path, kFrame, kFrame, {}, 1000, 0);
    EXPECT_TRUE(host.messages.empty()) << "Open stops before it knows its host";
    player.Open(&host, path, kFrame, kFrame, {}, 1000, 0);
    EXPECT_EQ(host.messages, (std::vector<Message>{{0x507, 5, 0}})) << "a second Open stops the ticks first";
    host.messages.clear();
    player.Play();
    player.Play();
    EXPECT_EQ(host.messages.size(), 1u) << "only a stopped or paused player asks for ticks";
    // Stepping pauses the player, advances Elapsed by one 80 ms tick and posts the same message as
    // stopping.
    player.StepForward();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Paused);
    EXPECT_EQ(player.Elapsed(), 80);
    EXPECT_EQ(host.messages.back(), (Message{0x507, 5, 0}));
    player.StepForward();
    EXPECT_EQ(player.Elapsed(), 160);
    const int frames = host.frames;
    // Stepping back draws one frame at the earlier time.
    player.StepBack();
    EXPECT_EQ(player.Elapsed(), 80);
    EXPECT_EQ(host.frames, frames + 1);
    player.StepBack();
    player.StepBack();
    EXPECT_EQ(player.Elapsed(), -80) << "elapsed may stay negative until the next tick";
    EXPECT_EQ(host.frames, frames + 2) << "nothing drawn below zero";
    // From 960 ms, one tick reaches 1040 ms, which is past the 1000 ms duration, so the player
    // stops.
    player.SetElapsed(960);
    player.Play();
    EXPECT_EQ(host.messages.back(), (Message{0x506, 5, 80}));
    player.Tick();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Stopped);
}

TEST(VideoEffectImagePlay, TransitionDrawsInsteadOfThePictureAndCounts)
{
    FakeHost host;
    CVideoEffectImagePlay player;
    const std::string before = SolidPicture("before.png", RGB(255, 0, 0));
    std::vector<PassOnTimeline> passes{
        {0, 59, 3, "audio.wav", {}, 0},  // matched first: an audio clip before counts but draws nothing
        {500, 58, 1, before, {}, 0},
    };
    // The last argument is a start time added to Elapsed, so the first tick is at 2000 + 80 = 2080
    // ms.
    player.Open(&host, SolidPicture("after.png", kPicture), kFrame, kFrame, {}, 5000, 2000);
    // The player keeps a pointer to the vector, so each later assignment to passes takes effect at
    // the next Tick without another SetTransitions call.
    player.SetTransitions(&passes);
    player.Tick();  // now = 2080: no transition matches
    EXPECT_EQ(host.At(5, 5), kPicture);

    // The step follows the time in the transition's second: 83 ms in is step
    // 0 of 12, the next tick (163 ms in) step 1.
    passes = {{1997, 58, 1, before, {}, 0}};
    // Elapsed is reset so that the next tick is again at 2080 ms, now inside the pass that starts
    // at 1997.
    player.SetElapsed(0);
    player.Tick();  // now = 2080, within 1997..2997: Reveal,Down step 0 of 12 toward the red picture
    EXPECT_EQ(player.PassCounter(), 1);
    EXPECT_EQ(host.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(host.At(5, 25), kPicture) << "the window keeps what it showed";
    // At 2160 ms, 163 ms into the transition, step 1 reaches row 25 as well.
    player.Tick();
    EXPECT_EQ(player.PassCounter(), 2);
    EXPECT_EQ(host.At(5, 25), RGB(255, 0, 0));

    passes = {{1997, 58, 0, "", {}, 0}};  // no clip before: the transition still holds the frame
    player.Tick();
    EXPECT_EQ(player.PassCounter(), 2);
    // A pass with no clip before it still holds the frame but does not advance the counter.
    EXPECT_EQ(host.At(5, 100), kPicture);
    passes = {{1997, 58, 3, "x.wav", {}, 0}};
    player.Tick();
    EXPECT_EQ(player.PassCounter(), 3);
}

TEST(VideoEffectImagePlay, ExclusionInsetAndOverlay)
{
    class Overlay : public CVideoEffectImagePlay {
    public:
        // Records each time the overlay is asked to draw and paints a marker at the top right, so
        // the test can see that it is drawn and when.
        void DrawOverlayAt(CDC& dc, std::int64_t t) override
        {
            times.push_back(t);
            dc.FillSolidRect({300, 0, 320, 10}, RGB(7, 7, 7));
        }
        std::vector<std::int64_t> times;
    };
    FakeHost host;
    Overlay overlay;
    CVideoEffectImagePlay player;
    // With a start time of 1000, the first tick falls at 1080 ms, the time the overlay records.
    player.Open(&host, SolidPicture("base.png", kPicture), kFrame, kFrame, {}, 5000, 1000);
    player.SetExclusionRect({0, 0, 100, 50});
    player.SetInset({200, 150, 300, 220}, SolidPicture("inset.png", RGB(0, 255, 0)));
    player.SetOverlayTitle(&overlay);
    player.Tick();
    EXPECT_EQ(host.At(50, 25), kWindow) << "excluded";
    EXPECT_EQ(host.At(150, 25), kPicture);
    EXPECT_EQ(host.At(250, 200), RGB(0, 255, 0));
    EXPECT_EQ(host.At(310, 5), RGB(7, 7, 7));
    EXPECT_EQ(overlay.times, (std::vector<std::int64_t>{1080}));

    // An inset as wide as the frame, or a missing file, is not drawn.
    player.SetExclusionRect({});
    player.SetInset({0, 0, 320, 240}, SolidPicture("inset2.png", RGB(0, 0, 255)));
    player.Tick();
    EXPECT_EQ(host.At(250, 200), kPicture);
    player.SetInset({10, 10, 20, 20}, testenv::TempDir() + "/none.png");
    player.Tick();
    EXPECT_EQ(host.At(15, 15), kPicture);
}

// A picture of another shape than its rectangle keeps its proportions with
// black bars, as in the movie, wherever the picture player draws it: the
// inset picture, and the picture a transition leads into.
TEST(VideoEffectImagePlay, InsetAndTransitionPicturesOfAnotherShapeGetBlackBars)
{
    const COLORREF green = RGB(0, 255, 0);
    const std::string wide = SolidPicture("wide.png", green, 64, 18);

    FakeHost host;
    CVideoEffectImagePlay player;
    player.Open(&host, SolidPicture("base.png", kPicture), kFrame, kFrame, {}, 5000, 1000);
    // The 64 x 18 picture scales to 100 x 28 and is centred 21 rows down, at rows 171 to 198; rows
    // 155 and 215 fall in the bars.
    player.SetInset({200, 150, 300, 220}, wide);  // 100 x 70: the picture fills 100 x 28 of it
    player.Tick();
    EXPECT_EQ(host.At(250, 155), RGB(0, 0, 0));
    EXPECT_EQ(host.At(250, 185), green);
    EXPECT_EQ(host.At(250, 215), RGB(0, 0, 0));
    EXPECT_EQ(host.At(199, 185), kPicture);

    // Twelve frames into the transition its last step shows B whole.
    std::vector<PassOnTimeline> passes{{1000, 58, 1, wide, {}, 0}};
    // An empty rectangle and path remove the inset, so only the transition draws.
    player.SetInset({}, "");
    player.SetTransitions(&passes);
    // With the start time of 1000, twelve ticks run from 1080 to 1960 ms, all inside the pass that
    // starts at 1000.
    player.SetElapsed(0);
    for (int i = 0; i < 12; ++i)
        player.Tick();
    EXPECT_EQ(player.PassCounter(), 12);
    EXPECT_EQ(host.At(160, 120), green);
    // In the 320 x 240 frame, the wide picture scales to about 68 rows centred on row 120, so rows
    // 40 and 200 lie in the bars.
    EXPECT_EQ(host.At(160, 40), RGB(0, 0, 0)) << "letterboxed, not stretched";
    EXPECT_EQ(host.At(160, 200), RGB(0, 0, 0));
}

TEST(VideoEffectImagePlay, WithoutAHostNothingIsPostedOrDrawn)
{
    CVideoEffectImagePlay player;
    // Without a host, the player still keeps time: Play and Tick advance Elapsed.
    player.Open(nullptr, SolidPicture("alone.png", kPicture), kFrame, kFrame, {1}, 2000, 0);
    player.Play();
    player.Tick();
    EXPECT_EQ(player.Elapsed(), 80);
}

}  // namespace
