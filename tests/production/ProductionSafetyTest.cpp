// Productions that must not lie or lose: names with every awkward character,
// a program folder with a space, a tool that fails, a disk that fills up.
#include "platform/ProgramFolder.h"
#include "production/MediaMaker.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

constexpr int kFps = 25;
const char* const kSize = "160*120";

// Every file of a folder with its size: what the user had there.
std::map<std::string, std::uintmax_t> Snapshot(const std::string& folder)
{
    std::map<std::string, std::uintmax_t> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
    return files;
}

// The program folder at another place (the tools linked into it), for the
// length of a test.
class ProgramFolderAt {
public:
    explicit ProgramFolderAt(const std::string& folder)
        : m_oldProgram(ProgramFolder::Path()), m_oldWritable(ProgramFolder::WritablePath())
    {
        fs::create_directories(folder);
        for (const char* tool : {"ffmpeg", "ffmpe"})
            fs::create_symlink(m_oldProgram + "/" + tool, folder + "/" + tool);
        ProgramFolder::OverrideForTesting(folder, folder);
    }
    ~ProgramFolderAt() { ProgramFolder::OverrideForTesting(m_oldProgram, m_oldWritable); }

private:
    std::string m_oldProgram, m_oldWritable;
};

ProductionResult Produce(const ProductionTracks& tracks, const std::string& target, const std::string& code = "mp4")
{
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    EXPECT_EQ(maker.StartProduction(target, code, kFps, kSize, "4:3"), 1);
    maker.WaitForProduction();
    return maker.GetProductionResult();
}

TEST(ProductionSafety, AwkwardNamesEverywhereStillGiveTheWholeMovieAndTouchNoFileOfTheUser)
{
    const std::string root = testenv::MakeTempSubdir("awkward");
    ProgramFolderAt program(root + "/Program Files/oxv plus");
    // The user's media, named with spaces, quotes, commas, colons,
    // apostrophes, brackets and letters beyond ASCII.
    const std::string media = root + "/my media, 'all': \"of it\" ü";
    fs::create_directories(media);
    const std::string video = media + "/clip one, 'take': 2 ä.mp4";
    const std::string insetVideo = media + "/inset [1]; it's \"x\".mp4";
    const std::string insetPicture = media + "/red, 'pic': ö.png";
    const std::string music = media + "/mü:sic, it's.wav";
    fs::copy_file(Media().videoA, video);
    fs::copy_file(Media().videoB, insetVideo);
    fs::copy_file(Media().red, insetPicture);
    fs::copy_file(Media().music, music);
    // Files of the user that carry the names temporary files once had.
    for (const std::string& mine : {media + "/clip one, 'take': 2 ä%.mp4", media + "/inset [1]; it's \"x\"%.mp4",
                                    media + "/mü:sic, it'stemp.mp4", media + "/red, 'pic': ö%.png"})
        std::ofstream(mine) << "the user's own file";
    const auto before = Snapshot(media);

    auto first = MakeClip(MediaKind::Video, video, 0, 2000);
    auto second = MakeClip(MediaKind::Picture, Media().blue, 2000, 4000);
    auto picture = MakeClip(MediaKind::Picture, insetPicture, 500, 1500);
    auto inset = MakeClip(MediaKind::Video, insetVideo, 2000, 3000);
    auto tune = MakeClip(MediaKind::Audio, music, 0, 4000);
    ProductionTracks tracks;
    tracks.video = {first.get(), second.get()};
    tracks.insets = {picture.get(), inset.get()};
    tracks.music = {tune.get()};
    const std::string out = root + "/out, 'movies': \"new\"";
    fs::create_directories(out);
    const ProductionResult result = Produce(tracks, out + "/my movie, it's \"done\": é.mp4");
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    EXPECT_EQ(result.moviePath, out + "/my movie, it's \"done\": é.mp4");
    EXPECT_EQ(Snapshot(out).size(), 1u);
    EXPECT_EQ(Snapshot(media), before);

    const std::string& movie = result.moviePath;
    EXPECT_NEAR(movieprobe::Probe(movie).durationSeconds, 4.0, 0.15);
    // The inset picture at 1 s and the inset video at 2.5 s sit in the middle.
    QImage red(160, 120, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const QRect middle(50, 40, 60, 40);
    EXPECT_LT(movieprobe::MeanDifference(movieprobe::FrameAt(movie, 1.0), red, middle), 20);
    QImage blue(160, 120, QImage::Format_RGB888);
    blue.fill(QColor(0, 0, 255));
    EXPECT_GT(movieprobe::MeanDifference(movieprobe::FrameAt(movie, 2.5), blue, middle), 40)
        << "no inset video in the middle";
    EXPECT_LT(movieprobe::MeanDifference(movieprobe::FrameAt(movie, 2.5), blue, QRect(0, 0, 160, 25)), 15);
    // The music plays over the blue picture, which has only silence of its own.
    const auto levels = movieprobe::SoundLevels(movie, 0.5);
    ASSERT_GE(levels.size(), 7u);
    EXPECT_GT(levels[5], 300.0);
}

TEST(ProductionSafety, AMusicThatGoesMissingMidwayFailsTheProductionWithItsReason)
{
    // The music is there when the production begins and goes (a disk taken
    // away) as the first frames are made; the mix reaches it seconds later.
    // The sound is made only as fast as the encoder takes it, so it is still
    // far from the music's start when the file goes. The movie without its
    // music must not pass for a finished one.
    const std::string root = testenv::MakeTempSubdir("music-goes");
    const std::string music = root + "/gone soon, 'music'.wav";
    fs::copy_file(Media().music, music);
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 4000);
    auto tune = MakeClip(MediaKind::Audio, music, 3000, 4000);
    ProductionTracks tracks;
    tracks.video = {picture.get()};
    tracks.music = {tune.get()};
    const std::string out = root + "/out";
    fs::create_directories(out);
    CMediaMaker maker;
    maker.SetProgressListener([&music](int progress) {
        if (progress == ProductionStage::ProgressAfter(ProductionStage::MainVideo))
            fs::remove(music);
    });
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(out + "/movie.mp4", "mp4", kFps, kSize, "4:3"), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("the sound could not be mixed: could not open the sound " + music +
                                  ": No such file or directory"),
              std::string::npos)
        << result.message;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST(ProductionSafety, AnUnknownFileTypeFailsAtTheContainerAndLeavesNothing)
{
    const std::string out = testenv::MakeTempSubdir("unknown-type");
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 1000);
    ProductionTracks tracks;
    tracks.video = {picture.get()};
    const ProductionResult result = Produce(tracks, out + "/movie.mp4", "ogg");
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(result.message.rfind("The movie could not be made: unknown file type \"ogg\"; stage 8 (final container) "
                                   "failed.",
                                   0),
              0u)
        << result.message;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST(ProductionSafety, AnEncoderThatFailsFailsTheProductionWithItsReason)
{
    // The one encoder run ends with status 3 after taking the frames: no
    // movie, and the reason, not a success.
    const std::string root = testenv::MakeTempSubdir("failing-encoder");
    const std::string programFolder = root + "/program";
    ProgramFolderAt program(programFolder);
    fs::remove(programFolder + "/ffmpeg");
    std::ofstream(programFolder + "/ffmpeg") << "#!/bin/sh\ncat > /dev/null\nexit 3\n";
    fs::permissions(programFolder + "/ffmpeg", fs::perms::owner_all);
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 2000);
    ProductionTracks tracks;
    tracks.video = {picture.get()};
    const std::string out = root + "/out";
    fs::create_directories(out);
    const ProductionResult result = Produce(tracks, out + "/movie.mp4");
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("stage 8 (final container)"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("status 3"), std::string::npos) << result.message;
    EXPECT_TRUE(fs::is_empty(out));
}

// A file-size limit stands for a full disk: every write beyond it fails, in
// this process and in the encoder it starts.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler{};
};

struct FullDiskCase {
    const char* name;
    int kind;
    rlim_t limit;
    const char* stage;
    const char* reason;
};

class ProductionOnAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(ProductionOnAFullDisk, FailsWithTheReasonAndLeavesNoMovie)
{
    const std::string out = testenv::MakeTempSubdir(std::string("full-disk-") + GetParam().name);
    // A picture of noise: every frame of it is large.
    const std::string noise = testenv::MakeTempSubdir("full-disk-media") + "/noise.png";
    QImage picture(160, 120, QImage::Format_RGB888);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            picture.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * 31 + y * 17) % 256, (x ^ y) * 3 % 256));
    ASSERT_TRUE(picture.save(QString::fromStdString(noise)));
    auto clip = MakeClip(GetParam().kind, GetParam().kind == MediaKind::Video ? Media().videoA : noise, 0, 2000);
    ProductionTracks tracks;
    tracks.video = {clip.get()};
    ProductionResult result;
    {
        FileSizeLimit limit(GetParam().limit);
        result = Produce(tracks, out + "/movie.mp4");
    }
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find(GetParam().stage), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(GetParam().reason), std::string::npos) << result.message;
    EXPECT_TRUE(fs::is_empty(out));
}

INSTANTIATE_TEST_SUITE_P(Writers, ProductionOnAFullDisk,
                         // The movie is the only file written: a small disk.
                         ::testing::Values(FullDiskCase{"picture", MediaKind::Picture, 3000,
                                                        "stage 8 (final container)", "File too large"},
                                           FullDiskCase{"video", MediaKind::Video, 3000, "stage 8 (final container)",
                                                        "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ProductionTiming, AnOverlayTitleAtAMinuteStartsWithinAFrameOfItAt30FramesPerSecond)
{
    // With a frame period of whole milliseconds (33 ms at 30 fps) it came
    // 0.6 s late.
    const std::string out = testenv::MakeTempSubdir("timing");
    TitleAttributes look;
    look.kind = 1;
    look.animation = 0;
    look.secondText = u"AT ONE MINUTE";
    look.font.lfHeight = -40;
    look.font.lfWeight = 700;
    look.textColour = int32_t(RGB(255, 255, 0));
    look.transparentText = 1;
    look.alignment = 2;
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 61000);
    auto title = MakeTitle(60000, 61000, look);
    ProductionTracks tracks;
    tracks.video = {picture.get()};
    tracks.titleOverlay = {title.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(out + "/minute.mp4", "mp4", 30, kSize, "4:3"), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    QImage blue(160, 120, QImage::Format_RGB888);
    blue.fill(QColor(0, 0, 255));
    // The tool's seek gives the first frame at or after the time.
    const double frame = 1.0 / 30;
    EXPECT_LT(movieprobe::MeanDifference(movieprobe::FrameAt(result.moviePath, 60.0 - 2 * frame), blue), 3)
        << "the title came early";
    EXPECT_GT(movieprobe::MeanDifference(movieprobe::FrameAt(result.moviePath, 60.0 + frame), blue), 5)
        << "the title came late";
}

}  // namespace
