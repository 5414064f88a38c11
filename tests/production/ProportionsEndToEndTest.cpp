// Pictures and videos of another shape than the movie's frame, produced with
// the real tool: fitted whole, centred, with black bars, never stretched; the
// movie has the chosen size and display aspect. Clips are kept to a second.
#include "model/MediaKind.h"
#include "production/MediaMaker.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace prodtest;

namespace {

struct VideoShape {
    int width = 0;
    int height = 0;
    std::string displayAspect;
};

// ffprobe prints key=value lines for the first video stream without section wrappers. Lines
// without '=' are skipped, and a key that is missing leaves 0 or an empty aspect, so the checks
// fail rather than pass.
VideoShape ProbeShape(const std::string& path)
{
    std::string out;
    movieprobe::RunProgram("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=width,height,display_aspect_ratio", "-of", "default=nw=1", path},
                           &out);
    VideoShape shape;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "width")
            shape.width = std::stoi(value);
        else if (key == "height")
            shape.height = std::stoi(value);
        else if (key == "display_aspect_ratio")
            shape.displayAspect = value;
    }
    return shape;
}

// Mean colour of a rectangle of the picture.
QColor MeanColour(const QImage& picture, const QRect& area)
{
    // QRect's right and bottom are inclusive, so every pixel of the area counts. 64-bit sums
    // cannot overflow on a whole 1280x720 frame, and an empty area gives an invalid colour.
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool Near(const QColor& a, const QColor& b, int tolerance = 24)
{
    // Each channel is checked separately; a small error in all three still passes.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Colour(const QColor& c)
{
    // Formats a colour for failure messages.
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", c.red(), c.green(), c.blue());
    return text;
}

struct Source {
    const char* name;
    int kind;
    int width, height;
};

// size and aspect go to StartProduction; movieWidth, movieHeight, displayAspect and picture are
// what the probed movie must show.
struct Case {
    const char* name;
    Source source;
    const char* size;
    const char* aspect;
    // What comes out: the movie's frame and where the picture lies in it.
    int movieWidth, movieHeight;
    const char* displayAspect;
    QRect picture;
};

class ProportionsEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(ProportionsEndToEnd, FitsTheSourceWithBlackBarsAndWritesTheChosenShape)
{
    const Case& c = GetParam();
    const std::string folder = testenv::MakeTempSubdir("proportions");
    const QColor fill(40, 160, 220);
    std::string path = folder + "/" + c.source.name;
    if (c.source.kind == MediaKind::Picture) {
        QImage picture(c.source.width, c.source.height, QImage::Format_RGB888);
        picture.fill(fill);
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    } else {
        const std::string size = std::to_string(c.source.width) + "x" + std::to_string(c.source.height);
        // A one-second video of the fill colour, written in hex, with a sine tone; -shortest ends
        // it at the shorter stream.
        ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                    "color=c=0x28A0DC:s=" + size + ":r=25:d=1", "-f", "lavfi",
                                                    "-i", "sine=frequency=440:duration=1", "-pix_fmt", "yuv420p",
                                                    "-shortest", path}),
                  0);
    }
    auto item = MakeClip(c.source.kind, path, 0, 1000);
    ProductionTracks tracks;
    tracks.video = {item.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/movie.mp4", "mp4", 25, c.size, c.aspect), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;

    const VideoShape shape = ProbeShape(result.moviePath);
    EXPECT_EQ(shape.width, c.movieWidth);
    EXPECT_EQ(shape.height, c.movieHeight);
    EXPECT_EQ(shape.displayAspect, c.displayAspect);
    const QImage frame = movieprobe::FrameAt(result.moviePath, 0.5);
    ASSERT_EQ(frame.size(), QSize(c.movieWidth, c.movieHeight));
    const std::string saved = testenv::SaveForInspection(frame, std::string("proportions-") + c.name);
    // The picture fills its rectangle (a few pixels in from its edges, where
    // the encoder blurs the border) ...
    const QRect inner = c.picture.adjusted(4, 4, -4, -4);
    EXPECT_TRUE(Near(MeanColour(frame, inner), fill)) << Colour(MeanColour(frame, inner)) << " " << saved;
    // ... and everything outside it is black.
    const QRect bars[] = {
        QRect(0, 0, c.movieWidth, c.picture.top() - 4),                                            // above
        QRect(0, c.picture.bottom() + 5, c.movieWidth, c.movieHeight - c.picture.bottom() - 5),  // below
        QRect(0, 0, c.picture.left() - 4, c.movieHeight),                                          // left
        QRect(c.picture.right() + 5, 0, c.movieWidth - c.picture.right() - 5, c.movieHeight),    // right
    };
    for (const QRect& bar : bars) {
        if (bar.width() <= 0 || bar.height() <= 0)
            continue;
        EXPECT_TRUE(Near(MeanColour(frame, bar), Qt::black, 6))
            << "bar " << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height() << ": "
            << Colour(MeanColour(frame, bar)) << " " << saved;
    }
    // The edges of the picture lie where the fitting puts them: just inside
    // is the picture, just outside black.
    if (c.picture.left() > 0) {
        const int y = c.picture.center().y();
        EXPECT_TRUE(Near(frame.pixelColor(c.picture.left() + 3, y), fill, 40)) << saved;
        EXPECT_TRUE(Near(frame.pixelColor(c.picture.left() - 4, y), Qt::black, 20)) << saved;
    }
    if (c.picture.top() > 0) {
        const int x = c.picture.center().x();
        EXPECT_TRUE(Near(frame.pixelColor(x, c.picture.top() + 3), fill, 40)) << saved;
        EXPECT_TRUE(Near(frame.pixelColor(x, c.picture.top() - 4), Qt::black, 20)) << saved;
    }
}

const Case kCases[] = {
    {"hd-photo-into-640x480", {"wide.png", MediaKind::Picture, 1280, 720}, "640*480", "4:3", 640, 480, "4:3",
     QRect(0, 60, 640, 360)},
    {"portrait-video-into-640x480", {"portrait.mp4", MediaKind::Video, 360, 640}, "640*480", "4:3", 640, 480, "4:3",
     QRect(185, 0, 270, 480)},
    {"vga-photo-into-1280x720", {"vga.png", MediaKind::Picture, 640, 480}, "1280*720", "16:9", 1280, 720, "16:9",
     QRect(160, 0, 960, 720)},
    // A 4:3 size with the 16:9 aspect is made in a real 16:9 frame.
    {"hd-photo-into-640x480-at-16-9", {"wide.png", MediaKind::Picture, 1280, 720}, "640*480", "16:9", 640, 360,
     "16:9", QRect(0, 0, 640, 360)},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ProportionsEndToEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so
                             // "hd-photo-into-640x480" becomes "hd_photo_into_640x480".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A portrait phone video on the picture-in-picture track stands in the middle
// of the inset rectangle (320 x 240 at 160, 120 in a 640 x 480 movie), black
// bars filling the rest of the rectangle; the movie shows around it.
TEST(ProportionsEndToEndInset, APortraitInsetVideoIsFittedIntoTheInsetRectangle)
{
    const std::string folder = testenv::MakeTempSubdir("proportions-inset");
    const std::string main = folder + "/main.png", portrait = folder + "/portrait.mp4";
    // A blue picture the size of the movie, so blue shows anywhere the inset does not cover.
    QImage picture(640, 480, QImage::Format_RGB888);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(main)));
    // This portrait video has no sound; only its picture is checked.
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "color=c=0x28A0DC:s=360x640:r=25:d=1", "-pix_fmt", "yuv420p",
                                                portrait}),
              0);
    auto first = MakeClip(MediaKind::Picture, main, 0, 1000);
    auto inset = MakeClip(MediaKind::Video, portrait, 0, 1000);
    ProductionTracks tracks;
    tracks.video = {first.get()};
    tracks.insets = {inset.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/movie.mp4", "mp4", 25, "640*480", "4:3"), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    const QImage frame = movieprobe::FrameAt(result.moviePath, 0.5);
    ASSERT_EQ(frame.size(), QSize(640, 480));
    const std::string saved = testenv::SaveForInspection(frame, "proportions-inset-portrait");
    // FitSource(360, 640 into 320 x 240): 135 x 240 at 92 in the rectangle.
    const QRect video(160 + 92, 120, 135, 240);
    EXPECT_TRUE(Near(MeanColour(frame, video.adjusted(4, 4, -4, -4)), QColor(40, 160, 220)))
        << Colour(MeanColour(frame, video.adjusted(4, 4, -4, -4))) << " " << saved;
    // Columns 164 to 247 stay 4 px inside the rectangle and end 5 px before the video at 252; the
    // right bar starts 5 px after the video ends at 387.
    EXPECT_TRUE(Near(MeanColour(frame, QRect(164, 124, 84, 232)), Qt::black, 6)) << saved;   // left bar
    EXPECT_TRUE(Near(MeanColour(frame, QRect(392, 124, 84, 232)), Qt::black, 6)) << saved;   // right bar
    // Rows 0 to 109 lie above the inset rectangle at 120, where only the blue main picture shows.
    EXPECT_TRUE(Near(MeanColour(frame, QRect(0, 0, 640, 110)), QColor(0, 0, 255), 12)) << saved;  // the movie
}

}  // namespace
