// Building the main video: still clips through the frame encoder, video clips
// converted by the tool, and the joins.
#include "production/MediaFileProcess.h"

#include "encoder/ReelcastFFMpeg.h"
#include "encoder/ReelcastLog.h"
#include "encoder/ReelcastMediaInfo.h"
#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "production/CommandTemplates.h"
#include "production/FrameSizeText.h"
#include "production/IntermediateFormat.h"
#include "production/MediaFileProcessInternal.h"
#include "production/FileJoin.h"
#include "production/TemporaryNames.h"
#include "production/ToolOperations.h"
#include "production/VideoFit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace mediafileprocess;

namespace {

// Milliseconds as seconds for the tool ("2.500").
std::string FormatSeconds(int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

}  // namespace

int CMediaFileProcess::EncodeStillClip(const std::string& target, const std::string& sizeText,
                                       const std::string& /*codec*/, int fps, CMediaPart* item)
{
    if (!item)
        return Fail("no item");
    const auto size = ParseFrameSizeText(sizeText);
    if (!size)
        return Fail("the frame size \"" + sizeText + "\" is not width*height");
    const int kind = item->Kind();
    if (kind != MediaKind::Picture && kind != MediaKind::Title)
        return Fail("not a picture or a title");
    const int width = size->width;
    const int height = size->height;
    const int64_t length = LengthMs(*item);
    const int64_t frames = FrameTiming::StillFrameCount(length, fps);
    {
        WorkFolder();  // the log lives there
        CReelcastLogScope logScope(ConverterLogPath().c_str());
        CReelcast_FFMpeg encoder;
        if (encoder.InitializeFFmpeg() != 1)
            return Fail("the frame encoder could not start");
        encoder.SetEncoderOptions(IntermediateFormat::EncoderOptions());
        std::vector<uint8_t> buffer(size_t(width) * size_t(height) * 3);
        if (const int status = encoder.InitializeStream(target.c_str(), fps, width, height, buffer.data());
            status != 0)
            return Fail("the frame encoder could not open " + target + " (status " + std::to_string(status) + ")");
        if (kind == MediaKind::Picture && LoadPictureRGB(item->MediaPath(), width, height, buffer.data()) != 1)
            return Fail("the picture " + item->MediaPath() + " could not be read");
        for (int64_t k = 1; k <= frames; ++k) {
            if (CancelRequested())
                return 0;
            if (kind == MediaKind::Title)
                RenderTitleFrame(buffer.data(), width, height, k, frames, item, 0);
            if (const int status = encoder.EncodeFrame(target.c_str()); status != 0)
                return Fail("could not write frame " + std::to_string(k) + " of " + target + " (status " +
                            std::to_string(status) + ")");
        }
        if (const int status = encoder.ShutdownStream(target.c_str()); status != 0)
            return Fail("could not finish " + target + " (status " + std::to_string(status) + ")");
    }
    if (CancelRequested())
        return 0;

    // Silent sound, so that every piece of the main video has an audio stream
    // to join and mix. Without the silence maker the clip stays silent.
    const std::string wav = NewWorkFile("silence", ".wav");
    if (MakeSilence(uint32_t(std::clamp<int64_t>(length, 0, UINT32_MAX)), wav) != 1) {
        DeleteFile(wav);
        return 1;
    }
    const std::string muxed = NewWorkFile("still", TemporaryNames::Extension(target));
    // A clip shorter than one frame has no picture stream to mux with; it
    // still gets its sound, as a clip of sound alone.
    std::string why;
    const bool made = frames > 0 ? Checked(::MuxAc3Audio(muxed, target, wav, m_toolOptions, &why),
                                           "could not add sound to " + target, why)
                                 : RunChecked(CommandAc3Mp4(ToolPath(), wav, muxed), muxed,
                                              "could not make the sound of " + target);
    DeleteFile(wav);
    if (!made) {
        DeleteFile(muxed);
        return 0;
    }
    std::error_code ec;
    fs::rename(muxed, target, ec);
    if (ec)
        return Fail("could not replace " + target + ": " + ec.message());
    return 1;
}

int CMediaFileProcess::ConvertClip(const std::string& target, const std::string& source,
                                   const std::string& sizeText, const std::string& /*codec*/, int fps,
                                   int64_t lengthMs)
{
    // Into the intermediate format (the chosen codec is the final
    // container's business), as long as the item lasts on the timeline, so
    // what follows it lands at its time.
    std::vector<std::string> args{ToolPath(), "-y", "-i", source};
    if (lengthMs > 0)
        args.insert(args.end(), {"-t", FormatSeconds(lengthMs)});
    args.insert(args.end(), {"-r", std::to_string(fps)});
    // In its own proportions (as the tool turns it), black bars filling the
    // rest of the frame; a file whose shape cannot be read is left to the
    // tool's plain scaling, and to its failure if it cannot read it either.
    const auto size = ParseFrameSizeText(sizeText);
    const auto fitted = size ? FitVideoInto(source, size->width, size->height, true) : std::nullopt;
    if (fitted)
        args.insert(args.end(), {"-vf", FitFilter(*fitted, size->width, size->height)});
    else
        args.insert(args.end(), {"-s", sizeText});
    for (const std::string& a : IntermediateFormat::ToolVideoArgs())
        args.push_back(a);
    args.insert(args.end(), {"-acodec", "ac3", target});
    return RunChecked(CommandFromArgs(std::move(args)), target, "could not convert " + source) ? 1 : 0;
}

int CMediaFileProcess::JoinPieces(const std::string& target, const std::vector<std::string>& pieces, int fps)
{
    if (pieces.empty())
        return Fail("nothing to join");
    if (pieces.size() == 1) {
        std::error_code ec;
        fs::rename(pieces.front(), target, ec);
        return ec ? Fail("could not move " + pieces.front() + " to " + target + ": " + ec.message()) : 1;
    }
    const int joined = JoinClipList(target, fps, pieces, 1);
    if (joined == 1)
        for (const std::string& piece : pieces)
            if (piece != target)
                DeleteFile(piece);
    return joined;
}

bool CMediaFileProcess::JoinFrameExact(const std::string& target, const std::vector<std::string>& parts, int fps)
{
    // The parts are already at the movie's size and frame rate: decoded and
    // put one after the other, they keep every frame, where the program-stream
    // copies at 29.97 fps gain a frame or two at each join, and the effects,
    // transitions and titles drawn by time later land that much too late.
    // Parts without sound cannot be joined this way and take the copy route.
    if (parts.empty() || CancelRequested())
        return false;
    const std::string joined = NewWorkFile("joined", TemporaryNames::Extension(target));
    std::vector<std::string> args{ToolPath(), "-y"};
    std::string graph, pads;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string n = std::to_string(i);
        args.insert(args.end(), {"-i", parts[i]});
        graph += "[" + n + ":v]setsar=1[v" + n + "];";
        // Sound comes in whole frames and outlasts the picture a little; the
        // concat would start the next part after it and fill the gap with
        // a repeated picture. Cut to the picture's length, every part starts
        // on its frame.
        const double seconds = ReelcastVideoSeconds(parts[i].c_str());
        if (seconds > 0) {
            char trim[64];
            std::snprintf(trim, sizeof trim, "apad,atrim=end=%.6f", seconds);
            graph += "[" + n + ":a]" + trim + "[a" + n + "];";
            pads += "[v" + n + "][a" + n + "]";
        } else {
            pads += "[v" + n + "][" + n + ":a]";
        }
    }
    args.insert(args.end(), {"-filter_complex", graph + pads + "concat=n=" + std::to_string(parts.size()) +
                                                    ":v=1:a=1[v][a]",
                             "-map", "[v]", "-map", "[a]", "-acodec", "ac3"});
    for (const std::string& a : IntermediateFormat::ToolVideoArgs())
        args.push_back(a);
    args.insert(args.end(), {"-r", std::to_string(fps), joined});
    const ToolOutcome outcome = RunToolCommand(CommandFromArgs(std::move(args)), m_toolOptions);
    std::error_code ec;
    if (!outcome.Succeeded() || !HasContent(joined)) {
        DeleteFile(joined);
        return false;
    }
    fs::rename(joined, target, ec);
    if (ec) {
        DeleteFile(joined);
        return false;
    }
    return true;
}

int CMediaFileProcess::JoinClipList(const std::string& target, int fps, const std::vector<std::string>& list,
                                    int retime)
{
    if (list.empty())
        return Fail("nothing to join");
    if (list.size() == 1 && TemporaryNames::Extension(list.front()) == TemporaryNames::Extension(target)) {
        // One part is already what the join would make of it.
        std::error_code ec;
        fs::copy_file(list.front(), target, fs::copy_options::overwrite_existing, ec);
        return ec ? Fail("could not copy " + list.front() + " to " + target + ": " + ec.message()) : 1;
    }
    if (retime == 1 && JoinFrameExact(target, list, fps))
        return 1;
    if (CancelRequested())
        return 0;
    std::vector<std::string> copies;
    bool done = true;
    for (const auto& path : list) {
        const std::string copy = NewWorkFile("part", "$.mpg");
        copies.push_back(copy);
        const ToolCommand command =
            retime == 1 ? CommandToMpegPs29(ToolPath(), path, copy) : CommandToMpegPs(ToolPath(), path, copy);
        if (!RunChecked(command, copy, "could not copy " + path + " for joining")) {
            done = false;
            break;
        }
    }
    const std::string joined = NewWorkFile("joined", ".mpg");
    if (done && !JoinFilesInOrder(copies, joined))
        done = Fail("could not join the parts into " + joined) != 0;
    if (done) {
        const ToolCommand command = retime == 1 ? CommandMpeg4Keyframes(ToolPath(), joined, target, fps)
                                                : CommandAc3Mp4(ToolPath(), joined, target);
        done = RunChecked(command, target, "could not encode the joined parts");
    }
    DeleteFile(joined);
    for (const auto& c : copies)
        DeleteFile(c);
    return done ? 1 : 0;
}
