#include "production/OnePassPlan.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/FFmpegResources.h"
#include "production/CommandLineSplitter.h"
#include "production/ContainerTypes.h"
#include "production/FrameTiming.h"
#include "production/MediaFileProcessInternal.h"
#include "render/EffectClasses.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace OnePass {

using mediafileprocess::FramesOfItem;
using mediafileprocess::IsClipKind;
using mediafileprocess::LengthMs;

const VideoSpan* FrameTimeline::SpanAt(int64_t k) const
{
    // Spans are in frame order: the last one starting at or before k.
    auto it = std::upper_bound(spans.begin(), spans.end(), k,
                               [](int64_t frame, const VideoSpan& s) { return frame < s.firstFrame; });
    if (it == spans.begin())
        return nullptr;
    --it;
    return k < it->firstFrame + it->frameCount ? &*it : nullptr;
}

FrameTimeline PlanFrames(const TrackItems& videoItems, int fps)
{
    FrameTimeline timeline;
    int64_t atMs = 0;
    for (CMediaPart* item : videoItems) {
        if (!item || !IsClipKind(item->Kind()))
            continue;
        const int64_t length = std::max<int64_t>(0, LengthMs(*item));
        const int64_t first = FrameTiming::FrameAtMs(atMs, FrameTiming::RateOf(fps));
        const int64_t last = FrameTiming::FrameAtMs(atMs + length, FrameTiming::RateOf(fps));
        timeline.spans.push_back({item, item->Kind(), first, last - first});
        atMs += length;
    }
    timeline.lengthMs = atMs;
    timeline.frameCount = FrameTiming::FrameAtMs(atMs, FrameTiming::RateOf(fps));
    return timeline;
}

bool PaintedFrames::Painted(int64_t n) const
{
    if (!tracks)
        return false;
    for (const CMediaPart* item : tracks->video) {
        if (!item || !IsClipKind(item->Kind()))
            continue;
        const auto f = FramesOfItem(*item, fps);
        if (n < f.first || n > f.last)
            continue;
        for (const auto& entry : item->Effects().Entries())
            if (EffectStepAt(entry.effectIndex, n, f.first, f.last, f.count, fps))
                return true;
    }
    for (const CMediaPart* item : tracks->transitions) {
        const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item);
        if (!transition || !transition->ClipBefore())
            continue;
        // Picture A is taken from the frame before the transition (grid
        // frame n - 1 = first - 1), then the transition's own frames.
        const auto f = FramesOfItem(*transition, fps);
        if (n >= f.first && n <= f.last)
            return true;
    }
    for (const CMediaPart* item : tracks->insets) {
        if (!item || (item->Kind() != MediaKind::Picture && item->Kind() != MediaKind::Video))
            continue;
        const auto f = FramesOfItem(*item, fps);
        // Inset videos are drawn on grid frames (n - 1) inside their range.
        if (n >= f.first && n <= f.last + 1)
            return true;
    }
    for (const CMediaPart* item : tracks->titleOverlay) {
        if (!dynamic_cast<const CSubTitleMediaPart*>(item))
            continue;
        const auto f = FramesOfItem(*item, fps);
        if (n > f.first && n <= f.last)
            return true;
    }
    return false;
}

SoundInfo ProbeSound(const std::string& path)
{
    SoundInfo info;
    AVFormatContext* raw = nullptr;
    if (const int e = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); e < 0) {
        info.unreadable = "could not open the sound " + path + ": " + reelcast::AvErrorText(e);
        return info;
    }
    const reelcast::InputContextPtr input(raw);
    if (const int e = avformat_find_stream_info(input.get(), nullptr); e < 0) {
        info.unreadable = "could not read the sound " + path + ": " + reelcast::AvErrorText(e);
        return info;
    }
    if (const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0); index >= 0) {
        const AVCodecParameters* p = input->streams[index]->codecpar;
        info.streamIndex = index;
        info.channels = p->ch_layout.nb_channels;
        info.sampleRate = p->sample_rate;
    }
    return info;
}

namespace {

// Rates every encoder of the offered file types takes.
bool CommonRate(int rate)
{
    return rate == 48000 || rate == 44100 || rate == 32000;
}

}  // namespace

AudioPlan PlanAudio(const FrameTimeline& frames, const ProductionTracks& tracks, int fps,
                    const std::string& fileTypeCode, SoundProbe probe)
{
    AudioPlan plan;
    const double rate = fps > 0 ? double(fps) : 1.0;
    plan.lengthSeconds = double(frames.frameCount) / rate;
    const int64_t totalMs = frames.lengthMs;

    // The laid sounds of the music tracks and Audio2: [start, end) in ms.
    struct Laid {
        const CMediaPart* item;
        int64_t start, end;
        SoundInfo sound;
    };
    std::vector<Laid> laid;
    for (const TrackItems* list : {&tracks.music, &tracks.hiddenMusic, &tracks.audio2}) {
        for (const CMediaPart* item : *list) {
            if (!item || item->MediaPath().empty())
                continue;
            const int64_t start = item->StartMs();
            const int64_t end = std::min(start + LengthMs(*item), totalMs);
            if (start < 0 || start >= totalMs || end <= start)
                continue;
            // A file without sound is not mixed, and lowers nothing.
            const SoundInfo sound = probe(item->MediaPath());
            if (!sound.unreadable.empty()) {
                plan.fault = sound.unreadable;
                return plan;
            }
            if (sound.streamIndex < 0)
                continue;
            laid.push_back({item, start, end, sound});
        }
    }
    // Under laid sound the clip's own sound is at half level (the mix of two
    // inputs), elsewhere at full; the laid sounds are at half.
    for (const VideoSpan& span : frames.spans) {
        if (span.kind != MediaKind::Video || span.frameCount <= 0)
            continue;
        const SoundInfo info = probe(span.item->MediaPath());
        if (!info.unreadable.empty()) {
            plan.fault = info.unreadable;
            return plan;
        }
        if (info.streamIndex < 0)
            continue;  // a clip without sound is silent for its time
        AudioInput in{span.item->MediaPath(), info.streamIndex, std::max(1, info.channels), info.sampleRate,
                      double(span.firstFrame) / rate, double(span.frameCount) / rate, 1.0, {}};
        for (const Laid& l : laid) {
            const SecondsRange under{double(l.start) / 1000, double(l.end) / 1000};
            if (under.to >= in.atSeconds && under.from <= in.atSeconds + in.durationSeconds)
                in.halved.push_back(under);
        }
        plan.inputs.push_back(std::move(in));
    }
    for (const Laid& l : laid) {
        const SoundInfo& info = l.sound;
        plan.inputs.push_back({l.item->MediaPath(), info.streamIndex, std::max(1, info.channels), info.sampleRate,
                               double(l.start) / 1000, double(l.end - l.start) / 1000, 0.5, {}});
    }

    plan.format.channels = 1;
    int commonRate = 0;
    bool ratesDiffer = false;
    for (const AudioInput& in : plan.inputs) {
        if (in.channels >= 2)
            plan.format.channels = 2;
        if (commonRate == 0)
            commonRate = in.sampleRate;
        else if (in.sampleRate != commonRate)
            ratesDiffer = true;
    }
    plan.format.sampleRate = commonRate == 0 ? 44100 : ratesDiffer ? 48000 : commonRate;
    if (!CommonRate(plan.format.sampleRate))
        plan.format.sampleRate = 48000;
    if (fileTypeCode == "flv" && plan.format.sampleRate > 44100)
        plan.format.sampleRate = 44100;
    return plan;
}

double AudioInput::LevelAt(double t) const
{
    for (const SecondsRange& r : halved)
        if (t >= r.from && t <= r.to)
            return level * 0.5;
    return level;
}

std::vector<std::string> EncoderArguments(const std::string& tool, const EncoderSettings& s, const AudioPlan& audio)
{
    const ContainerType* type = FindContainerType(s.fileTypeCode);
    if (!type)
        return {};
    // The tool's reader of the frames queues 8 of them by default, a whole
    // frame each: 2 are enough behind the program's own queue and the pipe.
    std::vector<std::string> args{tool,      "-hide_banner", "-nostdin", "-y", "-thread_queue_size", "2",
                                  "-f",      "rawvideo",     "-pix_fmt", "yuv420p",
                                  "-s",      std::to_string(s.width) + std::string("x") + std::to_string(s.height),
                                  "-framerate", std::to_string(s.fps), "-i", "pipe:0"};
    // The sound, mixed in the program (see OnePassSound.h).
    args.insert(args.end(), {"-f", std::endian::native == std::endian::big ? "f32be" : "f32le", "-ar", std::to_string(audio.format.sampleRate), "-ac",
                             std::to_string(audio.format.channels), "-i",
                             "pipe:" + std::to_string(kSoundDescriptor), "-map", "0:v", "-map", "1:a"});
    // Raw frames carry no pixel shape: the frame's own shape is written as
    // the display aspect, where the container keeps one (square pixels).
    args.insert(args.end(), {"-aspect", std::to_string(s.width) + ":" + std::to_string(s.height)});
    if (s.videoThreads > 0)
        args.insert(args.end(), {"-threads", std::to_string(s.videoThreads)});
    // The file type's container with its own codecs, as the final container
    // command chooses them.
    args.insert(args.end(), {"-f", type->outputFormat});
    for (const std::string& option : SplitCommandLine(type->extraOptions))
        args.push_back(option);
    args.push_back(s.output);
    return args;
}

}  // namespace OnePass
