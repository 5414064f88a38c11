// The cost of painting an audio item of the timeline whose sound is a
// 5-minute stereo WAV (a video's extracted sound): the kept reader of the
// waveform cache against opening and parsing the file on every paint, as the
// items did with "phrase.wav".
//     build/bin/bench_timeline
#include "model/AudioMediaPart.h"
#include "model/MediaKind.h"
#include "model/WaveFile.h"
#include "model/WaveformCache.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr RECT kItem{0, 0, 1200, 59};  // an item 1200 pixels wide on an audio track
constexpr RECT kWave{2, 2, 1196, 55};

void Put(std::ofstream& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// 5 minutes of 44.1 kHz stereo 16-bit sound, about 53 MB.
const std::string& LongWav()
{
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / ("oxv-bench-timeline-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string p = (dir / "extracted.wav").string();
        const std::uint32_t frames = 44100u * 300u;
        std::ofstream out(p, std::ios::binary);
        out.write("RIFF", 4);
        Put(out, 36 + frames * 4, 4);
        out.write("WAVEfmt ", 8);
        Put(out, 16, 4);
        Put(out, 1, 2);
        Put(out, 2, 2);
        Put(out, 44100, 4);
        Put(out, 44100 * 4, 4);
        Put(out, 4, 2);
        Put(out, 16, 2);
        out.write("data", 4);
        Put(out, frames * 4, 4);
        std::vector<char> block(4 * 44100);
        for (std::uint32_t s = 0; s < 300; ++s) {
            for (std::size_t i = 0; i < block.size(); i += 2) {
                const auto v = static_cast<std::uint16_t>((i * 37 + s * 1000) % 30000);
                block[i] = static_cast<char>(v & 0xFF);
                block[i + 1] = static_cast<char>(v >> 8);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return p;
    }();
    return path;
}

// One paint of the item through the cache the items use.
void PaintCached(benchmark::State& state)
{
    CAudioMediaPart part;
    part.SetStrings(LongWav(), "", MediaKind::Audio);
    part.SetRect(kItem, 0, 1);
    CMemoryBitmap bmp(kItem.right, kItem.bottom);
    part.Draw(bmp.DC());  // the first paint reads the file
    for (auto _ : state)
        part.Draw(bmp.DC());
}

// The same waveform with the file opened, mapped and parsed for each paint.
void PaintReadingEachTime(benchmark::State& state)
{
    CMemoryBitmap bmp(kItem.right, kItem.bottom);
    for (auto _ : state) {
        CWaveFile wave(LongWav());
        wave.DrawWaveform(bmp.DC(), kWave);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("AudioItemPaint/cached", PaintCached);
    benchmark::RegisterBenchmark("AudioItemPaint/readEachTime", PaintReadingEachTime);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::path(LongWav()).parent_path());
    return 0;
}
