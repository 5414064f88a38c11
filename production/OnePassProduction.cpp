/*
 * Makes a movie in one pass. It lays the Video track on a frame grid and composes each frame from
 * a decoded video, a fitted still picture or a title animation. Frames go through the BGR painting
 * passes only where the plan says something paints. Each frame is turned into yuv420p and streamed
 * to the FFmpeg tool, while the planned sound mix is fed to it on a second pipe. Composer keeps
 * the current span's sources between frames; Run plans, checks every video source up front, starts
 * the encoder, sends the frames in order, then checks the written file. Produce turns away
 * requests without tracks, a frame rate or a size.
 */
#include "production/OnePassProduction.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "platform/CxImage.h"
#include "platform/FFmpegResources.h"
#include "platform/RawFrame.h"
#include "production/FFmpegRunner.h"
#include "production/FrameTiming.h"
#include "production/MediaFileProcess.h"
#include "production/MediaFileProcessInternal.h"
#include "production/OnePassEncoder.h"
#include "production/OnePassPlan.h"
#include "production/OnePassSound.h"
#include "production/OnePassSources.h"
#include "production/ProductionStages.h"
#include "render/FrameFit.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace OnePass {

namespace {

// Stage numbers put on failures: a source or frame problem, a painting pass's own failure, and
// anything about the sound, the encoder or the written file.
constexpr int kMainVideoStage = ProductionStage::MainVideo;
constexpr int kPaintStage = ProductionStage::ClipEffects;
constexpr int kContainerStage = ProductionStage::Container;
// The stages the frames pass on their way; the last is the caller's.
constexpr int kStagesAlongTheFrames = ProductionStage::Music;

void AppendToLog(const std::string& logPath, const std::string& line)
{
    if (logPath.empty())
        return;
    // The stream is opened in append mode for this one line and closed at once; if it cannot open,
    // the line is dropped without a report.
    std::ofstream(logPath, std::ios::app) << line << "\n";
}

// The tool ends with status 0 even when it could not finish the file (a
// full disk); its own lines tell. The first such line after `from` in the
// log, or "".
std::string EncoderErrorLine(const std::string& logPath, std::uintmax_t from)
{
    // Matched anywhere in a line; the returned text starts at the match and drops whatever the
    // tool printed before it on that line.
    static const char* const kErrors[] = {"Error writing trailer", "Error closing file", "Error muxing a packet",
                                          "Error submitting a packet to the muxer", "Conversion failed"};
    std::ifstream log(logPath);
    if (!log)
        return {};
    // `from` is the log's size before the encoder started, so error lines of earlier runs in the
    // same log are never matched.
    log.seekg(std::streamoff(from));
    std::string line;
    while (std::getline(log, line, '\n')) {
        // Progress lines are rewritten with carriage returns.
        for (const char* error : kErrors) {
            const auto at = line.find(error);
            if (at != std::string::npos)
                return line.substr(at);
        }
    }
    return {};
}

// Why the written movie is not whole ("" when it is): it must open, hold a
// picture and a sound, and last about as long as the frames given.
std::string MovieProblem(const std::string& path, double seconds)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return "the written movie cannot be opened";
    // The owned context is closed on every return below.
    reelcast::InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return "the written movie cannot be read";
    if (av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0 ||
        av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) < 0)
        return "the written movie lacks its picture or its sound";
    // An unknown duration passes. Otherwise half a second of slack is allowed: 300 frames at 12
    // fps ask for 25 s, so a movie reporting less than 24.5 s fails.
    if (raw->duration != AV_NOPTS_VALUE && double(raw->duration) / AV_TIME_BASE < seconds - 0.5)
        return "the written movie is shorter than its frames";
    return {};
}

// A picture file fitted into the frame, as B, G, R rows top-down.
bool LoadStill(const std::string& path, int width, int height, uint8_t* bgr)
{
    // Only JPEG, PNG and BMP are known, by lowercased extension; any other picture fails, and
    // Enter reports it as unreadable.
    const std::string ext = mediafileprocess::LowerExtension(path);
    int format = CXIMAGE_FORMAT_UNKNOWN;
    if (ext == "jpg" || ext == "jpeg")
        format = CXIMAGE_FORMAT_JPG;
    else if (ext == "png")
        format = CXIMAGE_FORMAT_PNG;
    else if (ext == "bmp")
        format = CXIMAGE_FORMAT_BMP;
    else
        return false;
    CxImage picture;
    CxImage fitted;
    if (!picture.Load(path, format) || !FitPictureInto(picture, 0, 0, width, height, fitted))
        return false;
    // The fitted picture must be exactly the frame's size, or the copy would not fill the buffer
    // as expected.
    if (int(fitted.GetWidth()) != width || int(fitted.GetHeight()) != height)
        return false;
    // The bitmap is bottom-up BGR, and its rows may be padded to GetEffWidth bytes; CopyPicture
    // writes it as packed top-down rows.
    const RawFrame stored{fitted.GetBits(0), width, height, std::size_t(fitted.GetEffWidth()), PixelOrder::BGR,
                          RowOrder::BottomUp};
    return CopyPicture(stored, RawFrame::Packed(bgr, width, height, PixelOrder::BGR, RowOrder::TopDown));
}

// What the current span of the Video track needs from frame to frame.
// The scaler reads and writes packed pictures in whole blocks past the last row's
// end: every B, G, R buffer it sees carries this slack.
constexpr std::size_t kScalerSlack = AV_INPUT_BUFFER_PADDING_SIZE;

// Reset wholesale whenever the span changes; only the members of the span's kind are filled.
struct SpanState {
    const VideoSpan* span = nullptr;
    std::unique_ptr<VideoSource> video;
    std::vector<uint8_t> stillBgr;  // a picture, drawn once
    std::vector<uint8_t> stillYuv;
    std::vector<uint8_t> titleRgb;  // the title renderer's own frame, kept from frame to frame
    // The title's animation length in frames; later frames of the span hold its last frame.
    int64_t titleFrames = 0;
};

// Run sets the timeline, the painter and the painted-frame test before any Compose call reads
// them.
class Composer {
public:
    // m_bgr holds one packed BGR frame plus the scaler slack: 320*240 gives 230400 bytes plus the
    // padding.
    Composer(const Request& request, CMediaFileProcess& steps)
        : m_request(request),
          m_steps(steps),
          m_layout{request.width, request.height},
          m_converter(m_layout),
          m_bgr(std::size_t(request.width) * request.height * 3 + kScalerSlack)
    {
    }

    Outcome Run(const std::atomic<int>& cancel, const std::function<void(int)>& stageDone);

private:
    Outcome Fail(int stage, const std::string& why)
    {
        // The reason also goes to the log, so the log shows why the production stopped after the
        // tool's own lines.
        AppendToLog(m_request.logPath, "oxv+: " + why);
        Outcome outcome;
        outcome.failedStage = stage;
        outcome.why = why;
        return outcome;
    }
    // Moves to the span of frame k; false with the reason when its source
    // cannot be read.
    bool Enter(const VideoSpan* span, std::string* why);
    // Frame k (from 0) into `yuv`.
    bool Compose(int64_t k, uint8_t* yuv, std::string* why);

    const Request& m_request;
    CMediaFileProcess& m_steps;
    YuvLayout m_layout;
    FrameConverter m_converter;
    FrameTimeline m_timeline;
    PaintedFrames m_painted;
    CMediaFileProcess::FramePainter m_painter;
    SpanState m_span;
    std::vector<uint8_t> m_bgr;  // the frame being painted
};

bool Composer::Enter(const VideoSpan* span, std::string* why)
{
    // Same span as the last frame: the open decoder or the drawn still is kept. A repeated null
    // span (past the end) is kept too.
    if (m_span.span == span)
        return true;
    // Replacing the state frees the previous span's decoder and buffers before the next source is
    // opened.
    m_span = SpanState{};
    m_span.span = span;
    // Past the last span nothing is opened; Compose draws black, or a blank frame for the passes.
    if (!span)
        return true;
    const int w = m_layout.width;
    const int h = m_layout.height;
    switch (span->kind) {
    case MediaKind::Video:
        m_span.video = std::make_unique<VideoSource>();
        // Open leaves its own reason in *why; the path is put before it here.
        if (!m_span.video->Open(span->item->MediaPath(), why)) {
            *why = "could not read the video " + span->item->MediaPath() + ": " + *why;
            return false;
        }
        return true;
    case MediaKind::Picture:
        // Sized like m_bgr, slack included, since Compose copies the whole buffer into it.
        m_span.stillBgr.resize(std::size_t(w) * h * 3 + kScalerSlack);
        if (!LoadStill(span->item->MediaPath(), w, h, m_span.stillBgr.data())) {
            *why = "the picture " + span->item->MediaPath() + " could not be read";
            return false;
        }
        m_span.stillYuv.resize(m_layout.Bytes());
        // Converted once, so an unpainted frame of the still is a plain copy.
        return m_converter.BgrToYuv(m_span.stillBgr.data(), m_span.stillYuv.data());
    case MediaKind::Title:
        m_span.titleRgb.assign(std::size_t(w) * h * 3, 0);
        m_span.titleFrames = FrameTiming::StillFrameCount(mediafileprocess::LengthMs(*span->item), m_request.fps);
        return true;
    default:
        return true;
    }
}

bool Composer::Compose(int64_t k, uint8_t* yuv, std::string* why)
{
    const int w = m_layout.width;
    const int h = m_layout.height;
    const int64_t n = k + 1;  // the frame handlers count from 1
    const VideoSpan* span = m_timeline.SpanAt(k);
    if (!Enter(span, why))
        return false;
    // Without a painter nothing is painted. Otherwise the plan's test, which errs toward painting,
    // decides whether the frame takes the BGR path.
    const bool painted = m_painter && m_painted.Painted(n);
    const RawFrame bgrFrame = RawFrame::Packed(m_bgr.data(), w, h, PixelOrder::BGR, RowOrder::TopDown);

    if (!span) {
        if (!painted) {
            m_converter.Black(yuv);
            return true;
        }
        std::fill(m_bgr.begin(), m_bgr.end(), uint8_t(0));
    } else if (span->kind == MediaKind::Video) {
        // The source time is the frame's offset in the span over fps: frame k = 30 of a span
        // starting at 24, at 12 fps, asks for 0.5 s.
        const AVFrame* picture = m_span.video->PictureAt(double(k - span->firstFrame) / m_request.fps);
        if (!picture) {
            *why = "no picture could be decoded from " + span->item->MediaPath();
            return false;
        }
        // An unpainted video frame is scaled from the decoder straight to yuv420p, with the
        // source's pixel aspect, never through BGR.
        if (!painted)
            return m_converter.ToYuv(picture, m_span.video->SarNum(), m_span.video->SarDen(), yuv);
        if (!m_converter.ToBgr(picture, m_span.video->SarNum(), m_span.video->SarDen(), m_bgr.data()))
            return false;
    } else if (span->kind == MediaKind::Picture) {
        if (!painted) {
            std::copy(m_span.stillYuv.begin(), m_span.stillYuv.end(), yuv);
            return true;
        }
        std::copy(m_span.stillBgr.begin(), m_span.stillBgr.end(), m_bgr.begin());
    } else {
        // A title clip: frame j + 1 of its animation, drawn in clip mode on
        // an R, G, B bottom-up frame.
        const int64_t index = std::min(k - span->firstFrame + 1, std::max<int64_t>(1, m_span.titleFrames));
        // The index counts from 1 and is capped at the title's frame count, which is at least 1.
        // Span frame j draws animation frame j + 1, and once the animation ends its last frame is
        // held.
        m_steps.RenderTitleFrame(m_span.titleRgb.data(), w, h, index, m_span.titleFrames, span->item, 0);
        // The renderer's RGB bottom-up frame is reordered into the top-down BGR frame that the
        // passes and the conversion read.
        CopyPicture(RawFrame::Packed(m_span.titleRgb.data(), w, h, PixelOrder::RGB, RowOrder::BottomUp), bgrFrame);
    }
    if (painted)
        m_painter(m_bgr.data(), w, h, n, m_request.fps);
    return m_converter.BgrToYuv(m_bgr.data(), yuv);
}

Outcome Composer::Run(const std::atomic<int>& cancel, const std::function<void(int)>& stageDone)
{
    const ProductionTracks& tracks = *m_request.tracks;
    const int fps = m_request.fps;
    // Kept for Compose; a track without clip items has no spans and fails at once.
    m_timeline = PlanFrames(tracks.video, fps);
    if (m_timeline.spans.empty())
        return Fail(kMainVideoStage, "the Video track holds no picture, video or title");

    // Every source is looked at before the first frame, so a broken one
    // fails the production at once, not after minutes of work.
    for (const VideoSpan& span : m_timeline.spans) {
        if (span.kind != MediaKind::Video)
            continue;
        // Each check opens and closes a decoder of its own; the spans open theirs again when they
        // are reached.
        VideoSource source;
        std::string why;
        if (!source.Open(span.item->MediaPath(), &why))
            return Fail(kMainVideoStage, "could not read the video " + span.item->MediaPath() + ": " + why);
    }

    using Kind = CMediaFileProcess::FramePassKind;
    // Clip effects always run. The other passes are added only for tracks that hold items, and the
    // inset videos also get the Video track's length.
    std::vector<CMediaFileProcess::FramePassRequest> passes{{Kind::ClipEffects, &tracks.video}};
    if (!tracks.transitions.empty())
        passes.push_back({Kind::Transitions, &tracks.transitions});
    if (!tracks.insets.empty()) {
        passes.push_back({Kind::InsetVideos, &tracks.insets, m_timeline.lengthMs});
        passes.push_back({Kind::InsetPictures, &tracks.insets});
    }
    if (!tracks.titleOverlay.empty())
        passes.push_back({Kind::OverlayTitles, &tracks.titleOverlay});
    m_painter = m_steps.MakeFramePainter(passes);
    m_painted = PaintedFrames{&tracks, fps, m_timeline.lengthMs};

    // Every sound file is probed now, so an unreadable one ends the production before the encoder
    // starts.
    const AudioPlan audio = PlanAudio(m_timeline, tracks, fps, m_request.fileTypeCode);
    if (!audio.fault.empty())
        return Fail(kContainerStage, "the sound could not be mixed: " + audio.fault);
    const EncoderSettings settings{m_request.width, m_request.height, fps, m_request.fileTypeCode,
                                   m_request.output, m_request.videoThreads};
    const std::vector<std::string> args = EncoderArguments(ToolPath(), settings, audio);
    if (args.empty())
        return Fail(kContainerStage, "unknown file type \"" + m_request.fileTypeCode + "\"");
    std::string command;
    // Logged joined by spaces, with no quoting.
    for (const std::string& a : args)
        command += (command.empty() ? "" : " ") + a;
    AppendToLog(m_request.logPath, command);

    std::error_code sizeError;
    // The log's size before the encoder writes to it, so EncoderErrorLine reads only this run's
    // lines; a missing log gives 0.
    const std::uintmax_t logStart = fs::exists(m_request.logPath, sizeError) ? fs::file_size(m_request.logPath, sizeError) : 0;
    // The sound thread gets its own copy of the plan: it never looks at the
    // tracks.
    auto mix = std::make_shared<SoundMix>(audio);
    // Each Next call asks for a tenth of the sample rate, e.g. 4800 at 48 kHz, and never less than
    // 1.
    const int soundBlock = std::max(1, audio.format.sampleRate / 10);
    EncoderPipe::SoundSource sound = [mix, soundBlock](std::vector<float>& block, std::string* why) {
        return mix->Next(soundBlock, block, why);
    };
    EncoderPipe encoder;
    std::string why;
    if (!encoder.Start(args, m_request.logPath, &why, std::move(sound), kSoundDescriptor))
        return Fail(kContainerStage, why);

    const int64_t frames = m_timeline.frameCount;
    int stagesDone = 0;
    for (int64_t k = 0; k < frames; ++k) {
        // Kill ends the tool; the encoder's destructor then joins its threads and reaps the tool
        // as `encoder` goes out of scope.
        if (cancel.load()) {
            encoder.Kill();
            Outcome outcome;
            outcome.cancelled = true;
            return outcome;
        }
        // A buffer the writer has already sent is reused, so memory stays flat after the first few
        // frames.
        std::vector<uint8_t> yuv = encoder.TakeBuffer(m_layout.Bytes());
        if (!Compose(k, yuv.data(), &why)) {
            encoder.Kill();
            return Fail(kMainVideoStage, why.empty() ? "frame " + std::to_string(k + 1) + " could not be made" : why);
        }
        if (!encoder.Write(std::move(yuv), &cancel)) {
            if (cancel.load())
                continue;  // seen at the top of the loop
            // Finish waits for the tool, so the reason given is the tool's own exit status, signal
            // or write error.
            encoder.Finish(&why);
            return Fail(kContainerStage, "the encoder stopped at frame " + std::to_string(k + 1) + ": " + why);
        }
        // Progress stages are spread evenly. With S stages, stage s is reported once k + 1 reaches
        // s/(S + 1) of the frames: with 3 stages and 400 frames, at frames 100, 200 and 300. The
        // checks after encoding fill the last share.
        while (stagesDone < kStagesAlongTheFrames &&
               (k + 1) * (kStagesAlongTheFrames + 1) >= frames * (stagesDone + 1)) {
            ++stagesDone;
            if (stageDone)
                stageDone(stagesDone);
        }
    }
    // A painting pass keeps its failure rather than failing Compose; it is looked at once every
    // frame has been sent.
    if (const std::string failure = m_steps.PassFailure(); !failure.empty()) {
        encoder.Kill();
        return Fail(kPaintStage, failure);
    }
    if (cancel.load()) {
        encoder.Kill();
        Outcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    if (!encoder.Finish(&why))
        return Fail(kContainerStage, "could not write the movie: " + why);
    // The tool can end with status 0 without finishing the file; its error lines logged since
    // logStart decide.
    if (const std::string error = EncoderErrorLine(m_request.logPath, logStart); !error.empty())
        return Fail(kContainerStage, "could not write the movie: the encoder reported \"" + error + "\"");
    std::error_code ec;
    if (!fs::is_regular_file(m_request.output, ec) || fs::file_size(m_request.output, ec) == 0)
        return Fail(kContainerStage, "no movie was written");
    // The expected length is the frame count over fps, the same grid the frames were made on.
    if (const std::string problem = MovieProblem(m_request.output, double(frames) / fps); !problem.empty())
        return Fail(kContainerStage, problem);
    // Reports any stage not yet reported, e.g. when the timeline has no frames.
    while (stagesDone < kStagesAlongTheFrames && stageDone)
        stageDone(++stagesDone);
    Outcome outcome;
    outcome.done = true;
    return outcome;
}

}  // namespace

Outcome Produce(const Request& request, CMediaFileProcess& steps, const std::atomic<int>& cancel,
                const std::function<void(int stage)>& stageDone)
{
    // Tracks must be present, and fps and the size must be positive, before any frame arithmetic
    // divides by them.
    if (!request.tracks || request.fps <= 0 || request.width <= 0 || request.height <= 0) {
        Outcome outcome;
        outcome.failedStage = kMainVideoStage;
        outcome.why = "nothing to produce";
        return outcome;
    }
    Composer composer(request, steps);
    return composer.Run(cancel, stageDone);
}

}  // namespace OnePass
