// The preview player in real time: a 60 s 640 x 480 25 fps clip with sound,
// with a whole-clip effect ("Grayscale") and an overlay title, composed on the
// timeline while a music item plays beside it, both paced by wall-clock sinks.
// Reports
//   1. compose capacity: frames composed per CPU second / 25, for the frame
//      callback alone and for the whole process (decoding, sound, composing);
//   2. frames dropped;
//   3. the largest gap between a shown frame's time and the clock;
//   4. seek latency to points 3 s after a key frame (key frames every 10 s):
//      from the request to the sought frame shown;
//   5. the longest the calling (interface) thread is blocked by one seek, on
//      a 1280 x 720 H.264 clip with a key frame every 12 s;
//   6. slider drag: requests every 16 ms, then the time from the last one to
//      its frame shown (on both clips; median and worst of 5 drags): as the
//      item slider drags (each request to the key frame before its point,
//      the point moving on through the clip), and as the timeline's drags
//      (exact requests moving onwards in small steps).
//
//   build/bin/bench_preview [seconds of play, default 60] [picture.png]   (run by `make bench`)
// With a picture name, the last composed frame is saved there to look at.
#include "preview/DshowPlayer.h"
#include "preview/FrameSurface.h"
#include "preview/PlayerMode.h"
#include "render/SubtitleEffectPlay.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A slider drag: 30 requests 16 ms apart, as the slider sends them, then
// one to 0.87 of the clip; the time from that last request to its frame
// shown. The item slider's requests go to the key frame before a point
// moving on through the clip; the timeline's are exact, moving onwards from
// 0.81 of the clip in steps of 0.2 % of it.
double DragLatency(CDshowPlayer& player, std::int64_t durationMs, bool exact)
{
    for (int i = 0; i < 30; ++i) {
        if (exact)
            player.SeekMs(static_cast<std::int64_t>(durationMs * (0.81 + 0.002 * i)));
        else
            player.SeekFraction(static_cast<float>(0.1 + 0.025 * i));
        QThread::msleep(16);
    }
    const auto before = Clock::now();
    player.SeekMs(static_cast<std::int64_t>(durationMs * 0.87));
    player.WaitForSeeks();
    return Seconds(Clock::now() - before);
}

struct Spread {
    double median = 0;
    double worst = 0;
};

// Five drags of one kind, one after another.
Spread Drags(CDshowPlayer& player, std::int64_t durationMs, bool exact)
{
    std::vector<double> took;
    for (int i = 0; i < 5; ++i)
        took.push_back(DragLatency(player, durationMs, exact));
    std::sort(took.begin(), took.end());
    return {took[took.size() / 2], took.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int playSeconds = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 60) : 60;

    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    const QString music = dir.filePath("music.wav");
    std::printf("bench_preview: making a 60 s 640 x 480 clip with sound...\n");
    std::fflush(stdout);
    if (!Run({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=60", "-f", "lavfi", "-i",
              "sine=frequency=440:duration=60", "-c:v", "libx264", "-preset", "veryfast", "-g", "250",
              "-keyint_min", "250", "-sc_threshold", "0", "-c:a", "aac", "-shortest", clip}) ||
        !Run({"-f", "lavfi", "-i", "sine=frequency=330:duration=60", "-ac", "2", music})) {
        std::fprintf(stderr, "bench_preview: could not make the media\n");
        return 1;
    }

    CActiveArea area;
    area.SetQuietly(PlayerMode::Timeline);
    const RECT window{0, 0, 640, 500};
    const RECT videoRect{0, 20, 640, 500};
    CFrameSurface surface(640, 500);
    CDshowPlayer video("video1", AudioSinkChoice::WallClock);
    CDshowPlayer musicPlayer("music1", AudioSinkChoice::WallClock);
    video.SetActiveArea(&area);
    video.Attach(nullptr, &surface, videoRect);
    musicPlayer.Attach(nullptr, &surface, RECT{});
    if (video.Open(clip.toStdString(), 0) != 1 || musicPlayer.Open(music.toStdString(), 0) != 1) {
        std::fprintf(stderr, "bench_preview: the player could not open the media\n");
        return 1;
    }
    video.SetFrameRect(window);
    CVideoEffectAttribute effects;
    effects.Add("Grayscale", 7);
    video.SetEffects(effects, 60000);
    CSubtitleEffectPlay title;
    TitleOpenArgs args;
    args.frameRect = window;
    args.pictureRect = videoRect;
    args.lengthMs = 60000;
    args.kind = 1;
    args.animation = 0;  // "Basic Title"
    args.secondText = u"Overlay title over the whole clip";
    args.font.lfHeight = -28;
    args.placementMode = kTitleOverClip;
    title.Open(args);
    video.SetOverlayTitle(&title);

    std::printf("bench_preview: playing %d s in real time...\n", playSeconds);
    std::fflush(stdout);
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    musicPlayer.Play();
    video.Play();
    while (video.PositionSeconds() < playSeconds - 0.05 && Seconds(Clock::now() - wallBefore) < playSeconds + 10) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    const double wall = Seconds(Clock::now() - wallBefore);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    video.Pause();
    musicPlayer.Stop();
    if (argc > 2)
        surface.Snapshot().save(QString::fromLocal8Bit(argv[2]));
    const CDshowPlayer::Statistics stats = video.GetStatistics();

    // Seek latency: points 3 s after the key frames at 10, 20, ... 50 s.
    double worstSeek = 0, totalSeek = 0;
    int seeks = 0;
    for (int key = 10; key <= 50; key += 10) {
        const auto before = Clock::now();
        video.SeekMs((key + 3) * 1000);
        video.WaitForSeeks();
        const double took = Seconds(Clock::now() - before);
        worstSeek = std::max(worstSeek, took);
        totalSeek += took;
        ++seeks;
    }
    const Spread dragSmall = Drags(video, 60000, false);
    const Spread onwardSmall = Drags(video, 60000, true);
    video.Stop();

    // The 1280 x 720 clip with a key frame every 12 s.
    std::printf("bench_preview: making a 30 s 1280 x 720 clip, key frames 12 s apart...\n");
    std::fflush(stdout);
    const QString wide = dir.filePath("wide.mp4");
    if (!Run({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=30", "-c:v", "libx264", "-preset",
              "veryfast", "-g", "300", "-keyint_min", "300", "-sc_threshold", "0", wide})) {
        std::fprintf(stderr, "bench_preview: could not make the 1280 x 720 clip\n");
        return 1;
    }
    CFrameSurface wideSurface(640, 500);
    CDshowPlayer widePlayer("video1", AudioSinkChoice::WallClock);
    widePlayer.SetActiveArea(&area);
    widePlayer.Attach(nullptr, &wideSurface, videoRect);
    if (widePlayer.Open(wide.toStdString(), 0) != 1) {
        std::fprintf(stderr, "bench_preview: the player could not open the 1280 x 720 clip\n");
        return 1;
    }
    widePlayer.SetFrameRect(window);
    double longestBlock = 0, worstWide = 0;
    for (const std::int64_t ms : {5000, 1000, 11000, 17000, 23000, 29000, 13000}) {
        const auto before = Clock::now();
        widePlayer.SeekMs(ms);
        longestBlock = std::max(longestBlock, Seconds(Clock::now() - before));
        widePlayer.WaitForSeeks();
        worstWide = std::max(worstWide, Seconds(Clock::now() - before));
    }
    widePlayer.Play();
    for (int i = 0; i < 20; ++i) {
        const auto before = Clock::now();
        widePlayer.SeekMs(1000 + i * 1300);
        longestBlock = std::max(longestBlock, Seconds(Clock::now() - before));
        QThread::msleep(16);
    }
    widePlayer.WaitForSeeks();
    widePlayer.Pause();
    const Spread dragWide = Drags(widePlayer, 30000, false);
    const Spread onwardWide = Drags(widePlayer, 30000, true);
    widePlayer.Stop();

    const double composeCapacity = stats.composeCpuSeconds > 0 ? stats.framesShown / stats.composeCpuSeconds / 25 : 0;
    const double processCapacity = cpu > 0 ? stats.framesShown / cpu / 25 : 0;
    std::printf("\nplayed %d s of the clip in %.2f s wall, %.2f s process CPU\n", playSeconds, wall, cpu);
    std::printf("frames shown                    %lld\n", static_cast<long long>(stats.framesShown));
    std::printf("1. compose capacity (OnFrame)   %.2f  (frames per CPU second of the frame callback / 25; goal >= 4)\n",
                composeCapacity);
    std::printf("   whole-process capacity       %.2f  (frames per process CPU second / 25, decoding and sound included)\n",
                processCapacity);
    std::printf("2. frames dropped               %lld  (goal 0 on a quiet machine)\n",
                static_cast<long long>(stats.framesDropped));
    std::printf("3. largest frame-to-clock gap   %.1f ms  (goal < 40 ms; mean %.1f ms)\n", stats.largestLagSeconds * 1000,
                stats.meanLagSeconds * 1000);
    std::printf("4. seek latency, 3 s after key  worst %.1f ms, mean %.1f ms over %d seeks  (goal < 150 ms)\n",
                worstSeek * 1000, totalSeek / seeks * 1000, seeks);
    std::printf("5. longest block of the caller by one seek, 1280x720, key frames 12 s apart  %.3f ms  (goal < 16 ms)\n",
                longestBlock * 1000);
    std::printf("   worst seek to its frame there  %.1f ms\n", worstWide * 1000);
    std::printf("6. slider drag, last request to its frame  %.1f ms at 640x480, %.1f ms at 1280x720 (goal < 150 ms)\n",
                dragSmall.median * 1000, dragWide.median * 1000);
    std::printf("   (medians of 5; worst %.1f ms, %.1f ms)\n", dragSmall.worst * 1000, dragWide.worst * 1000);
    std::printf("   timeline drag onwards, exact  %.1f ms at 640x480, %.1f ms at 1280x720 (worst %.1f ms, %.1f ms)\n",
                onwardSmall.median * 1000, onwardWide.median * 1000, onwardSmall.worst * 1000,
                onwardWide.worst * 1000);
    return 0;
}
