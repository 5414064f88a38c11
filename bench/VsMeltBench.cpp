// oxv+ against Debian's melt on the same timeline, in turns, in one run:
// wall time, CPU time (the program and every tool it started) and peak
// memory, at timelines of 20, 60 and 180 s. Both sides encode x264 preset
// medium, crf 23, with the same encoder threads, and AAC at 128 kb/s.
//
// The timeline repeats a 20 s unit: a 10 s clip with its sound, a 5 s
// picture, 5 s of colour bars, a 1 s fade from the clip into the picture, an
// overlay title for 3 s, and a stereo music WAV under all of it. melt gets it
// as MLT XML (the fade as a dissolve of the clip's next second over the
// picture, the title as a text filter); oxv+ as its own tracks.
//
//   nice -n 10 build/bin/bench_vs_melt [--runs N] [--threads N] [--pieces MS] [--keep] [seconds...]
//
// --pieces MS cuts each timeline into items of MS milliseconds (each with a
// music item under it) and runs oxv+ alone: its memory against the number of
// items.
//
// Both outputs are checked (length, streams, one picture) before a figure is
// believed. The first run's movies are also measured against their sources:
// luma and chroma PSNR where nothing is drawn, and the video's bit rate.
// melt comes from tools/setup-debian.sh (package "melt").
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "production/MediaMaker.h"
#include "render/Catalogues.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kFps = 25;
constexpr int kUnitSeconds = 20;
const QColor kPictureColour(40, 90, 200);
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct RunResult {
    bool ok = false;
    double wall = 0;
    double cpu = 0;
    long peakKb = 0;  // the largest single process
    std::string output;  // what the child printed
};

// Runs a program (no shell) and measures it with everything it started and
// waited for.
RunResult Measure(const std::vector<std::string>& args, const std::string& logPath)
{
    RunResult r;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return r;
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], 1);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            ::dup2(log, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        r.output.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakKb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

bool Tool(const std::vector<std::string>& args)
{
    std::vector<std::string> full{"ffmpeg", "-v", "error", "-y"};
    full.insert(full.end(), args.begin(), args.end());
    return Measure(full, "/dev/null").ok;
}

std::string Capture(const std::vector<std::string>& args)
{
    return Measure(args, "/dev/null").output;
}

struct Media {
    std::string clip, picture, bars, music;
};

bool MakeMedia(const std::string& dir, Media& m)
{
    m.clip = dir + "/clip.mp4";  // 11 s: melt's fade takes the 11th second
    m.picture = dir + "/picture.jpg";
    m.bars = dir + "/bars.mp4";
    m.music = dir + "/music.wav";
    QImage image(kW, kH, QImage::Format_RGB888);
    image.fill(kPictureColour);
    return Tool({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=11", "-f", "lavfi", "-i",
                 "sine=frequency=440:duration=11", "-shortest", "-pix_fmt", "yuv420p", m.clip}) &&
           Tool({"-f", "lavfi", "-i", "smptebars=size=640x480:rate=25:duration=5", "-pix_fmt", "yuv420p", m.bars}) &&
           Tool({"-f", "lavfi", "-i", "sine=frequency=330:duration=" + std::to_string(kUnitSeconds), "-ac", "2",
                 m.music}) &&
           image.save(QString::fromStdString(m.picture), nullptr, 95);
}

int FadeIndex()
{
    for (size_t i = 0; i < catalogue::VideoPassNames.size(); ++i)
        if (std::strcmp(catalogue::VideoPassNames[i], "Fade") == 0)
            return int(i);
    return 0;
}

// --- oxv+ ------------------------------------------------------------------

RECT RectForMs(int64_t startMs, int64_t endMs)
{
    return RECT{int32_t(startMs * 64 / 1000), 0, int32_t(endMs * 64 / 1000), 40};
}

std::unique_ptr<CMediaPart> Clip(int kind, const std::string& path, int64_t start, int64_t end)
{
    auto part = std::make_unique<CImageMediaPart>();
    part->SetStrings(path, path, kind);
    part->SetRect(RectForMs(start, end), 0, 8);
    return part;
}

// The child that produces with oxv+: prints its own peak memory and that of
// the tools it ran, in kB.
// With `pieceMs`, the same length is cut into many short items instead: clip,
// picture and bars in turn on the Video track, each clip with its sound, and
// a music item under each piece (memory against the number of items).
int ProduceWithOxv(const std::string& dir, int units, int threads, const std::string& out, int pieceMs)
{
    Media m;
    m.clip = dir + "/clip.mp4";
    m.picture = dir + "/picture.jpg";
    m.bars = dir + "/bars.mp4";
    m.music = dir + "/music.wav";
    std::vector<std::unique_ptr<CMediaPart>> parts;
    auto keep = [&parts](std::unique_ptr<CMediaPart> p) {
        parts.push_back(std::move(p));
        return parts.back().get();
    };
    ProductionTracks tracks;
    const int64_t totalMs = int64_t(units) * kUnitSeconds * 1000;
    for (int64_t at = 0, i = 0; pieceMs > 0 && at < totalMs; at += pieceMs, ++i) {
        const int64_t end = std::min(totalMs, at + pieceMs);
        const int kind = i % 3 == 1 ? MediaKind::Picture : MediaKind::Video;
        const std::string& path = i % 3 == 0 ? m.clip : i % 3 == 1 ? m.picture : m.bars;
        tracks.video.push_back(keep(Clip(kind, path, at, end)));
        tracks.music.push_back(keep(Clip(MediaKind::Audio, m.music, at, end)));
    }
    for (int u = 0; pieceMs <= 0 && u < units; ++u) {
        const int64_t at = int64_t(u) * kUnitSeconds * 1000;
        CMediaPart* clip = keep(Clip(MediaKind::Video, m.clip, at, at + 10000));
        CMediaPart* picture = keep(Clip(MediaKind::Picture, m.picture, at + 10000, at + 15000));
        CMediaPart* bars = keep(Clip(MediaKind::Video, m.bars, at + 15000, at + 20000));
        tracks.video.insert(tracks.video.end(), {clip, picture, bars});
        auto fade = std::make_unique<CVideoPassMediaPart>();
        fade->SetStrings("", "", MediaKind::Transition);
        fade->SetTransition(FadeIndex(), "Fade");
        fade->SetClipBefore(clip);
        fade->SetClipAfter(picture);
        fade->SetRect(RectForMs(at + 10000, at + 11000), 0, 8);
        tracks.transitions.push_back(keep(std::move(fade)));
        auto title = std::make_unique<CSubTitleMediaPart>();
        title->SetStrings("", "", MediaKind::Title);
        TitleAttributes a;
        a.kind = 1;
        a.animation = 0;
        a.firstText = a.secondText = u"Overlay";
        a.font.lfHeight = -40;
        a.font.lfWeight = 700;
        a.textColour = int32_t(RGB(255, 255, 0));
        a.transparentText = 1;
        a.alignment = 2;
        title->SetTitle(3, a);
        title->SetRect(RectForMs(at + 3000, at + 6000), 0, 8);
        tracks.titleOverlay.push_back(keep(std::move(title)));
        tracks.music.push_back(keep(Clip(MediaKind::Audio, m.music, at, at + 20000)));
    }
    CMediaMaker maker;
    maker.SetEncoderThreads(threads);
    maker.LoadTracks(tracks);
    maker.StartProduction(out, "mp4", kFps, "640*480", "4:3");
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    if (result.state != ProductionState::Done) {
        std::fprintf(stderr, "oxv+ failed: %s\n", result.message.c_str());
        return 1;
    }
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%ld %ld\n", self.ru_maxrss, children.ru_maxrss);
    return 0;
}

// --- melt ------------------------------------------------------------------

std::string MeltXml(const Media& m, int units)
{
    const int unit = kUnitSeconds * kFps;
    const int frames = units * unit;
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt LC_NUMERIC=\"C\">\n"
      << "<profile description=\"640x480 25\" width=\"" << kW << "\" height=\"" << kH
      << "\" progressive=\"1\" sample_aspect_num=\"1\" sample_aspect_den=\"1\" display_aspect_num=\"4\""
         " display_aspect_den=\"3\" frame_rate_num=\""
      << kFps << "\" frame_rate_den=\"1\" colorspace=\"601\"/>\n";
    auto producer = [&x](const char* id, const std::string& path, int length) {
        x << "<producer id=\"" << id << "\" in=\"0\" out=\"" << length - 1 << "\"><property name=\"length\">"
          << length << "</property><property name=\"resource\">" << path << "</property></producer>\n";
    };
    producer("clip", m.clip, 11 * kFps);
    producer("picture", m.picture, 5 * kFps);
    producer("bars", m.bars, 5 * kFps);
    producer("music", m.music, kUnitSeconds * kFps);
    x << "<playlist id=\"main\">\n";
    for (int u = 0; u < units; ++u)
        x << "<entry producer=\"clip\" in=\"0\" out=\"249\"/><entry producer=\"picture\" in=\"0\" out=\"124\"/>"
             "<entry producer=\"bars\" in=\"0\" out=\"124\"/>\n";
    x << "</playlist>\n<playlist id=\"fade\">\n";
    for (int u = 0; u < units; ++u)
        x << "<blank length=\"" << (u == 0 ? 250 : unit - 25) << "\"/><entry producer=\"clip\" in=\"250\" out=\"274\"/>\n";
    x << "</playlist>\n<playlist id=\"tune\">\n";
    for (int u = 0; u < units; ++u)
        x << "<entry producer=\"music\" in=\"0\" out=\"" << unit - 1 << "\"/>\n";
    x << "</playlist>\n<tractor id=\"timeline\" in=\"0\" out=\"" << frames - 1 << "\">\n<multitrack>\n"
      << "<track producer=\"main\"/><track producer=\"fade\"/><track producer=\"tune\" hide=\"video\"/>\n"
      << "</multitrack>\n";
    for (int u = 0; u < units; ++u) {
        const int at = u * unit;
        x << "<transition mlt_service=\"luma\" in=\"" << at + 250 << "\" out=\"" << at + 274
          << "\"><property name=\"a_track\">0</property><property name=\"b_track\">1</property>"
             "<property name=\"reverse\">1</property></transition>\n";
        // FFmpeg's text filter: MLT's own text filters need an X display.
        x << "<filter mlt_service=\"avfilter.drawtext\" in=\"" << at + 75 << "\" out=\"" << at + 149
          << "\"><property name=\"av.text\">Overlay</property><property name=\"av.fontsize\">40</property>"
             "<property name=\"av.fontcolor\">yellow</property><property name=\"av.fontfile\">"
          << kFont << "</property><property name=\"av.x\">(w-tw)/2</property>"
             "<property name=\"av.y\">(h-th)/2</property></filter>\n";
    }
    for (int track : {1, 2})
        x << "<transition mlt_service=\"mix\" in=\"0\" out=\"" << frames - 1
          << "\"><property name=\"a_track\">0</property><property name=\"b_track\">" << track
          << "</property><property name=\"always_active\">1</property><property name=\"sum\">1</property>"
             "</transition>\n";
    x << "</tractor>\n</mlt>\n";
    return x.str();
}

// --- checks ------------------------------------------------------------------

// Length, streams and one picture of an output: "" when it is right.
std::string CheckOutput(const std::string& path, double seconds, bool lookAtPicture)
{
    const std::string streams = Capture({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,channels",
                                         "-of", "csv=p=0", path});
    if (streams.find("h264") == std::string::npos || streams.find("aac") == std::string::npos)
        return "streams: " + streams;
    const std::string duration =
        Capture({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    const double d = std::atof(duration.c_str());
    if (std::fabs(d - seconds) > 0.1)
        return "length " + duration;
    if (!lookAtPicture)
        return {};
    // 12.5 s lies in the picture: its colour.
    const std::string rgb = Capture({"ffmpeg", "-v", "error", "-ss", "12.5", "-i", path, "-frames:v", "1", "-vf",
                                     "scale=1:1:flags=area", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (rgb.size() != 3)
        return "no picture at 12.5 s";
    const int dr = std::abs(uint8_t(rgb[0]) - kPictureColour.red());
    const int dg = std::abs(uint8_t(rgb[1]) - kPictureColour.green());
    const int db = std::abs(uint8_t(rgb[2]) - kPictureColour.blue());
    if (dr + dg + db > 24)
        return "the picture at 12.5 s is not the picture's colour";
    return {};
}

// Luma and chroma PSNR of a stretch of a movie against its source, from
// the tool's psnr filter (mean squared error per plane over the frames).
struct PlanePsnr {
    bool ok = false;
    double y = 0, u = 0, v = 0;
};

PlanePsnr PsnrOf(const std::string& movie, double from, double to, const std::vector<std::string>& source,
                 double sourceFrom)
{
    auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        return std::string(text);
    };
    std::vector<std::string> args{"ffmpeg", "-v", "error", "-i", movie};
    args.insert(args.end(), source.begin(), source.end());
    // The source in the movie's format by the exact conversion (a JPEG is
    // full-range: it is brought to studio range as both programs do).
    args.insert(args.end(),
                {"-filter_complex",
                 "[0:v]trim=start=" + number(from) + ":end=" + number(to) + ",setpts=PTS-STARTPTS[a];[1:v]trim=start=" +
                     number(sourceFrom) + ":end=" + number(sourceFrom + to - from) +
                     ",setpts=PTS-STARTPTS,scale=flags=bicubic+accurate_rnd:out_range=tv,format=yuv420p[b];"
                     "[a][b]psnr=stats_file=-",
                 "-f", "null", "-"});
    std::istringstream lines(Capture(args));
    double mse[3] = {0, 0, 0};
    int frames = 0;
    for (std::string line; std::getline(lines, line);) {
        double y = 0, u = 0, v = 0;
        const size_t at = line.find("mse_y:");
        if (at == std::string::npos || std::sscanf(line.c_str() + at, "mse_y:%lf mse_u:%lf mse_v:%lf", &y, &u, &v) != 3)
            continue;
        mse[0] += y, mse[1] += u, mse[2] += v;
        ++frames;
    }
    PlanePsnr p;
    if (frames == 0)
        return p;
    auto db = [frames](double sum) {
        const double m = sum / frames;
        return m <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / m);
    };
    p.ok = true;
    p.y = db(mse[0]), p.u = db(mse[1]), p.v = db(mse[2]);
    return p;
}

// The stretches of the first unit nothing is drawn on, each against its
// source, and the video's bit rate. The clip twice: before the title, and
// after it (there the encoder still carries what each program drew, and the
// two titles differ).
std::string QualityOf(const std::string& movie, const Media& m)
{
    const PlanePsnr early = PsnrOf(movie, 0, 3, {"-i", m.clip}, 0);
    const PlanePsnr clip = PsnrOf(movie, 6, 10, {"-i", m.clip}, 6);
    const PlanePsnr picture =
        PsnrOf(movie, 11, 15, {"-loop", "1", "-framerate", std::to_string(kFps), "-t", "5", "-i", m.picture}, 0);
    const PlanePsnr bars = PsnrOf(movie, 15, 20, {"-i", m.bars}, 0);
    const std::string rate = Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "stream=bit_rate", "-of", "csv=p=0", movie});
    char text[240];
    std::snprintf(text, sizeof text, "%5.2f/%5.2f/%5.2f  %5.2f/%5.2f/%5.2f  %5.2f/%5.2f/%5.2f  %5.2f/%5.2f/%5.2f  %6.0f",
                  early.y, early.u, early.v, clip.y, clip.u, clip.v, picture.y, picture.u, picture.v, bars.y, bars.u,
                  bars.v, std::atof(rate.c_str()) / 1000);
    return early.ok && clip.ok && picture.ok && bars.ok ? text : "could not be measured";
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc >= 6 && std::string(argv[1]) == "--produce") {
        QGuiApplication app(argc, argv);
        const std::string dir = argv[2];
        ProgramFolder::OverrideForTesting(ProgramFolder::Path(), dir + "/writable");
        return ProduceWithOxv(dir, std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argc >= 7 ? std::atoi(argv[6]) : 0);
    }
    QGuiApplication app(argc, argv);
    int runs = 3;
    int threads = 2;
    bool keep = false;
    int pieceMs = 0;
    std::vector<int> lengths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--threads" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (a == "--pieces" && i + 1 < argc)
            pieceMs = std::max(0, std::atoi(argv[++i]));
        else if (a == "--keep")
            keep = true;
        else
            lengths.push_back(std::atoi(a.c_str()));
    }
    if (lengths.empty())
        lengths = {20, 60, 180};

    QTemporaryDir temp(QDir::tempPath() + "/oxv-vs-melt-XXXXXX");
    temp.setAutoRemove(!keep);
    const std::string dir = temp.path().toStdString();
    Media media;
    if (!MakeMedia(dir, media)) {
        std::fprintf(stderr, "bench_vs_melt: could not make the media\n");
        return 1;
    }
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;

    std::printf("oxv+ against melt, x264 preset medium crf 23, %d encoder threads, AAC 128 kb/s, 640x480 25 fps, "
                "%d run(s) of each side in turns; medians. MB: peak of the program (+ its largest tool)\n",
                threads, runs);
    std::printf("%8s %-8s %9s %9s %9s %9s %8s %8s %17s %8s\n", "timeline", "side", "oxv wall", "melt wall",
                "oxv cpu", "melt cpu", "wall x", "cpu x", "oxv MB", "melt MB");
    int failures = 0;
    for (int seconds : lengths) {
        const int units = std::max(1, seconds / kUnitSeconds);
        const std::string xml = dir + "/timeline" + std::to_string(units) + ".mlt";
        std::ofstream(xml) << MeltXml(media, units);
        struct Side {
            std::string name;  // "melt" or "oxv+"
            std::vector<double> wall, cpu;
            long peak = 0, own = 0, tools = 0;
            std::string quality;  // of its first run's movie
            bool wrong = false;  // a check of its movie failed
        };
        std::vector<Side> sides(2);
        sides[0].name = "melt";
        sides[1].name = "oxv+";
        for (int run = 0; run < runs; ++run) {
            // Each run starts with another side: none always goes first on
            // a machine others share.
            for (size_t turn = 0; turn < sides.size(); ++turn) {
                Side& side = sides[(turn + size_t(run)) % sides.size()];
                const bool melt = side.name == "melt";
                if (melt && pieceMs > 0)
                    continue;  // oxv+ alone: its memory against the number of items
                const std::string out = dir + "/" + side.name + ".mp4";
                const std::vector<std::string> args =
                    melt ? std::vector<std::string>{"melt", "-silent", xml, "-consumer", "avformat:" + out,
                                                    "vcodec=libx264", "preset=medium", "crf=23", "acodec=aac",
                                                    "ab=128k", "frequency=44100", "channels=2",
                                                    "threads=" + std::to_string(threads), "real_time=-2"}
                         : std::vector<std::string>{self, "--produce", dir, std::to_string(units),
                                                    std::to_string(threads), out, std::to_string(pieceMs)};
                const RunResult r = Measure(args, dir + "/" + side.name + ".log");
                const std::string problem =
                    r.ok ? CheckOutput(out, units * kUnitSeconds, pieceMs <= 0) : "did not finish";
                if (problem.empty() && run == 0 && pieceMs <= 0)
                    side.quality = QualityOf(out, media);
                std::remove(out.c_str());
                if (!problem.empty()) {
                    // A wrong movie is reported; its times count only when it
                    // was made at all.
                    std::fprintf(stderr, "%s at %d s: %s (log in %s)\n", side.name.c_str(), seconds,
                                 problem.c_str(), dir.c_str());
                    ++failures;
                    side.wrong = true;
                    temp.setAutoRemove(false);
                    if (!r.ok)
                        continue;
                }
                side.wall.push_back(r.wall);
                side.cpu.push_back(r.cpu);
                side.peak = std::max(side.peak, r.peakKb);
                long own = 0, tools = 0;
                if (!melt && std::sscanf(r.output.c_str(), "%ld %ld", &own, &tools) == 2) {
                    side.own = std::max(side.own, own);
                    side.tools = std::max(side.tools, tools);
                }
            }
        }
        const Side& m = sides[0];
        const double mw = Median(m.wall), mc = Median(m.cpu);
        for (size_t i = 1; i < sides.size(); ++i) {
            const Side& o = sides[i];
            const double ow = Median(o.wall), oc = Median(o.cpu);
            std::printf("%6d s %-8s %8.2fs %8.2fs %8.2fs %8.2fs %8.2f %8.2f %6.0f (+%4.0f) %8.0f%s\n", seconds,
                        o.name.c_str(), ow, mw, oc, mc, mw > 0 ? ow / mw : 0, mc > 0 ? oc / mc : 0,
                        o.own / 1024.0, o.tools / 1024.0, m.peak / 1024.0,
                        o.wrong || m.wrong ? "  (a movie failed its check, see above)" : "");
        }
        if (pieceMs <= 0) {
            std::printf("%8s %-8s PSNR against the sources, first unit (dB, y/u/v): clip 0-3 s, clip 6-10 s, "
                        "picture 11-15 s, bars 15-20 s; video kb/s\n", "", "");
            for (const Side& side : sides)
                std::printf("%8s %-8s %s\n", "", side.name.c_str(), side.quality.c_str());
        }
        std::fflush(stdout);
    }
    if (keep)
        std::printf("kept in %s\n", dir.c_str());
    return failures == 0 ? 0 : 1;
}
