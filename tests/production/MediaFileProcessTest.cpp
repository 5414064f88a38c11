#include "production/MediaFileProcess.h"

#include "platform/CxImage.h"
#include "production/TemporaryNames.h"
#include "render/VideoEffect.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

constexpr int kW = 32;
constexpr int kH = 16;

// A top-down B, G, R frame with a gradient, so effects and flips show.
std::vector<uint8_t> GradientFrame(int width = kW, int height = kH)
{
    std::vector<uint8_t> frame(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &frame[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(8 * x);
            p[1] = uint8_t(16 * y);
            p[2] = uint8_t(100 + x + y);
        }
    return frame;
}

// What the effect renderer makes of the frame (upright picture).
std::vector<uint8_t> Expected(const std::vector<uint8_t>& frame, int effect, int step, int steps)
{
    CxImage picture;
    EXPECT_TRUE(picture.CreateFromArray(frame.data(), kW, kH, kW * 3, true));
    ApplyVideoEffect(picture, effect, step, steps);
    std::vector<uint8_t> out(frame.size());
    picture.CopyToArray(out.data(), kW * 3, true);
    return out;
}

std::vector<uint8_t> RunHandler(CMediaFileProcess::Handler handler, CMediaFileProcess& process,
                                const TrackItems& items, int64_t n, int fps, std::vector<uint8_t> frame)
{
    CMediaFileProcess::FramePass pass{&process, &items};
    unsigned char* data = frame.data();
    handler(data, kW, kH, n, fps, &pass);
    return frame;
}

class WholeClipEffect : public ::testing::TestWithParam<int> {};

TEST_P(WholeClipEffect, RunsItsStepsAcrossTheClip)
{
    // 4 s at 25 fps: frames 0 to 100, 100 of them.
    const int effect = GetParam();
    auto clip = MakeClip(MediaKind::Video, "/v/a.avi", 0, 4000);
    clip->AddEffect("whole clip", effect);
    const TrackItems items{clip.get()};
    CMediaFileProcess process;
    const auto frame = GradientFrame();
    for (int64_t n : {1, 50, 99, 100}) {
        EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, n, 25, frame),
                  Expected(frame, effect, int(n), 100))
            << "frame " << n;
    }
    // After the clip the frame is left alone.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 101, 25, frame), frame);
}

INSTANTIATE_TEST_SUITE_P(EffectsOverTheWholeClip, WholeClipEffect, ::testing::Values(12, 13, 14, 18, 21));

TEST(EffectsFrameHandler, FadesRunInTheFirstAndLastSecond)
{
    // 4 s at 25 fps: s = 0, e = 100.
    auto clip = MakeClip(MediaKind::Picture, "/p/a.png", 0, 4000);
    clip->AddEffect("Fade In,From Black", 3);
    clip->AddEffect("Fade Out,To White", 0);
    const TrackItems items{clip.get()};
    CMediaFileProcess process;
    const auto frame = GradientFrame();
    // Frame 10: the fade in at step 10 of 25.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 10, 25, frame),
              Expected(frame, 3, 10, 25));
    // Frame 50: neither.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 50, 25, frame), frame);
    // Frame 80: the fade out at step 80 + 25 - 100 = 5; the last frame (100) gets none.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 80, 25, frame),
              Expected(frame, 0, 5, 25));
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 100, 25, frame), frame);
}

TEST(EffectsFrameHandler, EffectsFourAndEightAreNeverApplied)
{
    auto clip = MakeClip(MediaKind::Video, "/v/a.avi", 0, 4000);
    clip->AddEffect("four", 4);
    clip->AddEffect("eight", 8);
    const TrackItems items{clip.get()};
    CMediaFileProcess process;
    const auto frame = GradientFrame();
    for (int64_t n : {1, 50, 100})
        EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, n, 25, frame), frame);
    // Such a clip gives the pass nothing to draw: it is not run at all.
    EXPECT_FALSE(CMediaFileProcess::HasEffectsToDraw(items));
    clip->AddEffect("Grayscale", 7);
    EXPECT_TRUE(CMediaFileProcess::HasEffectsToDraw(items));
}

TEST(EffectsFrameHandler, OtherEffectsApplyToEveryFrameOfTheItemWithStepZero)
{
    auto clip = MakeClip(MediaKind::Title, "", 1000, 2000);
    clip->AddEffect("Grayscale", 7);
    const TrackItems items{clip.get()};
    CMediaFileProcess process;
    const auto frame = GradientFrame();
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 24, 25, frame), frame);
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 25, 25, frame),
              Expected(frame, 7, 0, 0));
    EXPECT_EQ(RunHandler(&CMediaFileProcess::EffectsFrameHandler, process, items, 50, 25, frame),
              Expected(frame, 7, 0, 0));
}

TEST(TransitionFrameHandler, PictureAAfterATitleIsSavedInTheProductionsOwnFolder)
{
    auto title = MakeTitle(0, 1000, TitleAttributes{});
    auto clip = MakeClip(MediaKind::Video, "/v/b.avi", 1000, 3000);
    auto transition = MakeTransition(1000, 59, title.get(), clip.get());
    const TrackItems items{transition.get()};
    CMediaFileProcess process;
    const auto frame = GradientFrame();
    // The transition covers grid frames 25 to 49; picture A is grid frame
    // 24, the title's last, which the modifier numbers 25. It is stored as
    // an upright BMP and the frame itself is left as it is.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::TransitionFrameHandler, process, items, 25, 25, frame), frame);
    const std::string path = process.RememberedTransitionPicture();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::path(path).parent_path().string(), process.WorkFolder());
    const QImage saved(QString::fromStdString(path));
    ASSERT_EQ(saved.size(), QSize(kW, kH));
    const uint8_t* topLeft = &frame[0];
    EXPECT_EQ(saved.pixel(0, 0), qRgb(topLeft[2], topLeft[1], topLeft[0]));
    // The temporary picture goes with the production's other temporaries.
    process.RemoveTemporaryFiles();
    EXPECT_FALSE(fs::exists(path));
}

TEST(TransitionFrameHandler, PictureAOfAClipStaysInTheProductionsFolderAndIsDrawnFrom)
{
    auto before = MakeClip(MediaKind::Video, "/v/a clip.avi", 0, 1000);
    auto after = MakeClip(MediaKind::Picture, "/p/b.png", 1000, 2000);
    auto transition = MakeTransition(1000, 59, before.get(), after.get());
    const TrackItems items{transition.get()};
    CMediaFileProcess process;
    process.BeginProduction(testenv::MakeTempSubdir("transition-work"));
    const auto frame = GradientFrame();
    RunHandler(&CMediaFileProcess::TransitionFrameHandler, process, items, 25, 25, frame);
    EXPECT_EQ(fs::path(process.RememberedTransitionPicture()).parent_path().string(), process.WorkFolder());
    // Nothing goes to the shared folder of the program, where two
    // productions at once would overwrite each other's pictures.
    EXPECT_FALSE(fs::exists(TemporaryNames::VideoThumbPath("/v/a clip.avi")));
    // While the transition runs the frame changes; after it, it does not.
    std::vector<uint8_t> black(frame.size(), 0);
    EXPECT_NE(RunHandler(&CMediaFileProcess::TransitionFrameHandler, process, items, 30, 25, black), black);
    EXPECT_NE(RunHandler(&CMediaFileProcess::TransitionFrameHandler, process, items, 50, 25, black), black);
    EXPECT_EQ(RunHandler(&CMediaFileProcess::TransitionFrameHandler, process, items, 51, 25, black), black);
}

TEST(TransitionFrameHandler, ATransitionWithoutAClipBeforeDrawsNothing)
{
    auto transition = MakeTransition(1000, 59, nullptr, nullptr);
    EXPECT_FALSE(CMediaFileProcess::HasTransitionsToDraw({transition.get()}));
    EXPECT_FALSE(CMediaFileProcess::HasTransitionsToDraw({}));
}

TEST(InsetPictureFrameHandler, PastesAHalfSizePictureInTheMiddle)
{
    // The inset rectangle of a 32 x 16 frame is 16 x 8 at (8, 4). A picture
    // of its shape fills it; a square one is fitted into it with black bars
    // on its sides, over a green frame.
    struct Case {
        const char* name;
        int width, height;
        QRect red;
    } cases[] = {
        {"inset's shape", 20, 10, QRect(8, 4, 16, 8)},
        {"square", 10, 10, QRect(12, 4, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testenv::MakeTempSubdir("inset-handler");
        const std::string red = folder + "/red.png";
        QImage picture(c.width, c.height, QImage::Format_RGB888);
        picture.fill(QColor(255, 0, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(red)));
        auto inset = MakeClip(MediaKind::Picture, red, 1000, 2000);
        const TrackItems items{inset.get()};
        EXPECT_TRUE(CMediaFileProcess::HasInsetPicturesToDraw(items));
        CMediaFileProcess process;
        std::vector<uint8_t> green(size_t(kW) * kH * 3, 0);
        for (size_t i = 1; i < green.size(); i += 3)
            green[i] = 200;
        EXPECT_EQ(RunHandler(&CMediaFileProcess::InsetPictureFrameHandler, process, items, 24, 25, green), green);
        const auto out = RunHandler(&CMediaFileProcess::InsetPictureFrameHandler, process, items, 25, 25, green);
        const QRect insetRect(8, 4, 16, 8);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = &out[(size_t(y) * kW + x) * 3];
                const bool isRed = c.red.contains(x, y), inInset = insetRect.contains(x, y);
                EXPECT_EQ(p[2], isRed ? 255 : 0) << x << "," << y;
                EXPECT_EQ(p[1], inInset ? 0 : 200) << x << "," << y;
                EXPECT_EQ(p[0], 0) << x << "," << y;
            }
        // The picture is turned over in memory: nothing is written beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

TEST(InsetPictureFrameHandler, AnInsetVideoIsNotAPictureToDraw)
{
    auto video = MakeClip(MediaKind::Video, "/v/a.avi", 0, 1000);
    EXPECT_FALSE(CMediaFileProcess::HasInsetPicturesToDraw({video.get()}));
}

// An overlay title "HI" in white on a see-through background.
TitleAttributes WhiteHiTitle()
{
    TitleAttributes attributes;
    attributes.kind = 1;
    attributes.secondText = u"HI";
    attributes.font.lfHeight = -10;
    attributes.textColour = int32_t(RGB(255, 255, 255));
    attributes.transparentText = 1;
    attributes.alignment = 2;
    return attributes;
}

TEST(TitleFrameHandler, DrawsFromAfterTheFirstFrameToTheLast)
{
    auto title = MakeTitle(1000, 2000, WhiteHiTitle());
    const TrackItems items{title.get()};
    EXPECT_TRUE(CMediaFileProcess::HasTitlesToDraw(items));
    CMediaFileProcess process;
    const std::vector<uint8_t> black(size_t(kW) * kH * 3, 0);
    // s = 25, e = 50: frame 25 is left alone, 26 to 50 are drawn.
    EXPECT_EQ(RunHandler(&CMediaFileProcess::TitleFrameHandler, process, items, 25, 25, black), black);
    EXPECT_NE(RunHandler(&CMediaFileProcess::TitleFrameHandler, process, items, 40, 25, black), black);
    EXPECT_NE(RunHandler(&CMediaFileProcess::TitleFrameHandler, process, items, 50, 25, black), black);
    EXPECT_EQ(RunHandler(&CMediaFileProcess::TitleFrameHandler, process, items, 51, 25, black), black);
}

TEST(TitleFrameHandler, AnOverlayTitleAtAMinuteStartsWithinAFrameOfItAt30FramesPerSecond)
{
    // A frame period of whole milliseconds (33 ms) put it at 60.6 s.
    auto title = MakeTitle(60000, 62000, WhiteHiTitle());
    const TrackItems items{title.get()};
    CMediaFileProcess process;
    const std::vector<uint8_t> black(size_t(kW) * kH * 3, 0);
    int64_t firstDrawn = 0;
    for (int64_t n = 1780; n <= 1840 && firstDrawn == 0; ++n)
        if (RunHandler(&CMediaFileProcess::TitleFrameHandler, process, items, n, 30, black) != black)
            firstDrawn = n;
    ASSERT_NE(firstDrawn, 0);
    // Frame n (from 1) shows the time (n - 1) / 30 s.
    const double shownAt = double(firstDrawn - 1) / 30.0;
    EXPECT_GE(shownAt, 60.0 - 1.0 / 30);
    EXPECT_LE(shownAt, 60.0 + 1.0 / 30);
}

}  // namespace
