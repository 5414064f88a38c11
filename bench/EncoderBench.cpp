// Frames per second of EncodeFrame and of ModifyMedia at 640 x 480, each next
// to the installed ffmpeg tool doing the same encode (same codec and settings)
// in one run. Counters: lib_fps, tool_fps and ratio = lib_fps / tool_fps (the
// tool's time includes its start-up, as a conversion command's does).
#include "encoder/MediaModifierFFMpeg.h"
#include "encoder/ReelcastFFMpeg.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each run encodes 50 frames at 25 fps, which is 2 s of video. One packed RGB frame takes 640 *
// 480 * 3 = 921 600 bytes.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 25;
constexpr int kFrames = 50;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

const std::string& WorkFolder()
{
    // The folder is made once, on the first call, and reused by every benchmark and by main.
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer. If it
    // fails, the path falls back to "/tmp".
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "oxv-bench-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// Runs the installed ffmpeg with these arguments (an argument vector: no
// shell reads the paths); true when it ended with status 0.
bool Ffmpeg(const std::vector<std::string>& arguments)
{
    // The -y option lets every iteration overwrite the previous output. The -nostdin option keeps
    // the child from reading the terminal.
    std::vector<std::string> all{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers point into the strings of `all`, so `all` must not change or go away until
    // the spawn has happened.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp looks up "ffmpeg" on PATH, and the child gets this process's environment.
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // The wait is retried when a signal interrupts it. Any other error counts as failure.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // Success means a normal exit with code 0. A child killed by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A moving pattern, so that the encoder has something to code.
void PaintFrame(std::vector<unsigned char>& rgb, int frame)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixels are packed RGB, row by row. For example, x = 1, y = 1 starts at byte (480 +
            // ... ) no: (1 * 640 + 1) * 3 = 1923.
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            // The casts wrap modulo 256, so each channel cycles across the picture, and the frame
            // number shifts it from frame to frame.
            p[0] = static_cast<unsigned char>(x + frame * 3);
            p[1] = static_cast<unsigned char>(y * 2 - frame);
            p[2] = static_cast<unsigned char>((x ^ y) + frame);
        }
}

void SetCounters(benchmark::State& state, double libSeconds, double toolSeconds, long frames)
{
    // The rates come from totals over all iterations. For example, 150 frames in 1.5 s of library
    // time and 3 s of tool time give 100 and 50 fps, so the ratio is 2. A skipped benchmark
    // returns before reaching this point.
    const double libFps = frames / libSeconds;
    const double toolFps = frames / toolSeconds;
    state.counters["lib_fps"] = libFps;
    state.counters["tool_fps"] = toolFps;
    state.counters["ratio"] = libFps / toolFps;
}

void BM_EncodeFrame640x480(benchmark::State& state)
{
    const std::string raw = WorkFolder() + "/frames.rgb";
    // All frames are painted, and written to the raw file for the tool, before the loop. That
    // keeps painting out of both timings.
    std::vector<std::vector<unsigned char>> frames(kFrames, std::vector<unsigned char>(kWidth * kHeight * 3));
    {
        std::ofstream out(raw, std::ios::binary);
        for (int i = 0; i < kFrames; ++i) {
            PaintFrame(frames[i], i);
            out.write(reinterpret_cast<const char*>(frames[i].data()), static_cast<std::streamsize>(frames[i].size()));
        }
    }
    const std::string libOut = WorkFolder() + "/library.mp4";
    const std::string toolOut = WorkFolder() + "/tool.mp4";
    // The library's settings for MP4: its default video codec (H.264 here),
    // 7 500 000 bit/s, every frame a key frame, 4:2:0, global header; the
    // buffer's rows are bottom-up, hence the flip.
    const std::vector<std::string> toolArguments{"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "640x480", "-r", "25",
                                                 "-i", raw, "-vf", "vflip", "-c:v", "libx264", "-b:v", "7500000",
                                                 "-g", "0", "-pix_fmt", "yuv420p", "-flags", "+global_header", toolOut};
    // This is the buffer handed to InitializeStream, and each frame is copied into it before
    // EncodeFrame. It must stay alive, at the same address, until ShutdownStream.
    std::vector<unsigned char> buffer(kWidth * kHeight * 3);
    double libSeconds = 0, toolSeconds = 0;
    long encoded = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // A fresh encoder is made each iteration, so set-up and shutdown count in the library's
        // time, just as start-up counts in the tool's.
        CReelcast_FFMpeg encoder;
        encoder.InitializeFFmpeg();
        if (encoder.InitializeStream(libOut.c_str(), kFps, kWidth, kHeight, buffer.data()) != 0) {
            state.SkipWithError("InitializeStream failed");
            return;
        }
        for (int i = 0; i < kFrames; ++i) {
            std::copy(frames[i].begin(), frames[i].end(), buffer.begin());
            encoder.EncodeFrame(libOut.c_str());
        }
        encoder.ShutdownStream(libOut.c_str());
        const auto libEnd = Clock::now();
        // With UseManualTime, the reported iteration time covers only the library's encode; the
        // tool run that follows is left out.
        state.SetIterationTime(Seconds(start, libEnd));
        if (!Ffmpeg(toolArguments)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        libSeconds += Seconds(start, libEnd);
        // The tool's time runs from the end of the library's part, so it includes spawning the
        // process.
        toolSeconds += Seconds(libEnd, Clock::now());
        encoded += kFrames;
    }
    SetCounters(state, libSeconds, toolSeconds, encoded);
}

// The handler changes nothing, so ModifyMedia is timed on decoding and re-encoding alone.
int LeaveAlone(unsigned char*&, int, int, std::int64_t, int, void*)
{
    return 0;
}

// This returns the bit rate of the last video stream. It is 0 when the file cannot be opened or
// the rate is unknown, and that 0 is then passed to the tool as "-b:v".
std::int64_t VideoBitRate(const std::string& path)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return 0;
    std::int64_t rate = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        for (unsigned i = 0; i < input->nb_streams; ++i)
            if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                rate = input->streams[i]->codecpar->bit_rate;
    }
    // The input is closed even when reading the stream information failed.
    avformat_close_input(&input);
    return rate;
}

void BM_ModifyMedia640x480(benchmark::State& state)
{
    const std::string clip = WorkFolder() + "/clip.mp4";
    // The clip is 2 s of test pattern at 25 fps (50 frames) with a sine tone, coded as MPEG-4 at 3
    // Mbit/s.
    if (!Ffmpeg({"-f", "lavfi", "-i", "testsrc=s=640x480:r=25:d=2", "-f", "lavfi", "-i", "sine=duration=2", "-c:v",
                 "mpeg4", "-b:v", "3000000", "-c:a", "aac", clip})) {
        state.SkipWithError("could not make the clip");
        return;
    }
    const std::string work = WorkFolder() + "/work.mp4";
    const std::string toolOut = WorkFolder() + "/tool-modified.mp4";
    // ModifyMedia's settings: the input's codec and bit rate, its group of
    // pictures (the decoder's 12), no B-frames, sound copied.
    const std::vector<std::string> toolArguments{"-i", clip, "-c:v", "mpeg4", "-b:v", std::to_string(VideoBitRate(clip)),
                                                 "-g", "12", "-bf", "0", "-c:a", "copy", toolOut};
    CMediaModifier_FFMpeg modifier;
    // The modifier and its handler are set once and reused by every iteration.
    modifier.SetProcessFrameHandler(LeaveAlone, 0, nullptr);
    double libSeconds = 0, toolSeconds = 0;
    long modified = 0;
    for (auto _ : state) {
        // The untouched clip is restored before each run, outside the timed span, because
        // ModifyMedia is given only this one path.
        fs::copy_file(clip, work, fs::copy_options::overwrite_existing);
        const auto start = Clock::now();
        if (modifier.ModifyMedia(work.c_str()) != 1) {
            state.SkipWithError("ModifyMedia failed");
            return;
        }
        const auto libEnd = Clock::now();
        state.SetIterationTime(Seconds(start, libEnd));
        if (!Ffmpeg(toolArguments)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        libSeconds += Seconds(start, libEnd);
        toolSeconds += Seconds(libEnd, Clock::now());
        // Each run counts 2 * 25 = 50 frames, matching the clip's d=2 at r=25.
        modified += 2 * kFps;
    }
    SetCounters(state, libSeconds, toolSeconds, modified);
}

// Each benchmark runs exactly three iterations, and the time it reports is the manual time set in
// the loop.
BENCHMARK(BM_EncodeFrame640x480)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyMedia640x480)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The library prints its diagnostics on standard output; keep the table readable.
    benchmark::Initialize(&argc, argv);
    // The log level is set after the benchmark library reads its flags and before any benchmark
    // runs.
    av_log_set_level(AV_LOG_ERROR);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload means a failed removal does not throw at exit.
    fs::remove_all(WorkFolder(), ec);
    return 0;
}
