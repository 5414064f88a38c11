/*
 * Runs ffprobe and ffmpeg as child processes without a shell and turns their output into short
 * strings or flags for the tests. Capture is the single path to a child process. Streams,
 * DurationSeconds and VideoSize parse ffprobe's CSV output, and DecodesCleanly judges a full
 * decode by its exit code and error text. RunFfmpegArgs prefixes quiet, non-interactive flags, and
 * MakeClip builds synthetic input on top of it.
 */
#include "tests/production/ToolMedia.h"

#include "tests/production/MovieProbe.h"
#include "tests/support/ChildProcess.h"

#include <cstdlib>

namespace toolmedia {

namespace {

// What the program writes to its standard output (no shell: a path is one
// argument, whatever it holds); errors too when `mergeErrors`.
std::string Capture(const std::string& program, const std::vector<std::string>& args, int* exitCode = nullptr,
                    bool mergeErrors = false)
{
    const testproc::Result run = testproc::Run(program, args, {}, -1, mergeErrors);
    if (exitCode)
        *exitCode = run.finished ? run.status : -1;
    return run.out;
}

}  // namespace

std::string Streams(const std::string& path)
{
    // ffprobe's CSV adds side-data fields and empty lines to some streams:
    // keep the first two fields of each stream's line.
    const std::string text =
        Capture("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,codec_type", "-of", "csv=p=0", path});
    std::string streams;
    std::size_t start = 0;
    // Each newline-delimited line is handled on its own. A last line without a newline runs to the
    // end of the text.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t comma = line.find(',');
        // Lines with no comma, such as the empty lines ffprobe adds, are skipped.
        if (comma == std::string::npos)
            continue;
        const std::size_t second = line.find(',', comma + 1);
        // Keeps up to the second comma. "aac,audio,x" becomes "aac,audio". With no second comma,
        // the npos length keeps the whole line.
        streams += line.substr(0, second) + "\n";
    }
    return streams;
}

double DurationSeconds(const std::string& path)
{
    const std::string text =
        Capture("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    // No output gives -1. Otherwise atof reads the leading number, so "4.000000\n" gives 4.0.
    return text.empty() ? -1 : std::atof(text.c_str());
}

std::string VideoSize(const std::string& path)
{
    std::string text = Capture("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "stream=width,height", "-of", "csv=s=x:p=0", path});
    // Strips the trailing line ending so the result compares equal to "320x240".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool DecodesCleanly(const std::string& path)
{
    int exitCode = -1;
    const std::string errors =
        Capture("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &exitCode, true);
    return exitCode == 0 && errors.empty();
}

bool RunFfmpegArgs(std::vector<std::string> args)
{
    // The arguments are taken by value, so the prefix goes into this copy. "-y" overwrites an
    // existing output.
    args.insert(args.begin(), {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    return movieprobe::RunProgram("ffmpeg", args) == 0;
}

bool MakeClip(const std::string& path, int seconds, const std::string& videoCodec, const std::string& audioCodec)
{
    const std::string d = std::to_string(seconds);
    // A 160 × 120 red frame with a box filled blue from y 60 to the bottom edge.
    std::vector<std::string> args{"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=" + d + ",drawbox=y=60:h=60:c=blue:t=fill"};
    // The tone input and its codec are added only when an audio codec is named.
    if (!audioCodec.empty())
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-c:a",
                                 audioCodec});
    args.insert(args.end(), {"-c:v", videoCodec, "-q:v", "3", path});
    return RunFfmpegArgs(args);
}

}  // namespace toolmedia
