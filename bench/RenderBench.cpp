// The cost of every offered video effect and transition on a 640 x 480 frame,
// printed as a multiple of copying that frame once (counter "x_copy"; for the
// transitions the mean over the 12 steps and the worst step, "x_copy_worst").
// The ratios use the fastest run of each, so that a busy machine does not
// distort them. Every effect and every transition is meant to cost at most 10
// frame copies (for a transition, the mean over its steps), and no single
// step more than 20; the summary at the end names the worst.
//     build/bin/bench_render [--benchmark_filter=Transition]
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "render/Catalogues.h"
#include "render/VideoEffect.h"
#include "render/VideoPass.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
using Clock = std::chrono::steady_clock;
constexpr double kMeanLimit = 10.0, kStepLimit = 20.0;

struct Result {
    std::string name;
    double mean;   // x copy: the effect, or the transition's mean over its steps
    double worst;  // x copy: the transition's worst step (the effect itself)
};
// Each benchmark runs more than once while its iteration count is chosen:
// the last (longest) run of each name counts.
std::vector<Result>& Results()
{
    static std::vector<Result> results;
    return results;
}

CxImage Pattern()
{
    CxImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.SetPixelColor(x, y, RGB((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255));
    return image;
}

// Seconds to copy `bytes` once, the best of many runs.
double CopySeconds(std::size_t bytes)
{
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    double best = 1e9;
    for (int run = 0; run < 200; ++run) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        from[run % bytes] = static_cast<std::uint8_t>(run);
    }
    return best;
}

// The frame as the effects hold it (24 bits) and as the transitions draw it (32 bits).
double EffectFrameCopy()
{
    static const double seconds = CopySeconds(static_cast<std::size_t>((kWidth * 3 + 3) & ~3) * kHeight);
    return seconds;
}
double TransitionFrameCopy()
{
    static const double seconds = CopySeconds(static_cast<std::size_t>(kWidth) * 4 * kHeight);
    return seconds;
}

void FrameCopy24(benchmark::State& state)
{
    const CxImage original = Pattern();
    CxImage copy = original;
    for (auto _ : state) {
        copy = original;
        benchmark::DoNotOptimize(copy.GetBits());
    }
}

void Effect(benchmark::State& state, int id, int step, int steps)
{
    CxImage picture = Pattern();
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        ApplyVideoEffect(picture, id, step, steps);
        benchmark::DoNotOptimize(picture.GetBits());
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["x_copy"] = fastest / EffectFrameCopy();
    Results().push_back({"Effect/" + std::to_string(id), fastest / EffectFrameCopy(), fastest / EffectFrameCopy()});
}

void Transition(benchmark::State& state, int id)
{
    CMemoryBitmap a(kWidth, kHeight, RGB(20, 40, 60)), b(kWidth, kHeight, RGB(200, 180, 160));
    const RECT whole{0, 0, kWidth, kHeight};
    std::vector<double> fastest(12, 1e9);
    int k = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        DrawVideoPass(a.DC(), b.DC(), whole, whole, id, 12, k);
        fastest[k] = std::min(fastest[k], std::chrono::duration<double>(Clock::now() - start).count());
        k = (k + 1) % 12;
    }
    double total = 0, worst = 0;
    for (const double seconds : fastest) {
        total += seconds;
        worst = std::max(worst, seconds);
    }
    state.counters["x_copy"] = total / 12 / TransitionFrameCopy();
    state.counters["x_copy_worst"] = worst / TransitionFrameCopy();
    Results().push_back({"Transition/" + std::to_string(id), total / 12 / TransitionFrameCopy(),
                         worst / TransitionFrameCopy()});
}

void Dilate(benchmark::State& state)
{
    CxImage picture = Pattern();
    const int k = static_cast<int>(state.range(0));
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        picture.Dilate(k);
        benchmark::DoNotOptimize(picture.GetBits());
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["x_copy"] = fastest / EffectFrameCopy();
}

// A step at which each time-varying effect does its full work.
std::pair<int, int> StepFor(int id)
{
    switch (id) {
    case 0: case 1: case 2: case 3: return {6, 12};
    case 5: case 6: return {6, 12};
    case 18: return {10, 37};
    default: return {0, 0};
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("FrameCopy24/640x480", FrameCopy24);
    for (const int id : OfferedVideoEffects()) {
        const auto [step, steps] = StepFor(id);
        benchmark::RegisterBenchmark(("Effect/" + std::to_string(id)).c_str(), Effect, id, step, steps);
    }
    for (const int id : OfferedVideoPasses())
        benchmark::RegisterBenchmark(("Transition/" + std::to_string(id)).c_str(), Transition, id)->MinTime(0.3);
    benchmark::RegisterBenchmark("Dilate/kernel", Dilate)->MinTime(0.2)->Arg(3)->Arg(6)->Arg(15)->Arg(31);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<Result> last;
    for (auto it = Results().rbegin(); it != Results().rend(); ++it)
        if (std::none_of(last.begin(), last.end(), [&](const Result& r) { return r.name == it->name; }))
            last.push_back(*it);
    auto report = [&](const char* what, auto key) {
        std::sort(last.begin(), last.end(), [&](const Result& a, const Result& b) { return key(a) > key(b); });
        std::printf("%s:\n", what);
        for (std::size_t i = 0; i < std::min<std::size_t>(5, last.size()); ++i)
            std::printf("  %6.1f  %s\n", key(last[i]), last[i].name.c_str());
    };
    report("worst means (x copy)", [](const Result& r) { return r.mean; });
    report("worst single steps (x copy)", [](const Result& r) { return r.worst; });
    const bool over = std::any_of(last.begin(), last.end(),
                                  [](const Result& r) { return r.mean > kMeanLimit || r.worst > kStepLimit; });
    std::printf("%s\n", over ? "SOME RENDERERS COST MORE THAN 10 COPIES (OR A STEP MORE THAN 20)"
                             : "every renderer within 10 copies, every step within 20");
    return 0;
}
