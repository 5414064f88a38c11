// Wall time of producing a reference project (about 20 s of 640 x 480 with
// every kind of item) as "mp4", as a ratio to one plain FFmpeg transcode of a
// 20 s 640 x 480 clip to MP4 in the same run, with the time of each stage;
// then the picture quality: the PSNR of the movie's frames at five times
// against the frames the renderers draw themselves.
//
//   build/bin/bench_export [--keep]      (run by `make bench`)
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/CxImage.h"
#include "platform/ProgramFolder.h"
#include "production/FrameTiming.h"
#include "render/VideoEffect.h"
#include "production/MediaFileProcess.h"
#include "production/MediaMaker.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Run(const QStringList& args)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// CPU seconds of this process and of every tool it has waited for.
double CpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        ::getrusage(who, &u);
        total += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

RECT RectForMs(int64_t startMs, int64_t endMs)
{
    // Zoom scale 8: 64 pixels per second.
    return RECT{int32_t(startMs * 64 / 1000), 0, int32_t(endMs * 64 / 1000), 40};
}

template <typename Part>
std::unique_ptr<Part> Place(std::unique_ptr<Part> part, int kind, const std::string& path, int64_t start, int64_t end)
{
    part->SetStrings(path, path, kind);
    part->SetRect(RectForMs(start, end), 0, 8);
    return part;
}

TitleAttributes Title(const std::u16string& text, int placement)
{
    TitleAttributes a;
    a.placement = placement;
    a.kind = 1;
    a.animation = 1;
    a.firstText = a.secondText = text;
    a.font.lfHeight = -48;
    a.font.lfWeight = 700;
    a.textColour = int32_t(RGB(255, 255, 0));
    a.transparentText = 1;
    a.backgroundColour = int32_t(RGB(0, 64, 128));
    a.alignment = 2;
    return a;
}

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kFps = 25;

// The frame shown at `seconds`, decoded by the tool, as top-down R, G, B.
std::vector<uint8_t> FrameAt(const std::string& path, double seconds)
{
    QProcess process;
    // Exact colours, and the chroma as stored (each sample over its 2 x 2
    // pixels, not blurred over sharp edges): the scaler's default path sits
    // a level or two low and would be counted against the movie.
    process.start("ffmpeg", {"-v", "error", "-ss", QString::number(seconds, 'f', 3), "-i",
                             QString::fromStdString(path), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                             "-s", QString("%1x%2").arg(kW).arg(kH), "-sws_flags",
                             "neighbor+accurate_rnd+full_chroma_int", "-"});
    process.waitForFinished(-1);
    const QByteArray bytes = process.readAllStandardOutput();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Uniform(QColor colour)
{
    std::vector<uint8_t> frame(size_t(kW) * kH * 3);
    for (size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = uint8_t(colour.red());
        frame[i + 1] = uint8_t(colour.green());
        frame[i + 2] = uint8_t(colour.blue());
    }
    return frame;
}

// A catalogue effect on a top-down R, G, B frame, as the effects pass draws it.
void Effect(std::vector<uint8_t>& rgb, int effect, int step, int steps)
{
    std::vector<uint8_t> bgr(rgb.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        bgr[i] = rgb[i + 2];
        bgr[i + 1] = rgb[i + 1];
        bgr[i + 2] = rgb[i];
    }
    CxImage picture;
    picture.CreateFromArray(bgr.data(), kW, kH, kW * 3, true);
    ApplyVideoEffect(picture, effect, step, steps);
    picture.CopyToArray(bgr.data(), kW * 3, true);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = bgr[i + 2];
        rgb[i + 1] = bgr[i + 1];
        rgb[i + 2] = bgr[i];
    }
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Frame n of the movie (from 1) shows the time (n - 1) / fps; the tool's
// seek gives the first frame at or after the time asked for.
double TimeOf(int64_t n)
{
    return double(n - 1) / kFps - 0.004;
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    bool keep = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--keep")
            keep = true;
    QTemporaryDir temp(QDir::tempPath() + "/oxv-bench-XXXXXX");
    temp.setAutoRemove(!keep);
    const std::string dir = temp.path().toStdString();
    ProgramFolder::OverrideForTesting(ProgramFolder::Path(), dir + "/writable");

    // Media (not timed).
    const std::string videoA = dir + "/a.mp4", videoB = dir + "/b.mp4", inset = dir + "/inset.mp4";
    const std::string picture = dir + "/picture.jpg", red = dir + "/red.png", music = dir + "/music.wav";
    const std::string reference = dir + "/reference.mp4";
    const auto source = [](const char* pattern, int seconds) {
        return QStringList{"-f", "lavfi", "-i",
                           QString("%1=size=640x480:rate=25:duration=%2").arg(pattern).arg(seconds), "-f", "lavfi",
                           "-i", QString("sine=frequency=440:duration=%1").arg(seconds), "-shortest"};
    };
    bool made = Run(source("testsrc", 6) + QStringList{QString::fromStdString(videoA)}) &&
                Run(source("smptebars", 6) + QStringList{QString::fromStdString(videoB)}) &&
                Run(source("testsrc2", 4) + QStringList{QString::fromStdString(inset)}) &&
                Run({"-f", "lavfi", "-i", "sine=frequency=330:duration=20", "-ac", "2", QString::fromStdString(music)}) &&
                Run(source("testsrc2", 20) + QStringList{QString::fromStdString(reference)});
    QImage image(640, 480, QImage::Format_RGB888);
    image.fill(QColor(40, 90, 200));
    made = made && image.save(QString::fromStdString(picture));
    image.fill(QColor(255, 0, 0));
    made = made && image.save(QString::fromStdString(red));
    if (!made) {
        std::fprintf(stderr, "bench_export: could not make the media\n");
        return 1;
    }

    // One plain transcode of a 20 s 640 x 480 clip to MP4.
    const double transcodeCpuStart = CpuSeconds();
    const auto transcodeStart = Clock::now();
    if (!Run({"-i", QString::fromStdString(reference), QString::fromStdString(dir + "/transcoded.mp4")})) {
        std::fprintf(stderr, "bench_export: the reference transcode failed\n");
        return 1;
    }
    const double transcode = Seconds(Clock::now() - transcodeStart);
    const double transcodeCpu = CpuSeconds() - transcodeCpuStart;

    // The reference project: 20 s on the Video track.
    std::vector<std::unique_ptr<CMediaPart>> parts;
    auto add = [&parts](std::unique_ptr<CMediaPart> part) {
        parts.push_back(std::move(part));
        return parts.back().get();
    };
    CMediaPart* a = add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Video, videoA, 0, 5000));
    a->AddEffect("Fade In,From Black", 3);
    a->AddEffect("Grayscale", 7);
    CMediaPart* p = add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Picture, picture, 5000, 9000));
    p->AddEffect("Hue cycle", 18);
    auto titlePart = Place(std::make_unique<CSubTitleMediaPart>(), MediaKind::Title, "", 9000, 12000);
    titlePart->SetTitle(5, Title(u"The End Is Near", 5));
    CMediaPart* t = add(std::move(titlePart));
    CMediaPart* b = add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Video, videoB, 12000, 17000));
    b->AddEffect("Fade Out,To Black", 1);
    CMediaPart* q = add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Picture, picture, 17000, 20000));
    ProductionTracks tracks;
    tracks.video = {a, p, t, b, q};
    const std::pair<CMediaPart*, CMediaPart*> junctions[] = {{a, p}, {p, t}, {t, b}, {b, q}};
    const int passes[] = {59, 24, 42, 11};
    for (int i = 0; i < 4; ++i) {
        auto pass = Place(std::make_unique<CVideoPassMediaPart>(), MediaKind::Transition, "",
                          junctions[i].first->EndMs(), junctions[i].first->EndMs() + 1000);
        pass->SetTransition(passes[i], "");
        pass->SetClipBefore(junctions[i].first);
        pass->SetClipAfter(junctions[i].second);
        tracks.transitions.push_back(add(std::move(pass)));
    }
    tracks.insets = {add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Picture, red, 2000, 4000)),
                     add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Video, inset, 13000, 16000))};
    auto overlay = Place(std::make_unique<CSubTitleMediaPart>(), MediaKind::Title, "", 14000, 17000);
    overlay->SetTitle(3, Title(u"Overlay", 3));
    tracks.titleOverlay = {add(std::move(overlay))};
    tracks.music = {add(Place(std::make_unique<CImageMediaPart>(), MediaKind::Audio, music, 0, 20000))};

    CMediaMaker maker;
    std::mutex mutex;
    std::vector<std::pair<int, Clock::time_point>> marks;
    maker.SetProgressListener([&](int progress) {
        std::lock_guard lock(mutex);
        marks.emplace_back(progress, Clock::now());
    });
    maker.LoadTracks(tracks);
    const double exportCpuStart = CpuSeconds();
    const auto exportStart = Clock::now();
    maker.StartProduction(dir + "/movie.mp4", "mp4", 25, "640*480", "4:3");
    maker.WaitForProduction();
    const double exportTime = Seconds(Clock::now() - exportStart);
    const double exportCpu = CpuSeconds() - exportCpuStart;
    const ProductionResult result = maker.GetProductionResult();
    if (result.state != ProductionState::Done) {
        std::fprintf(stderr, "bench_export: the production failed: %s\n", result.message.c_str());
        return 1;
    }

    std::printf("export of the reference project (20 s, 640x480, 25 fps, mp4): %.2f s\n", exportTime);
    std::printf("one ffmpeg transcode of a 20 s 640x480 clip to MP4:         %.2f s\n", transcode);
    std::printf("ratio: %.2f wall, %.2f CPU (%.2f s against %.2f s)\n", exportTime / transcode,
                exportCpu / transcodeCpu, exportCpu, transcodeCpu);
    std::printf("per stage:\n");
    auto previous = exportStart;
    for (const auto& [progress, when] : marks) {
        if (progress == 5) {
            previous = when;
            continue;
        }
        int stage = 0;
        for (int s = 1; s <= ProductionStage::kCount; ++s)
            if (ProductionStage::ProgressAfter(s) == progress)
                stage = s;
        std::printf("  %d %-28s %6.2f s\n", stage, ProductionStage::Name(stage), Seconds(when - previous));
        previous = when;
    }
    // Quality: the movie against the renderers' own frames at five times.
    const std::string movie = result.moviePath;
    CMediaFileProcess renderer;
    struct Check {
        const char* what;
        int64_t n;
        std::vector<uint8_t> expected;
    };
    std::vector<Check> checks;
    {
        // 3 s: the first video, gray, with the red inset picture in the middle.
        const int64_t n = 76;
        std::vector<uint8_t> frame = FrameAt(videoA, TimeOf(n));
        Effect(frame, 7, 0, 0);
        for (int y = kH / 4; y < kH / 4 + kH / 2; ++y)
            for (int x = kW / 4; x < kW / 4 + kW / 2; ++x) {
                uint8_t* px = &frame[(size_t(y) * kW + x) * 3];
                px[0] = 255, px[1] = 0, px[2] = 0;
            }
        checks.push_back({"video, gray effect, inset picture", n, frame});
    }
    {
        // 6.5 s: the picture with the hue cycle over its whole length.
        const int64_t n = 164;
        const auto f = FrameTiming::FramesOf(5000, 9000, kFps);
        std::vector<uint8_t> frame = Uniform(QColor(40, 90, 200));
        Effect(frame, 18, int(n - f.first), int(f.count));
        checks.push_back({"picture, hue cycle", n, frame});
    }
    {
        // 10.5 s: the title clip (frame k of the piece from 9 s is movie frame 225 + k).
        const int64_t n = 264;
        std::vector<uint8_t> rgb(size_t(kW) * kH * 3);  // bottom-up, as the encoder takes it
        renderer.RenderTitleFrame(rgb.data(), kW, kH, n - 225, FrameTiming::StillFrameCount(3000, kFps), t, 0);
        std::vector<uint8_t> frame(rgb.size());
        for (int y = 0; y < kH; ++y)
            std::memcpy(&frame[size_t(y) * kW * 3], &rgb[size_t(kH - 1 - y) * kW * 3], size_t(kW) * 3);
        checks.push_back({"title clip", n, frame});
    }
    {
        // 16.5 s: the second video fading out, under the overlay title.
        const int64_t n = 414;
        std::vector<uint8_t> frame = FrameAt(videoB, TimeOf(n) - 12.0);
        const auto clip = FrameTiming::FramesOf(12000, 17000, kFps);
        Effect(frame, 1, int(n + kFps - clip.last), kFps);
        std::vector<uint8_t> bgr(frame.size());
        for (size_t i = 0; i < frame.size(); i += 3)
            bgr[i] = frame[i + 2], bgr[i + 1] = frame[i + 1], bgr[i + 2] = frame[i];
        const auto title = FrameTiming::FramesOf(14000, 17000, kFps);
        renderer.RenderTitleFrame(bgr.data(), kW, kH, n - title.first, title.count, tracks.titleOverlay[0], 1);
        for (size_t i = 0; i < frame.size(); i += 3)
            frame[i] = bgr[i + 2], frame[i + 1] = bgr[i + 1], frame[i + 2] = bgr[i];
        checks.push_back({"video, fade out, overlay title", n, frame});
    }
    checks.push_back({"picture", 489, Uniform(QColor(40, 90, 200))});
    double sum = 0;
    std::printf("PSNR against the renderers' frames:\n");
    int index = 0;
    for (const Check& c : checks) {
        const std::vector<uint8_t> actual = FrameAt(movie, TimeOf(c.n));
        const double db = Psnr(actual, c.expected);
        if (keep && actual.size() == c.expected.size()) {
            // Both pictures, for a person to compare.
            ++index;
            QImage(actual.data(), kW, kH, kW * 3, QImage::Format_RGB888)
                .save(QString::fromStdString(dir + "/check" + std::to_string(index) + "-movie.png"));
            QImage(c.expected.data(), kW, kH, kW * 3, QImage::Format_RGB888)
                .save(QString::fromStdString(dir + "/check" + std::to_string(index) + "-expected.png"));
        }
        sum += db;
        std::printf("  %6.2f s %-34s %6.2f dB\n", TimeOf(c.n), c.what, db);
    }
    std::printf("  mean %.2f dB\n", sum / double(checks.size()));
    if (keep)
        std::printf("kept in %s\n", dir.c_str());
    return 0;
}
