// Whole productions with the real FFmpeg tool, on tiny media made by the
// tests themselves: the movie's length, its sound and pictures at chosen
// times, compared with what the renderers draw themselves.
#include "model/ImageMediaPart.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "platform/CxImage.h"
#include "platform/Utf16.h"
#include "platform/BmpFile.h"
#include "production/FrameRenderers.h"
#include "production/MediaFileProcess.h"
#include "production/MediaMaker.h"
#include "production/MovieExport.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/TestMedia.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace prodtest;
using movieprobe::MeanDifference;
using prodtest::Media;

namespace {

// Every production here is made at this size and rate, and the expected pictures are built at the
// same size so they can be compared with probed frames pixel for pixel.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 25;
// The size as the production and export calls take it, as width*height text.
const char* const kSize = "160*120";

// Names are sorted so that an equality check against a listed vector does not depend on the order
// the directory iterator returns entries in.
std::vector<std::string> FolderContents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Both text lines carry the same text, shown for 2000 ms in a bold font (GDI weight 700, negative
// height meaning character height), yellow on green, so the title stands out clearly from the
// clips it is compared with.
TitleAttributes BigTitle(const std::u16string& text, int placement)
{
    TitleAttributes a;
    a.placement = placement;
    a.kind = 1;
    a.animation = 0;
    a.firstText = text;
    a.secondText = text;
    a.font.lfHeight = -40;
    a.font.lfWeight = 700;
    a.textColour = int32_t(RGB(255, 255, 0));
    a.textBackColour = int32_t(RGB(0, 0, 0));
    a.transparentText = 1;
    a.backgroundColour = int32_t(RGB(0, 128, 0));
    a.alignment = 2;
    a.durationMs = 2000;
    return a;
}

// A time at which the probe shows frame `n` (from 1) of a production at
// kFps: frame n lies at (n - 1) / kFps, and the tool's seek gives the first
// frame at or after the time asked for.
double TimeOfFrame(int64_t n)
{
    // 0.040 is 1/kFps. Example: n = 51 gives 50 * 0.040 - 0.004 = 1.996 s, and the seek then lands
    // on the frame at 2.000 s, which is frame 51; the 4 ms margin keeps rounding from skipping
    // ahead to frame 52.
    return double(n - 1) * 0.040 - 0.004;
}

// Turns packed rows of B, G, R bytes, top row first, into an image, swapping the byte order into
// qRgb's red, green, blue.
QImage FromTopDownBgr(const std::vector<uint8_t>& frame, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &frame[(size_t(y) * width + x) * 3];
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

// The inverse of FromTopDownBgr; converting to RGB888 first means any input format is read the
// same way.
std::vector<uint8_t> ToTopDownBgr(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> frame(size_t(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            uint8_t* p = &frame[(size_t(y) * image.width() + x) * 3];
            p[0] = uint8_t(qBlue(c));
            p[1] = uint8_t(qGreen(c));
            p[2] = uint8_t(qRed(c));
        }
    return frame;
}

// Mean over all pixels of |R-G| + |G-B|: 0 for a pure gray picture, and 255 for pure blue, since
// |0-0| + |0-255| = 255.
double Grayness(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            sum += std::abs(qRed(c) - qGreen(c)) + std::abs(qGreen(c) - qBlue(c));
        }
    return sum / (image.width() * image.height());
}

// When the check fails, both pictures are saved and their files are named in the failure message,
// so a mismatch can be inspected by eye.
void ExpectLooksLike(const QImage& actual, const QImage& expected, double tolerance, const std::string& name,
                     const QRect& area = {})
{
    const double difference = MeanDifference(actual, expected, area);
    EXPECT_LT(difference, tolerance) << name << ": see " << testenv::SaveForInspection(actual, name + "-actual")
                                     << " and " << testenv::SaveForInspection(expected, name + "-expected");
}

// The layout the editing surface gives the tracks, so that the placing rules
// find them.
void LayOutTracks(CTimeLineZone& timeline)
{
    ::LayOutTracks(timeline, 800, 495);
}

// A project holding one item, saved where the test says.
void SaveOneItemProject(const std::string& project, const std::string& media, const std::string& thumb, int kind,
                        POINT at, int64_t durationMs)
{
    // The tracks need the editing surface's layout before AddMedia, so that the item placed at
    // `at` falls on a track.
    CTimeLineZone timeline;
    LayOutTracks(timeline);
    // An ASSERT here ends only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_NE(timeline.AddMedia(media, thumb, kind, at, durationMs), nullptr);
    CSubjectFileManager files;
    ASSERT_EQ(files.SaveProject(ToUtf16(project), timeline), 1) << files.LastError();
}

TEST(ProductionEndToEnd, APictureProjectExportedAsAviIsFiveSecondsOfPictureWithSilentSound)
{
    const std::string projectFolder = testenv::MakeTempSubdir("export-avi-project");
    const std::string movieFolder = testenv::MakeTempSubdir("export-avi-movie");
    const std::string project = projectFolder + "/picture.oxvan";
    // One blue picture on the Video track lasting 5000 ms, so the movie should last five seconds.
    ASSERT_NO_FATAL_FAILURE(SaveOneItemProject(project, Media().blue, Media().blue, MediaKind::Picture, {0, 60}, 5000));
    MovieExportOptions options;
    options.projectPath = project;
    options.folder = movieFolder;
    options.name = "name";
    options.fileTypeCode = "avi";
    options.sizeText = kSize;
    options.fps = kFps;
    std::ostringstream out, err;
    // RunMovieExport writes the movie path to `out` and progress and errors to `err`, returning 0
    // on success.
    ASSERT_EQ(RunMovieExport(options, out, err), 0) << err.str();
    const std::string movie = movieFolder + "/name.avi";
    EXPECT_EQ(out.str(), movie + "\n");
    // Progress lines appear as percentages, one per line, and the run must report both the 20%
    // stage and completion.
    EXPECT_NE(err.str().find("20%\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("100%\n"), std::string::npos) << err.str();

    EXPECT_EQ(FolderContents(movieFolder), (std::vector<std::string>{"name.avi"}));
    const auto info = movieprobe::Probe(movie);
    ASSERT_TRUE(info.readable);
    // The 0.25 s tolerance allows for the container and the sound's frame sizes stretching the
    // length a little.
    EXPECT_NEAR(info.durationSeconds, 5.0, 0.25);
    ASSERT_TRUE(info.Has("video"));
    ASSERT_TRUE(info.Has("audio"));
    const auto levels = movieprobe::SoundLevels(movie, 0.5);
    // Five seconds in half-second windows is about ten windows; nine allows the last one to be
    // dropped or short.
    ASSERT_GE(levels.size(), 9u);
    for (double level : levels)
        EXPECT_LT(level, 30.0);
    QImage blue(kWidth, kHeight, QImage::Format_RGB888);
    blue.fill(QColor(0, 0, 255));
    // Mid-movie, well away from the start and end, the frame should be the flat blue picture.
    ExpectLooksLike(movieprobe::FrameAt(movie, 2.5), blue, 12, "avi-picture");
}

TEST(ProductionEndToEnd, ExportWithAnEmptyVideoTrackSaysThereIsNothingToSave)
{
    const std::string folder = testenv::MakeTempSubdir("export-empty");
    const std::string project = folder + "/empty.oxvan";
    // Only music is placed, so the Video track is empty and there is nothing to make a movie from.
    ASSERT_NO_FATAL_FAILURE(SaveOneItemProject(project, Media().music, "", MediaKind::Audio, {0, 375}, 3000));
    MovieExportOptions options;
    options.projectPath = project;
    options.folder = folder;
    options.name = "nothing";
    std::ostringstream out, err;
    EXPECT_EQ(RunMovieExport(options, out, err), 1);
    EXPECT_EQ(err.str(), "there are not resources to save movie in timeline area\n");
    EXPECT_EQ(out.str(), "");
    // The failed export leaves the folder as it was, with no movie and no partial file.
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{"empty.oxvan"}));
}

TEST(ProductionEndToEnd, AFailedExportPrintsTheReasonAndLeavesNothing)
{
    const std::string folder = testenv::MakeTempSubdir("export-fail");
    const std::string project = folder + "/missing.oxvan";
    {
        CTimeLineZone timeline;
        LayOutTracks(timeline);
        const std::string notAVideo = folder + "/not a video.mp4";
        // A text file with a video's extension, so the failure comes from reading its content, not
        // from the name.
        std::ofstream(notAVideo) << "this is text";
        ASSERT_NE(timeline.AddMedia(notAVideo + "|" + notAVideo, "", MediaKind::Video, {0, 60}, 2000), nullptr);
        CSubjectFileManager files;
        ASSERT_EQ(files.SaveProject(ToUtf16(project), timeline), 1) << files.LastError();
    }
    MovieExportOptions options;
    options.projectPath = project;
    options.folder = folder;
    options.name = "broken";
    options.fileTypeCode = "mp4";
    std::ostringstream out, err;
    // The error text is matched exactly: progress jumps from 5% straight to 100%, then the reason
    // naming the unreadable file.
    EXPECT_EQ(RunMovieExport(options, out, err), 1);
    // Found before any frame is made.
    EXPECT_EQ(err.str(), "5%\n100%\nThe movie could not be made: " + folder +
                             "/not a video.mp4 holds no video that can be read.\n");
    EXPECT_EQ(out.str(), "");
    // Only the project and the bad source remain: no half-made movie or temporary files.
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{"missing.oxvan", "not a video.mp4"}));
}

// Two videos, a picture and a title on the Video track, a transition at every
// junction, effects, an inset picture, an overlay title and music.
class FullProduction : public ::testing::Test {
protected:
    // The full production runs once for the whole suite, and every test reads its result; each
    // test first asserts Done, because a failed ASSERT here does not stop the tests from running.
    static void SetUpTestSuite()
    {
        // State lives on the heap so that it survives from this setup through every test until
        // TearDownTestSuite deletes it.
        s_ = new State;
        State& s = *s_;
        s.folder = testenv::MakeTempSubdir("full");
        const TestMedia& m = Media();
        // Timeline in ms: videoA 0..2000 (gray effect), picture 2000..4000, title 4000..6000,
        // videoB 6000..8000; the inset runs 2200..3000, the overlay title 6400..7600, and the
        // music covers all 8 s.
        s.videoA = MakeClip(MediaKind::Video, m.videoA, 0, 2000);
        s.videoA->AddEffect("Grayscale", 7);
        s.picture = MakeClip(MediaKind::Picture, m.blue, 2000, 4000);
        s.title = MakeTitle(4000, 6000, BigTitle(u"OXV", TitlePlacement::MovieEnd));
        s.videoB = MakeClip(MediaKind::Video, m.videoB, 6000, 8000);
        s.transitionAP = MakeTransition(2000, 59, s.videoA.get(), s.picture.get());  // "Reveal,Right"
        s.transitionPT = MakeTransition(4000, 58, s.picture.get(), s.title.get());   // "Reveal,Down"
        s.transitionTB = MakeTransition(6000, 59, s.title.get(), s.videoB.get());
        s.inset = MakeClip(MediaKind::Picture, m.red, 2200, 3000);
        s.overlay = MakeTitle(6400, 7600, BigTitle(u"ZZ", TitlePlacement::OnClip));
        s.music = MakeClip(MediaKind::Audio, m.music, 0, 8000);

        ProductionTracks tracks;
        tracks.video = {s.videoA.get(), s.picture.get(), s.title.get(), s.videoB.get()};
        tracks.transitions = {s.transitionAP.get(), s.transitionPT.get(), s.transitionTB.get()};
        tracks.insets = {s.inset.get()};
        tracks.titleOverlay = {s.overlay.get()};
        tracks.music = {s.music.get()};
        // The maker is local; its result is copied into State before it goes out of scope.
        CMediaMaker maker;
        maker.LoadTracks(tracks);
        ASSERT_EQ(maker.StartProduction(s.folder + "/full.mp4", "mp4", kFps, kSize, "4:3"), 1);
        maker.WaitForProduction();
        s.result = maker.GetProductionResult();
        s.movie = s.folder + "/full.mp4";
    }
    static void TearDownTestSuite()
    {
        delete s_;
        s_ = nullptr;
    }

    // Holds the clips as well as the result, since the tracks only point at them and the title
    // test renders s_->title again.
    struct State {
        std::string folder, movie;
        std::unique_ptr<CMediaPart> videoA, picture, videoB, inset, music;
        std::unique_ptr<CSubTitleMediaPart> title, overlay;
        std::unique_ptr<CVideoPassMediaPart> transitionAP, transitionPT, transitionTB;
        ProductionResult result;
    };
    static State* s_;
};

FullProduction::State* FullProduction::s_ = nullptr;

TEST_F(FullProduction, EndsWithTheMovieAloneAndItLastsAsLongAsTheVideoTrack)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    EXPECT_EQ(s_->result.moviePath, s_->movie);
    EXPECT_EQ(FolderContents(s_->folder), (std::vector<std::string>{"full.mp4"}));
    const auto info = movieprobe::Probe(s_->movie);
    ASSERT_TRUE(info.readable);
    // The movie lasts as long as the Video track, 8 s, even though the music clip could be longer.
    EXPECT_NEAR(info.durationSeconds, 8.0, 0.1);
    // Joining pieces keeps every frame: 8 s at 25 fps (the sound's last
    // AC-3 frame may stretch the picture by one).
    std::string count;
    movieprobe::RunProgram("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                       "stream=nb_read_frames", "-of", "csv=p=0", s_->movie},
                           &count);
    // 8 s at 25 fps is 200 frames; 201 allows the one extra frame the sound's last frame may add.
    EXPECT_GE(std::atoi(count.c_str()), 200);
    EXPECT_LE(std::atoi(count.c_str()), 201);
    std::string errors;
    // Decoding the whole movie without errors shows the joined pieces form one valid stream.
    EXPECT_TRUE(movieprobe::DecodesCleanly(s_->movie, &errors)) << errors;
}

TEST_F(FullProduction, SoundIsPresentOverTheWholeLength)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    const auto levels = movieprobe::SoundLevels(s_->movie, 0.5);
    // 8 s in half-second windows is 16; requiring 15 allows one short final window.
    ASSERT_GE(levels.size(), 15u);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_GT(levels[i], 300.0) << "window " << i;
}

TEST_F(FullProduction, TheClipEffectTurnsTheFirstVideoGray)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    // 1.0 s lies within videoA, the clip that has the Grayscale effect.
    const QImage frame = movieprobe::FrameAt(s_->movie, 1.0);
    ASSERT_FALSE(frame.isNull());
    // Lossy coding leaves a little colour noise; the pattern itself is far
    // more colourful (tested below on the second video).
    EXPECT_LT(Grayness(frame), 10.0) << testenv::SaveForInspection(frame, "full-effect");
    // The second video keeps its colours.
    EXPECT_GT(Grayness(movieprobe::FrameAt(s_->movie, 6.2)), 30.0);
}

TEST_F(FullProduction, TheTransitionIsDrawnAsTheRendererDrawsIt)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    // Transition 2000..3000 ms: grid frames 50 to 74 (TimeOfFrame(51) to
    // TimeOfFrame(75)); picture A is the clip's last frame, grid frame 49.
    const QImage pictureA = movieprobe::FrameAt(s_->movie, TimeOfFrame(50));
    ASSERT_FALSE(pictureA.isNull());
    const std::string aPath = testenv::MakeTempSubdir("full-transition") + "/a.bmp";
    ASSERT_TRUE(pictureA.save(QString::fromStdString(aPath)));
    QImage blue(kWidth, kHeight, QImage::Format_RGB888);
    blue.fill(QColor(0, 0, 255));
    // Frames 58 and 62 are grid frames 57 and 61, which are steps 7 and 11 of the transition that
    // starts at grid frame 50.
    for (int64_t n : {58, 62}) {
        // B is the picture clip's frame; the inset (from 2200 ms) is drawn
        // after the transition, so the comparison leaves its area out.
        std::vector<uint8_t> expected = ToTopDownBgr(blue);
        // Draws transition 59 at that step over the blue picture, using the saved picture A as the
        // outgoing side.
        FrameRenderers::DrawTransition(expected.data(), kWidth, kHeight, aPath, 59, int(n - 1 - 50), kFps);
        const QImage actual = movieprobe::FrameAt(s_->movie, TimeOfFrame(n));
        const QImage expectedImage = FromTopDownBgr(expected, kWidth, kHeight);
        // The bands cover rows 0..30 and 90..120, outside the inset, which spans rows 34..86 in
        // the inset test below.
        for (const QRect& band : {QRect(0, 0, kWidth, 30), QRect(0, 90, kWidth, 30)})
            ExpectLooksLike(actual, expectedImage, 14, "full-transition-" + std::to_string(n), band);
        // Neither picture alone looks like it.
        EXPECT_GT(MeanDifference(actual, blue, QRect(0, 0, kWidth, 30)), 20);
        EXPECT_GT(MeanDifference(actual, pictureA, QRect(0, 0, kWidth, 30)), 20);
    }
}

TEST_F(FullProduction, TheTitleClipShowsTheTitleRenderersPicture)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    // After its incoming transition (4000..5000 ms): 5500 ms is frame 138,
    // title frame 138 - 100 of 50.
    const int64_t n = 138;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    CMediaFileProcess process;
    // Clip mode draws on the encoder's R, G, B bottom-up buffer.
    process.RenderTitleFrame(rgb.data(), kWidth, kHeight, n - 100, 50, s_->title.get(), 0);
    QImage expected(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &rgb[(size_t(kHeight - 1 - y) * kWidth + x) * 3];
            expected.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    // n + 1 turns the 0-based grid frame into the 1-based count TimeOfFrame takes:
    // TimeOfFrame(139) = 5.516 s, which lands on the frame at 5.52 s.
    ExpectLooksLike(movieprobe::FrameAt(s_->movie, TimeOfFrame(n + 1)), expected, 14, "full-title");
}

TEST_F(FullProduction, TheInsetPictureSitsHalfSizeInTheMiddle)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    // 2.6 s lies inside the inset's 2200..3000 ms.
    const QImage frame = movieprobe::FrameAt(s_->movie, 2.6);
    QImage red(kWidth, kHeight, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    // A half-size inset at 160x120 is 80x60 centred at 40..120 by 30..90; the rectangle checked
    // sits 4 pixels inside that edge.
    ExpectLooksLike(frame, red, 14, "full-inset", QRect(44, 34, 72, 52));
    // Outside it, the frame is not red.
    EXPECT_GT(MeanDifference(frame, red, QRect(0, 0, kWidth, 25)), 60);
}

TEST_F(FullProduction, TheOverlayTitleIsDrawnOverTheSecondVideo)
{
    ASSERT_EQ(s_->result.state, ProductionState::Done) << s_->result.message;
    // The colour bars of the second video do not move.
    const QImage withTitle = movieprobe::FrameAt(s_->movie, 7.0);
    // videoB's colour bars are still, so any one of its frames stands for every other frame.
    const QImage source = movieprobe::FrameAt(Media().videoB, 1.0);
    ASSERT_FALSE(withTitle.isNull());
    ASSERT_FALSE(source.isNull());
    // At 7.0 s the overlay (6400..7600 ms) covers the middle, so that area must differ clearly
    // from the bare bars.
    EXPECT_GT(MeanDifference(withTitle, source, QRect(30, 30, 100, 60)), 15)
        << testenv::SaveForInspection(withTitle, "full-overlay");
    // After the overlay title, the (still) colour bars are as they were.
    ExpectLooksLike(movieprobe::FrameAt(s_->movie, 7.9), source, 14, "full-after-overlay");
}

}  // namespace

namespace {

TEST(ProductionEndToEnd, AnInsetVideoPlaysHalfSizeInTheMiddleForItsTime)
{
    const std::string folder = testenv::MakeTempSubdir("inset-video");
    auto first = MakeClip(MediaKind::Picture, Media().blue, 0, 2000);
    auto second = MakeClip(MediaKind::Picture, Media().blue, 2000, 4000);
    // The inset video plays over the join of two blue pictures, from 1000 to 2000 ms.
    auto inset = MakeClip(MediaKind::Video, Media().videoB, 1000, 2000);
    ProductionTracks tracks;
    tracks.video = {first.get(), second.get()};
    tracks.insets = {inset.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/inset.mp4", "mp4", kFps, kSize, "4:3"), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{"inset.mp4"}));
    // The half-size copy of the inset video beside it is gone too.
    EXPECT_FALSE(fs::exists(Media().folder + "/videob%.mp4"));
    EXPECT_NEAR(movieprobe::Probe(result.moviePath).durationSeconds, 4.0, 0.1);

    QImage blue(kWidth, kHeight, QImage::Format_RGB888);
    blue.fill(QColor(0, 0, 255));
    // The checked area lies 10 pixels inside the 80x60 inset, away from edges that scaling blurs.
    const QRect middle(50, 40, 60, 40);
    const QImage during = movieprobe::FrameAt(result.moviePath, 1.5);
    // The colour bars, reduced to 80 x 60 and centred.
    const QImage bars = movieprobe::FrameAt(Media().videoB, 0.5).scaled(80, 60);
    QImage expected = blue;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            expected.setPixel(40 + x, 30 + y, bars.pixel(x, y));
    ExpectLooksLike(during, expected, 20, "inset-video-during", middle);
    ExpectLooksLike(during, blue, 12, "inset-video-border", QRect(0, 0, kWidth, 25));
    // At 3.0 s the inset is over, and at 0.5 s it has not begun, so the frame must be plain blue
    // both times.
    ExpectLooksLike(movieprobe::FrameAt(result.moviePath, 3.0), blue, 12, "inset-video-after");
    ExpectLooksLike(movieprobe::FrameAt(result.moviePath, 0.5), blue, 12, "inset-video-before");
}

}  // namespace
