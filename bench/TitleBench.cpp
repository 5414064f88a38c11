// The cost of one title frame of each animation at 640 x 480 (the background
// filled and the animation drawn, as a title clip frame is), as a ratio to
// copying the frame. Each iteration draws the next frame of the animation,
// so the ratio is the average over the whole title. Every title is meant to
// cost at most 10 copies a frame.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_titles
#include "platform/DeviceContext.h"
#include "render/Catalogues.h"
#include "render/SubtitleEffect.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kLimit = 10.0;

double g_copySeconds = 0;

// Thread CPU time: the machine is shared, and waiting for a core is not a
// cost of drawing.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Result {
    std::string name;
    double ratio;
};
std::vector<Result>& Results()
{
    static std::vector<Result> results;
    return results;
}

TitleLook EditorLook()
{
    TitleLook look;
    look.font.lfHeight = 22;
    look.font.lfWeight = FW_NORMAL;
    look.font.SetFaceName(u"DejaVu Sans");
    return look;
}

const char16_t* Text(int kind)
{
    if (kind == 1)
        return u"Summer by the lake, the whole family together at last";
    if (kind == 2)
        return u"Summer by the Lake][A film of our holiday";
    return u"The End][Directed by][Ann Example][Camera][Ben Sample][Music][Cleo Tone][Editing][Dan Cutter]"
           u"[Sound][Eve Wave][Thanks to][Everyone][";
}

double MeasureCopySeconds()
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // The fastest of several batches: other processes only ever slow it down.
    constexpr int rounds = 100;
    double best = 1e9;
    for (int batch = 0; batch < 20; ++batch) {
        const double start = CpuSeconds();
        for (int i = 0; i < rounds; ++i) {
            QImage copy = frame.copy();
            benchmark::DoNotOptimize(copy.constBits());
        }
        best = std::min(best, (CpuSeconds() - start) / rounds);
    }
    return best;
}

void BM_CopyFrame(benchmark::State& state)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(Qt::red);
    for (auto _ : state) {
        QImage copy = frame.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void BM_TitleFrame(benchmark::State& state, int kind, int id, std::string name)
{
    const int frameCount = kind == 3 ? 84 : 36;
    const TitleLook look = EditorLook();
    const RECT whole{0, 0, kWidth, kHeight};
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(window);
    int frameNo = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        dc.FillSolidRect(whole, look.backgroundColour);
        DrawSubtitleEffect(dc, Text(kind), whole, whole, kind, id, frameNo, frameCount, look);
        seconds += CpuSeconds() - start;
        frameNo = frameNo == frameCount ? 0 : frameNo + 1;
    }
    const double ratio = seconds / std::max<double>(1, static_cast<double>(state.iterations())) / g_copySeconds;
    state.counters["x_copy"] = ratio;
    Results().push_back({name, ratio});
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    g_copySeconds = MeasureCopySeconds();
    benchmark::RegisterBenchmark("CopyFrame", BM_CopyFrame);
    for (int kind = 1; kind <= 3; ++kind) {
        const auto names = TitleAnimationNames(kind);
        for (int id : OfferedTitleEffects(kind)) {
            const std::string name = "Title/" + std::to_string(kind) + "/" + std::to_string(id) + "/" + names[id];
            benchmark::RegisterBenchmark(name.c_str(), BM_TitleFrame, kind, id, name);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Each benchmark runs more than once while its iteration count is
    // chosen: keep its last (longest) run.
    auto& results = Results();
    std::vector<Result> last;
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (std::none_of(last.begin(), last.end(), [&](const Result& r) { return r.name == it->name; }))
            last.push_back(*it);
    results = last;
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.ratio > b.ratio; });
    std::printf("\ncopy of one %dx%d frame: %.1f us\nworst title frames (x copy):\n", kWidth, kHeight,
                g_copySeconds * 1e6);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, results.size()); ++i)
        std::printf("  %6.1f  %s\n", results[i].ratio, results[i].name.c_str());
    const bool over = !results.empty() && results.front().ratio > kLimit;
    std::printf("%s\n", over ? "SOME TITLE FRAMES COST MORE THAN 10 COPIES" : "every title frame within 10 copies");
    return 0;
}
