// What production refuses before any frame is made: sources that cannot give
// what the timeline asks of them, and transitions or effects the program does
// not know. Each case failed before the checks existed by making a movie
// that silently lacked the part.
#include "production/FFmpegRunner.h"
#include "production/MediaFileProcess.h"
#include "production/MediaMaker.h"
#include "production/SourceChecks.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

// Owns the parts while the tracks hold raw pointers to them. The unique_ptr targets never move
// when the vector grows, so every pointer handed out stays valid as long as the Owned value lives.
struct Owned {
    std::vector<std::unique_ptr<CMediaPart>> parts;
    CMediaPart* Add(TrackItems& track, std::unique_ptr<CMediaPart> part)
    {
        parts.push_back(std::move(part));
        track.push_back(parts.back().get());
        return parts.back().get();
    }
};

// An 8000 x 6000 JPEG (48 megapixels), made once.
const std::string& HugePicture()
{
    // The lambda runs only on the first call, so the 48-megapixel JPEG is encoded once per
    // process. Any EXPECT failure inside it is charged to whichever test calls it first.
    static const std::string path = [] {
        const std::string p = testenv::MakeTempSubdir("huge") + "/huge.jpg";
        QImage image(8000, 6000, QImage::Format_RGB888);
        image.fill(QColor(0, 0, 255));
        EXPECT_TRUE(image.save(QString::fromStdString(p), "JPEG", 50));
        return p;
    }();
    return path;
}

}  // namespace

// Each case puts one item on one track and expects either no problem or exactly one message that
// begins with the expected text.
TEST(SourceChecks, EachSourceThatCannotGiveWhatTheTimelineAsksIsNamedWithItsReason)
{
    const TestMedia& media = Media();
    const std::string folder = testenv::MakeTempSubdir("checks");
    const std::string notPicture = folder + "/words.png";
    std::ofstream(notPicture) << "not a picture at all";
    const std::string missing = folder + "/gone.mp4";

    struct Case {
        const char* what;
        int track;  // 0 video, 1 inset, 2 music
        int kind;
        std::string path;
        int64_t lengthMs;
        std::string expected;  // "" = no problem
    };
    // videoA is 2 s long. An item of 2000 ms passes, and 2125 ms still passes. An item of 4000 ms
    // is reported as "holds 2.0 s of the 4.0 s".
    const std::vector<Case> cases = {
        {"a clip that covers its item", 0, MediaKind::Video, media.videoA, 2000, ""},
        {"a clip a little shorter than its item", 0, MediaKind::Video, media.videoA, 2125, ""},
        {"a clip that holds half of its item", 0, MediaKind::Video, media.videoA, 4000,
         media.videoA + " holds 2.0 s of the 4.0 s the timeline uses"},
        {"a missing clip", 0, MediaKind::Video, missing, 1000, missing + " does not exist"},
        {"a folder for a clip", 0, MediaKind::Video, folder, 1000, folder + " is a folder, not a media file"},
        // A still picture opens as a video of a single frame.
        {"a picture for a clip", 0, MediaKind::Video, media.blue, 1000,
         media.blue + " holds 0.0 s of the 1.0 s the timeline uses"},
        {"a picture", 0, MediaKind::Picture, media.blue, 5000, ""},
        {"a file that is no picture", 0, MediaKind::Picture, notPicture, 1000,
         notPicture + " could not be read as a picture"},
        {"a missing inset picture", 1, MediaKind::Picture, folder + "/gone.png", 1000,
         folder + "/gone.png does not exist"},
        {"a 48-megapixel inset picture", 1, MediaKind::Picture, HugePicture(), 1000, ""},
        {"a short inset video", 1, MediaKind::Video, media.videoB, 3000,
         media.videoB + " holds 2.0 s of the 3.0 s the timeline uses"},
        {"music", 2, MediaKind::Audio, media.music, 3000, ""},
        {"a picture for music", 2, MediaKind::Audio, media.red, 3000, media.red + " holds no sound that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned owned;
        TrackItems video, insets, music;
        // Picks the track the case names: 0 video, 1 inset, any other number music.
        TrackItems& track = c.track == 0 ? video : c.track == 1 ? insets : music;
        owned.Add(track, MakeClip(c.kind, c.path, 0, c.lengthMs));
        if (c.track != 0)  // a movie for the inset to lie on
            owned.Add(video, MakeClip(MediaKind::Picture, media.red, 0, 10000));
        // The five slots run video, transitions, insets, music, then one slot never filled here.
        // Tracks that are not under test are passed as null.
        const std::vector<std::string> problems = CheckProductionSources({&video, nullptr, &insets, &music, nullptr});
        if (c.expected.empty()) {
            // gtest evaluates the streamed message only when the check fails, so front() is
            // reached only when the vector is not empty.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            // Only the prefix is compared, so text that follows the expected wording does not fail
            // the case.
            EXPECT_EQ(problems.front().substr(0, c.expected.size()), c.expected) << problems.front();
        }
    }
}

// Id 9999 is unknown and ids 3 and 2 are known. The expected list therefore holds only the Sepia
// effect and the transition at 2500 ms, in that order.
TEST(SourceChecks, UnknownTransitionsAndEffectsAreNamedByIdAndName)
{
    const TestMedia& media = Media();
    Owned owned;
    TrackItems video, transitions;
    CMediaPart* a = owned.Add(video, MakeClip(MediaKind::Picture, media.blue, 0, 3000));
    CMediaPart* b = owned.Add(video, MakeClip(MediaKind::Picture, media.red, 3000, 6000));
    a->AddEffect("Sepia", 9999);
    b->AddEffect("Known", 3);
    owned.parts.push_back(MakeTransition(2500, 9999, a, b));
    // Gives the transition the name that its message quotes.
    static_cast<CVideoPassMediaPart*>(owned.parts.back().get())->SetTransition(9999, "Swirl");
    transitions.push_back(owned.parts.back().get());
    owned.parts.push_back(MakeTransition(4000, 2, a, b));
    transitions.push_back(owned.parts.back().get());

    const SourceCheckTracks tracks{&video, &transitions, nullptr, nullptr, nullptr};
    const std::vector<std::string> expected = {
        media.blue + " has an effect the program does not know: id 9999 (\"Sepia\")",
        "the transition at 2.5 s is one the program does not know: id 9999 (\"Swirl\")",
    };
    EXPECT_EQ(UnknownCatalogueEntries(tracks), expected);
    // On sources that are otherwise sound, the full check reports exactly the catalogue problems.
    EXPECT_EQ(CheckProductionSources(tracks), expected);
}

// The blue picture makes the movie 6000 ms long. Of the two overlapping insets, only the earlier
// one, at 1.0 s, is named. The inset starting at 7000 ms lies past the end.
TEST(SourceChecks, AnInsetVideoThatCouldNotBeDrawnIsNamed)
{
    const TestMedia& media = Media();
    Owned owned;
    TrackItems video, insets;
    owned.Add(video, MakeClip(MediaKind::Picture, media.blue, 0, 6000));
    owned.Add(insets, MakeClip(MediaKind::Video, media.videoA, 1000, 3000));
    owned.Add(insets, MakeClip(MediaKind::Video, media.videoB, 2000, 4000));  // overlaps the first
    owned.Add(insets, MakeClip(MediaKind::Video, media.videoB, 7000, 9000));  // after the movie
    const std::vector<std::string> expected = {
        "the inset video " + media.videoA + " at 1.0 s overlaps another inset video and cannot be drawn",
        "the inset video " + media.videoB + " starts at 7.0 s, after the movie's end at 6.0 s",
    };
    EXPECT_EQ(CheckProductionSources({&video, nullptr, &insets, nullptr, nullptr}), expected);
}

TEST(SourceChecks, ProductionStopsBeforeItsFirstFrameAndNamesTheShortClip)
{
    const TestMedia& media = Media();
    const std::string folder = testenv::MakeTempSubdir("checks-production");
    Owned owned;
    ProductionTracks tracks;
    owned.Add(tracks.video, MakeClip(MediaKind::Video, media.videoA, 0, 8000));
    owned.Add(tracks.music, MakeClip(MediaKind::Audio, media.music, 0, 8000));
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    // A return of 1 only means production started. The source check fails afterwards, inside the
    // run.
    ASSERT_EQ(maker.StartProduction(folder + "/film.mp4", "mp4", 25, "160*120", "4:3"), 1);
    // Blocks until the run ends, so the result read next is final.
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(result.message,
              "The movie could not be made: " + media.videoA + " holds 2.0 s of the 8.0 s the timeline uses.");
    // Nothing at all was written to the output folder, neither the movie nor any intermediate
    // file.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(SourceChecks, A48MegapixelInsetPictureIsDrawn)
{
    // Above the toolkit's default allocation limit for some formats, and
    // far above what a frame needs: it is read all the same.
    CMediaFileProcess steps;
    // 80 × 60 pixels at 3 bytes each is 14400 bytes, all zero before loading.
    std::vector<uint8_t> pixels(80 * 60 * 3, 0);
    ASSERT_EQ(steps.LoadPictureScaled(HugePicture(), 80, 60, pixels.data(), 1), 1);
    // Blue, stored B, G, R.
    EXPECT_GT(pixels[0], 200);
    EXPECT_LT(pixels[2], 60);
}

TEST(ToolMessages, AFailedRunSaysWhatTheToolSaidOnceAndWithoutItsBanner)
{
    const std::string folder = testenv::MakeTempSubdir("tool-words");
    const std::string broken = folder + "/clip.mp4";
    std::ofstream(broken) << "not a movie";
    ToolRunOptions options;
    options.logPath = folder + "/converter.log";
    // The input is text, not a movie, so ffmpeg must fail on it.
    const ToolOutcome outcome = RunToolArgs({ToolPath(), "-y", "-i", broken, folder + "/piece.mp4"}, options);
    EXPECT_FALSE(outcome.Succeeded());
    const std::string why = outcome.Reason();
    // The first and last occurrences being equal means the path appears at most once. The next
    // check shows that it does appear.
    EXPECT_EQ(why.find(broken), why.rfind(broken)) << why;
    EXPECT_NE(why.find(broken + ": Invalid data found when processing input"), std::string::npos) << why;
    std::ifstream log(options.logPath);
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    // The banner line is not in the log written for the run.
    EXPECT_EQ(text.find("ffmpeg version"), std::string::npos) << text;
}

TEST(ToolMessages, TheErrorLineIsTheToolsReasonNotItsReport)
{
    const std::string log = testenv::MakeTempSubdir("tool-log") + "/converter.log";
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"ffmpeg -i \"error.mp4\" out.mp4\nInput #0, mov\n  Duration: 00:00:02\n"
         "error.mp4: Invalid data found when processing input\n",
         "error.mp4: Invalid data found when processing input"},
        {"cmd\n[mp4 @ 0x1] Could not find tag for codec\nframe=  1 fps=0\rframe=  2 fps=0\n"
         "Conversion failed!\n",
         "[mp4 @ 0x1] Could not find tag for codec"},
        {"cmd\nsomething odd happened\nframe=  9 fps=0\n", ""},
        {"cmd\n", ""},
    };
    for (const Case& c : cases) {
        // The temporary stream truncates the log and closes at the end of the statement, so
        // ToolErrorLine reads only this case's text.
        std::ofstream(log) << c.text;
        EXPECT_EQ(ToolErrorLine(log), c.line) << c.text;
    }
}
