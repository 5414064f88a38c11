// `oxv+ --preview` end to end with the real players, and the agreement of its
// frames with the movie `oxv+ --export` makes of the same project.
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"
#include "preview/PreviewFrames.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The real executable, with no display in its environment; its output is
// collected in files. Started with posix_spawn, as the player tests start
// their tools (the suite also runs under ThreadSanitizer).
RunResult RunOxv(const QStringList& args)
{
    static int runs = 0;
    const std::string folder = testenv::MakeTempSubdir("oxv-run-" + std::to_string(++runs));
    const std::string outPath = folder + "/out";
    const std::string errPath = folder + "/err";
    std::vector<std::string> all{ProgramFolder::DataFile("oxv+")};
    for (const QString& arg : args)
        all.push_back(arg.toStdString());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    RunResult run;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return run;
    if (!WIFEXITED(status))
        return run;
    run.status = WEXITSTATUS(status);
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    run.out = read(outPath);
    run.err = read(errPath);
    return run;
}

// Media made once: a 4 s clip, red above blue, with a tone; two pictures.
struct Media {
    std::string folder;
    std::string clip;
    std::string picture;
    std::string inset;
};

const Media& TestMedia()
{
    static const Media media = [] {
        Media m;
        m.folder = testenv::MakeTempSubdir("preview-media");
        m.clip = m.folder + "/red over blue.mp4";
        m.picture = m.folder + "/halves.png";
        m.inset = m.folder + "/inset.png";
        EXPECT_TRUE(playertest::RunFfmpeg(
            {"-f", "lavfi", "-i", "color=c=red:s=320x120:r=25:d=4", "-f", "lavfi", "-i",
             "color=c=blue:s=320x120:r=25:d=4", "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
             "-filter_complex", "[0:v][1:v]vstack,format=yuv420p[v]", "-map", "[v]", "-map", "2:a", "-c:v", "libx264",
             "-crf", "10", "-c:a", "aac", "-shortest", m.clip}));
        QImage halves(400, 300, QImage::Format_RGB32);
        halves.fill(QColor(0, 200, 0));
        QPainter(&halves).fillRect(200, 0, 200, 300, QColor(240, 240, 0));
        halves.save(QString::fromStdString(m.picture));
        QImage inset(200, 150, QImage::Format_RGB32);
        inset.fill(QColor(255, 255, 255));
        QPainter(&inset).fillRect(0, 75, 200, 75, QColor(0, 0, 0));
        inset.save(QString::fromStdString(m.inset));
        return m;
    }();
    return media;
}

// A project as the editing surface lays it out (zoom scale 1: 8 pixels a
// second, so times are multiples of 125 ms).
class ProjectBuilder {
public:
    ProjectBuilder()
    {
        LayOutTracks(timeline, 800, 495);
        timeline.SetZoomScale(1);
    }
    CMediaPart* Add(std::int32_t track, std::int32_t kind, const std::string& path, std::int64_t s, std::int64_t e,
                    const TitleAttributes* title = nullptr)
    {
        const RECT lane = timeline.Track(track)->TrackRect();
        CMediaPart* placed = nullptr;
        timeline.Track(track)->AddItem(path, path, kind,
                                       {static_cast<std::int32_t>(s * 8 / 1000), lane.top,
                                        static_cast<std::int32_t>(e * 8 / 1000), lane.bottom},
                                       &placed, title ? title->placement : 0, title);
        return placed;
    }
    std::string Save(const std::string& name)
    {
        const std::string path = testenv::MakeTempSubdir(name) + "/" + name + ".oxvan";
        CSubjectFileManager manager;
        EXPECT_EQ(manager.SaveProject(ToUtf16(path), timeline), 1) << manager.LastError();
        return path;
    }
    CTimeLineZone timeline;
};

TitleAttributes Title(std::int32_t placement, std::int64_t lengthMs, const std::u16string& text)
{
    TitleAttributes title;
    title.placement = placement;
    title.kind = 1;
    title.animation = 0;
    title.secondText = text;
    title.font.lfHeight = -40;
    title.font.lfWeight = 700;
    title.textColour = static_cast<std::int32_t>(RGB(255, 255, 255));
    title.textBackColour = static_cast<std::int32_t>(RGB(0, 0, 0));
    title.transparentText = 1;
    title.backgroundColour = static_cast<std::int32_t>(RGB(128, 0, 128));
    title.alignment = 2;
    title.durationMs = static_cast<std::int32_t>(lengthMs);
    return title;
}

// Mean absolute difference of the channels, 0..255.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

QImage MovieFrame(const std::string& movie, std::int64_t ms, const std::string& png)
{
    std::ostringstream at;
    at << ms / 1000 << "." << (ms % 1000 < 100 ? (ms % 1000 < 10 ? "00" : "0") : "") << ms % 1000;
    if (!playertest::RunFfmpeg({"-ss", at.str(), "-i", movie, "-frames:v", "1", png}))
        return {};
    return QImage(QString::fromStdString(png));
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(PreviewMode, WrongArgumentsAndUnreadableProjectsFailWithTheReason)
{
    const std::string folder = testenv::MakeTempSubdir("preview-args");
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{"--preview"}, "no project file"},
        {{"--preview", "p.oxvan", "--out", "x"}, "no time"},
        {{"--preview", "p.oxvan", "--at", "10"}, "no --out"},
        {{"--preview", "p.oxvan", "--at", "ten", "--out", "x"}, "whole milliseconds"},
        {{"--preview", "p.oxvan", "--at", "-5", "--out", "x"}, "whole milliseconds"},
        {{"--preview", "p.oxvan", "--at"}, "needs a value"},
        {{"--preview", "p.oxvan", "--at", "0", "--out", "x", "--size", "640*480"}, "WIDTHxHEIGHT"},
        {{"--preview", "p.oxvan", "--at", "0", "--out", "x", "--size", "8x8"}, "WIDTHxHEIGHT"},
        {{"--preview", "p.oxvan", "--at", "0", "--out", "x", "--size"}, "needs a value"},
        {{"--preview", QString::fromStdString(folder + "/none.oxvan"), "--at", "0", "--out",
          QString::fromStdString(folder + "/x")},
         "does not exist"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunOxv(c.args);
        EXPECT_EQ(run.status, 1) << c.args.join(' ').toStdString();
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(PreviewMode, WritesTheVideoAreaAtEachTime)
{
    ProjectBuilder project;
    project.Add(TrackType::Video, MediaKind::Picture, TestMedia().picture, 0, 1000);
    project.Add(TrackType::Video, MediaKind::Video, TestMedia().clip, 1000, 3000);
    const std::string path = project.Save("two-items");
    const std::string prefix = testenv::MakeTempSubdir("two-items-out") + "/frame";
    const RunResult run = RunOxv({"--preview", QString::fromStdString(path), "--at", "2000", "--at", "500", "--out",
                            QString::fromStdString(prefix)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, prefix + "-2000.png\n" + prefix + "-500.png\n");
    const QImage picture(QString::fromStdString(prefix + "-500.png"));
    const QImage video(QString::fromStdString(prefix + "-2000.png"));
    ASSERT_EQ(picture.size(), QSize(640, 480));
    ASSERT_EQ(video.size(), QSize(640, 480));
    EXPECT_TRUE(Near(At(picture, 100, 240), qRgb(0, 200, 0), 8));
    EXPECT_TRUE(Near(At(picture, 540, 240), qRgb(240, 240, 0), 8));
    EXPECT_TRUE(Near(At(video, 320, 100), qRgb(255, 0, 0), 24)) << std::hex << At(video, 320, 100);
    EXPECT_TRUE(Near(At(video, 320, 380), qRgb(0, 0, 255), 24)) << std::hex << At(video, 320, 380);
}

// --size gives pictures of that size; a 4:3 movie in a 16:9 picture stands
// in its middle with black bars beside it.
TEST(PreviewMode, WritesPicturesOfTheSizeGiven)
{
    ProjectBuilder project;
    project.Add(TrackType::Video, MediaKind::Picture, TestMedia().picture, 0, 1000);
    const std::string path = project.Save("sized");
    const std::string prefix = testenv::MakeTempSubdir("sized-out") + "/frame";
    for (const auto& [size, expected] : {std::pair{"1280x720", QSize(1280, 720)}, std::pair{"320x240", QSize(320, 240)}}) {
        SCOPED_TRACE(size);
        const RunResult run = RunOxv({"--preview", QString::fromStdString(path), "--at", "500", "--out",
                                      QString::fromStdString(prefix), "--size", QString::fromLatin1(size)});
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage picture(QString::fromStdString(prefix + "-500.png"));
        ASSERT_EQ(picture.size(), expected);
        const int w = expected.width(), h = expected.height();
        // The 4:3 movie's area: the whole height, centred.
        const int areaWidth = h * 4 / 3, left = (w - areaWidth) / 2;
        EXPECT_TRUE(Near(At(picture, left + areaWidth / 4, h / 2), qRgb(0, 200, 0), 8));
        EXPECT_TRUE(Near(At(picture, left + areaWidth * 3 / 4, h / 2), qRgb(240, 240, 0), 8));
        if (left > 4) {
            EXPECT_TRUE(Near(At(picture, left / 2, h / 2), qRgb(0, 0, 0), 8));
            EXPECT_TRUE(Near(At(picture, w - left / 2, h / 2), qRgb(0, 0, 0), 8));
        }
    }
}

// The same project through the preview and through production: a video with
// an effect, a transition into a picture, a picture-in-picture picture, an
// overlay title and a title clip. The movie is lossy (H.264 at 640 x 480):
// frames are compared by their mean channel difference, at most 6 of 255 where
// both draw the same thing. Where they differ on purpose, more:
// - a transition is drawn in steps of the preview's 80 ms ticks (12 a second)
//   against the movie's frames (25 a second), from the window's last frame
//   rather than a still of it, so its shapes stand a step or two apart: 30;
// - the title clip's background comes out of the movie's encoder darker than
//   the colour the title names (128, 0, 128 reads back near 115, 0, 113), while
//   the preview paints the colour itself: 12.
//
// The video item lasts as long as its file, and the inset starts at 0: the
// preview does not wait for a gap before a picture-in-picture item, so an
// inset starting later shows in the preview from the start.
TEST(PreviewMode, FramesAgreeWithTheExportedMovie)
{
    ProjectBuilder project;
    CMediaPart* video = project.Add(TrackType::Video, MediaKind::Video, TestMedia().clip, 0, 4000);
    video->AddEffect("Mirror,Vertical", 10);
    CMediaPart* picture = project.Add(TrackType::Video, MediaKind::Picture, TestMedia().picture, 4000, 7000);
    const TitleAttributes clipTitle = Title(TitlePlacement::AfterClip, 2000, u"The end");
    project.Add(TrackType::Video, MediaKind::Title, "", 7000, 9000, &clipTitle);
    auto* pass = dynamic_cast<CVideoPassMediaPart*>(
        project.Add(TrackType::Transition, MediaKind::Transition, "", 4000, 5000));
    ASSERT_NE(pass, nullptr);
    pass->SetTransition(12, "");
    pass->SetClipBefore(video);
    pass->SetClipAfter(picture);
    project.Add(TrackType::VideoPip, MediaKind::Picture, TestMedia().inset, 0, 1000);
    const TitleAttributes overlay = Title(TitlePlacement::OnClip, 1000, u"Over");
    project.Add(TrackType::TitleOverlay, MediaKind::Title, "", 5500, 6500, &overlay);
    const std::string path = project.Save("agree");

    const std::string folder = testenv::MakeTempSubdir("agree-out");
    const RunResult exported = RunOxv({"--export", QString::fromStdString(path), "--to", QString::fromStdString(folder),
                                 "--name", "movie", "--type", "mp4", "--size", "640*480", "--fps", "25"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string movie = folder + "/movie.mp4";

    const struct {
        std::int64_t ms;
        const char* what;
        double tolerance;
    } times[] = {
        {500, "the video with its effect and the inset picture", 6},
        {2000, "the video with its effect", 6},
        {4500, "the transition from the video into the picture", 30},
        {6000, "the picture with the overlay title", 6},
        {6750, "the picture alone", 6},
        {8000, "the title clip", 12},
    };
    QStringList args{"--preview", QString::fromStdString(path)};
    for (const auto& t : times)
        args << "--at" << QString::number(t.ms);
    args << "--out" << QString::fromStdString(folder + "/preview");
    const RunResult previewed = RunOxv(args);
    ASSERT_EQ(previewed.status, 0) << previewed.err;

    for (const auto& t : times) {
        const QImage preview(QString::fromStdString(folder + "/preview-" + std::to_string(t.ms) + ".png"));
        const QImage frame = MovieFrame(movie, t.ms, folder + "/movie-" + std::to_string(t.ms) + ".png");
        ASSERT_FALSE(preview.isNull()) << t.what;
        ASSERT_FALSE(frame.isNull()) << t.what;
        const double difference = MeanDifference(preview, frame);
        if (difference > t.tolerance) {
            ADD_FAILURE() << t.what << " at " << t.ms << " ms: mean difference " << difference << "; see "
                          << testenv::SaveForInspection(preview, "agree-preview-" + std::to_string(t.ms)) << " and "
                          << testenv::SaveForInspection(frame, "agree-movie-" + std::to_string(t.ms));
        }
        std::printf("%s at %lld ms: mean difference %.2f\n", t.what, static_cast<long long>(t.ms), difference);
    }
}

// A ruler click into a transition shows the frame the movie has there: A is
// the clip before (the video's last frame, the picture), whether or not its
// end was played, and B comes in as far as the transition has gone at that
// time. Each time is reached by a seek of the stopped timeline.
// (The clip is red above blue: its last frame and its first differ from the
// picture, not from each other.)
TEST(PreviewMode, RulerSeeksIntoTransitionsAgreeWithTheExportedMovie)
{
    ProjectBuilder project;
    CMediaPart* video = project.Add(TrackType::Video, MediaKind::Video, TestMedia().clip, 0, 4000);
    CMediaPart* picture = project.Add(TrackType::Video, MediaKind::Picture, TestMedia().picture, 4000, 7000);
    CMediaPart* again = project.Add(TrackType::Video, MediaKind::Video, TestMedia().clip, 7000, 11000);
    CMediaPart* last = project.Add(TrackType::Video, MediaKind::Video, TestMedia().clip, 11000, 15000);
    const auto link = [&](std::int64_t s, CMediaPart* before, CMediaPart* after) {
        auto* pass = dynamic_cast<CVideoPassMediaPart*>(
            project.Add(TrackType::Transition, MediaKind::Transition, "", s, s + 1000));
        ASSERT_NE(pass, nullptr);
        pass->SetTransition(12, "");
        pass->SetClipBefore(before);
        pass->SetClipAfter(after);
    };
    link(4000, video, picture);
    link(7000, picture, again);
    link(11000, again, last);
    const std::string path = project.Save("sought");
    const std::string folder = testenv::MakeTempSubdir("sought-out");
    const RunResult exported = RunOxv({"--export", QString::fromStdString(path), "--to", QString::fromStdString(folder),
                                       "--name", "movie", "--type", "mp4", "--size", "640*480", "--fps", "25"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string movie = folder + "/movie.mp4";

    const struct {
        std::int64_t ms;
        const char* what;
    } times[] = {
        {4000, "the start of the transition from the video into the picture"},
        {4500, "the middle of the transition from the video into the picture"},
        {7000, "the start of the transition from the picture into the video"},
        {7500, "the middle of the transition from the picture into the video"},
        {11500, "the middle of the transition from one video into the next"},
    };
    std::vector<std::int64_t> at;
    for (const auto& t : times)
        at.push_back(t.ms);
    const std::vector<QImage> sought = GrabSoughtTimelineFrames(project.timeline, at);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const auto& t = times[i];
        const QImage frame = MovieFrame(movie, t.ms, folder + "/movie-" + std::to_string(t.ms) + ".png");
        ASSERT_FALSE(sought[i].isNull()) << t.what;
        ASSERT_FALSE(frame.isNull()) << t.what;
        const double difference = MeanDifference(sought[i], frame);
        if (difference > 30) {
            ADD_FAILURE() << t.what << " at " << t.ms << " ms: mean difference " << difference << "; see "
                          << testenv::SaveForInspection(sought[i], "sought-preview-" + std::to_string(t.ms))
                          << " and " << testenv::SaveForInspection(frame, "sought-movie-" + std::to_string(t.ms));
        }
        std::printf("%s at %lld ms: mean difference %.2f\n", t.what, static_cast<long long>(t.ms), difference);
    }
}

}  // namespace
