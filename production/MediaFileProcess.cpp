#include "production/MediaFileProcess.h"

#include "encoder/MediaModifierFFMpeg.h"
#include "encoder/ReelcastFFMpeg.h"
#include "hushtone/Hushtone.h"
#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/CxImage.h"
#include "platform/ProgramFolder.h"
#include "production/BmpFile.h"
#include "production/CommandTemplates.h"
#include "production/ContainerTypes.h"
#include "production/FFmpegRunner.h"
#include "production/FrameRenderers.h"
#include "production/FrameSizeText.h"
#include "production/FrameTiming.h"
#include "production/ProductionMessages.h"
#include "production/ShellCommand.h"
#include "production/TemporaryNames.h"
#include "production/TimeSegments.h"
#include "production/ToolOperations.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace TemporaryNames;

namespace {

int64_t LengthMs(const CMediaPart& item)
{
    const RECT& r = item.Rect();
    return PixelsToMs(int64_t(r.right) - r.left, item.ZoomScale());
}

FrameTiming::ItemFrames FramesOfItem(const CMediaPart& item, int fps)
{
    return FrameTiming::FramesOf(item.StartMs(), item.StartMs() + LengthMs(item), fps);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string LowerExtension(const std::string& path)
{
    std::string ext = Extension(path);
    if (!ext.empty())
        ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Effects that leave a picture as it is in production.
bool DrawsNothing(int effect)
{
    return effect == 4 || effect == 8;
}

bool IsClipKind(int kind)
{
    return kind == MediaKind::Picture || kind == MediaKind::Video || kind == MediaKind::Title;
}

void FlipRows(uint8_t* frame, int width, int height)
{
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = frame + size_t(y) * row;
        uint8_t* b = frame + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// Paths that the templates insert without quotes are quoted here, so a
// folder with spaces reaches the tool as one argument.
std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

}  // namespace

CMediaFileProcess::CMediaFileProcess()
{
    m_toolOptions.cancellation = &m_cancellation;
}

CMediaFileProcess::~CMediaFileProcess() = default;

void CMediaFileProcess::BeginProduction()
{
    m_cancelled = false;
    m_cancellation.Reset();
    m_transitionPicture.clear();
    m_insetPictures.clear();
    std::lock_guard lock(m_mutex);
    m_temporaries.clear();
    m_lastFailure.clear();
}

void CMediaFileProcess::Fail(const std::string& why)
{
    std::lock_guard lock(m_mutex);
    m_lastFailure = why;
}

std::string CMediaFileProcess::LastFailure() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFailure;
}

void CMediaFileProcess::AddTemporary(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_temporaries.begin(), m_temporaries.end(), path) == m_temporaries.end())
        m_temporaries.push_back(path);
}

void CMediaFileProcess::RemoveTemporaryFiles()
{
    std::vector<std::string> files;
    {
        std::lock_guard lock(m_mutex);
        files.swap(m_temporaries);
    }
    for (const auto& f : files)
        DeleteFile(f);
}

void CMediaFileProcess::DeleteFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

void CMediaFileProcess::Cancel()
{
    m_cancelled = true;
    m_cancellation.Cancel();
}

int CMediaFileProcess::Run(const std::string& commandLine)
{
    if (CancelRequested())
        return 0;
    return ::RunTool(commandLine, m_toolOptions);
}

int CMediaFileProcess::RunShell(const std::string& command)
{
    if (CancelRequested())
        return 0;
    return ::RunShellCommand(command);
}

std::string CMediaFileProcess::ConverterLogPath() const
{
    return ProgramFolder::WritableFile("converter.log");
}

int CMediaFileProcess::MakeSilence(uint32_t lengthMs, const std::string& wavPath)
{
    const int result = MakeSilentAudio(lengthMs, wavPath.c_str());
    if (result == -2)
        ProductionMessages::Show("Your program files are missing, please reinstall the application");
    return result >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Building the main video

int CMediaFileProcess::EncodeStillClip(const std::string& target, const std::string& sizeText,
                                       const std::string& /*codec*/, int fps, CMediaPart* item)
{
    if (!item) {
        Fail("no item");
        return 0;
    }
    const auto size = ParseFrameSizeText(sizeText);
    if (!size) {
        Fail("the frame size \"" + sizeText + "\" is not width*height");
        return 0;
    }
    const int kind = item->Kind();
    if (kind != MediaKind::Picture && kind != MediaKind::Title) {
        Fail("not a picture or a title");
        return 0;
    }
    const int width = size->width;
    const int height = size->height;
    const int64_t length = LengthMs(*item);
    const int period = FrameTiming::FramePeriod(fps);
    int64_t framesEncoded = 0;
    {
        CReelcast_FFMpeg encoder;
        if (encoder.InitializeFFmpeg() != 1) {
            Fail("the frame encoder could not start");
            return 0;
        }
        std::vector<uint8_t> buffer(size_t(width) * size_t(height) * 3);
        if (encoder.InitializeStream(target.c_str(), fps, width, height, buffer.data()) != 0) {
            Fail("the frame encoder could not open " + target);
            return 0;
        }
        if (kind == MediaKind::Picture) {
            if (LoadPictureRGB(item->MediaPath(), width, height, buffer.data()) != 1) {
                encoder.UninitializeFFmpeg();
                Fail("the picture " + item->MediaPath() + " could not be read");
                return 0;
            }
            for (int64_t t = period; t <= length; t += period) {
                if (CancelRequested())
                    break;
                encoder.EncodeFrame(target.c_str());
                ++framesEncoded;
            }
        } else {
            const int64_t frameCount = length / period;
            for (int64_t t = period; t <= length; t += period) {
                if (CancelRequested())
                    break;
                RenderTitleFrame(buffer.data(), width, height, t / period, frameCount, item, 0);
                encoder.EncodeFrame(target.c_str());
                ++framesEncoded;
            }
        }
        encoder.ShutdownStream(target.c_str());
        encoder.UninitializeFFmpeg();
    }
    if (CancelRequested())
        return 0;

    // Silent sound, so that every piece of the main video has an audio stream
    // to join and mix.
    const std::string wav = Stem(target) + ".wav";
    AddTemporary(wav);
    if (MakeSilence(uint32_t(std::max<int64_t>(length, 0)), wav) == 1) {
        const std::string muxed = StillWithSoundName(target);
        AddTemporary(muxed);
        // A clip shorter than one frame has no picture stream to mux with;
        // it still gets its sound, as a clip of sound alone.
        const int made = framesEncoded > 0 ? ::MuxAc3Audio(muxed, target, wav, m_toolOptions)
                                           : Run(FillCmdAc3Mp4(ToolPath(), wav, muxed));
        if (made == 1 && Exists(muxed)) {
            DeleteFile(target);
            std::error_code ec;
            fs::rename(muxed, target, ec);
        }
    }
    DeleteFile(wav);
    return 1;
}

int CMediaFileProcess::ConvertClip(const std::string& target, const std::string& source,
                                   const std::string& sizeText, const std::string& codec, int fps)
{
    if (CancelRequested())
        return 0;
    const int result = ::ReencodeVideo(target, source, sizeText, codec, std::to_string(fps), m_toolOptions);
    if (result != 1)
        Fail("the tool could not be started to convert " + source);
    else if (!Exists(target))
        Fail("the video " + source + " could not be converted");
    return result;
}

int CMediaFileProcess::JoinTwoClips(const std::string& target, const std::string& first, const std::string& second,
                                    int fps)
{
    if (!HasExtension(target)) {
        Fail("the movie's file name has no extension");
        return 0;
    }
    if (JoinFrameExact(target, {first, second}, fps)) {
        if (second != target)
            DeleteFile(second);
        return 1;
    }
    if (CancelRequested())
        return 0;
    const std::string a = MpegCopyName(first);
    const std::string b = MpegCopyName(second);
    const std::string joined = JoinedName(target, first);
    for (const auto& t : {a, b, joined})
        AddTemporary(t);
    if (Run(FillCmdToMpegPs29(ToolPath(), Quoted(first), Quoted(a))) != 1 || !Exists(a)) {
        Fail("could not copy " + first + " for joining");
        return 0;
    }
    if (Run(FillCmdToMpegPs29(ToolPath(), Quoted(second), Quoted(b))) != 1 || !Exists(b)) {
        Fail("could not copy " + second + " for joining");
        return 0;
    }
    if (RunShell(FillCmdJoinTwo(a, b, joined)) != 1 || !Exists(joined)) {
        Fail("could not join " + a + " and " + b);
        return 0;
    }
    if (Run(FillCmdMpeg4Keyframes(ToolPath(), joined, target, fps)) != 1 || !Exists(target)) {
        Fail("could not encode the joined movie");
        return 0;
    }
    for (const auto& f : {a, b, joined, second})
        RunShell(FillCmdDelete(f));
    return 1;
}

bool CMediaFileProcess::JoinFrameExact(const std::string& target, const std::vector<std::string>& parts, int fps)
{
    // The parts are already at the movie's size and frame rate: decoded and
    // put one after the other, they keep every frame, where the program-stream
    // copies at 29.97 fps gain a frame or two at each join, and the effects,
    // transitions and titles drawn by time later land that much too late.
    // Parts without sound cannot be joined this way and take the copy route.
    if (parts.empty())
        return false;
    const std::string joined = WithMarker(target, "$join");
    AddTemporary(joined);
    std::string inputs, graph, pads;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string n = std::to_string(i);
        inputs += " -i " + Quoted(parts[i]);
        graph += "[" + n + ":v]setsar=1[v" + n + "];";
        pads += "[v" + n + "][" + n + ":a]";
    }
    const std::string command = ToolPath() + " -y" + inputs + " -filter_complex \"" + graph + pads +
                                "concat=n=" + std::to_string(parts.size()) +
                                ":v=1:a=1[v][a]\" -map \"[v]\" -map \"[a]\" -q:v 2 -acodec ac3 -vcodec mpeg4 -g 1"
                                " -keyint_min 2 -r " + std::to_string(fps) + " " + Quoted(joined);
    std::error_code ec;
    if (Run(command) != 1 || !Exists(joined) || fs::file_size(joined, ec) == 0) {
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
        return 0;
    if (retime == 1 && JoinFrameExact(target, list, fps))
        return 1;
    if (CancelRequested())
        return 0;
    std::vector<std::string> copies;
    for (const auto& path : list) {
        const std::string copy = MpegCopyName(path);
        AddTemporary(copy);
        Run(retime == 1 ? FillCmdToMpegPs29(ToolPath(), Quoted(path), Quoted(copy))
                         : FillCmdToMpegPs(ToolPath(), Quoted(path), Quoted(copy)));
        copies.push_back(copy);
    }
    const std::string joined = JoinedListPath();
    AddTemporary(joined);
    DeleteFile(joined);
    RunShell(FillCmdJoinList(copies, joined));
    Run(retime == 1 ? FillCmdMpeg4Keyframes(ToolPath(), joined, target, fps)
                    : FillCmdAc3Mp4(ToolPath(), joined, target));
    DeleteFile(joined);
    for (const auto& c : copies)
        DeleteFile(c);
    return 1;
}

// ---------------------------------------------------------------------------
// Pictures

int CMediaFileProcess::LoadPictureRGB(const std::string& path, int width, int height, uint8_t* buffer)
{
    if (!buffer || width <= 0 || height <= 0)
        return 0;
    const std::string ext = LowerExtension(path);
    int format = 0;
    if (ext == "jpg" || ext == "jpeg")
        format = CXIMAGE_FORMAT_JPG;
    else if (ext == "png")
        format = CXIMAGE_FORMAT_PNG;
    else if (ext == "bmp")
        format = CXIMAGE_FORMAT_BMP;
    else
        return 0;
    CxImage picture;
    if (!picture.Load(path, format) || !picture.Resample(width, height, 1))
        return 0;
    if (picture.GetWidth() != width || picture.GetHeight() != height)
        return 0;
    for (int row = 0; row < height; ++row) {  // storage order: bottom row first
        const uint8_t* src = picture.GetBits(row);
        uint8_t* dst = buffer + size_t(row) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return 1;
}

int CMediaFileProcess::LoadPictureScaled(const std::string& path, int width, int height, uint8_t* buffer, int flip)
{
    if (!buffer || width <= 0 || height <= 0)
        return 0;
    std::string source = path;
    if (flip == 1) {
        const std::string ext = LowerExtension(path);
        int format = CXIMAGE_FORMAT_UNKNOWN;
        if (ext == "jpg" || ext == "jpeg")
            format = CXIMAGE_FORMAT_JPG;
        else if (ext == "png")
            format = CXIMAGE_FORMAT_PNG;
        CxImage picture;
        const std::string copy = WithMarker(path, "%");
        if (picture.Load(path, format)) {
            picture.Flip();
            if (picture.Save(copy, format == CXIMAGE_FORMAT_UNKNOWN ? CXIMAGE_FORMAT_BMP : format))
                AddTemporary(copy);
        }
        source = copy;
    }
    QImage image(QString::fromStdString(source));
    if (image.isNull())
        return 0;
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
    if (image.width() != width || image.height() != height)
        return 0;
    // A bottom-up bitmap: the last picture row first.
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = image.constScanLine(height - 1 - row);
        uint8_t* dst = buffer + size_t(row) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    return 1;
}

int CMediaFileProcess::RenderTitleFrame(uint8_t* frame, int width, int height, int64_t index, int64_t count,
                                        CMediaPart* item, int overlay)
{
    auto* title = dynamic_cast<CSubTitleMediaPart*>(item);
    if (!title || !frame)
        return 1;
    TitleAttributes attributes = title->Attributes();
    attributes.durationMs = int32_t(LengthMs(*item));
    if (overlay != 1) {
        // The encoder's frame is R, G, B: exchange red and blue of the colours.
        auto swap = [](int32_t c) {
            const uint32_t v = uint32_t(c);
            return int32_t((v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu));
        };
        attributes.textColour = swap(attributes.textColour);
        attributes.textBackColour = swap(attributes.textBackColour);
        attributes.backgroundColour = swap(attributes.backgroundColour);
        FrameRenderers::RenderTitle(frame, width, height, index, count, attributes, title->SecondText(), false);
        return 1;
    }
    // The modifier's frame lies top-down; the renderer draws bottom-up bitmaps.
    FlipRows(frame, width, height);
    FrameRenderers::RenderTitle(frame, width, height, index, count, attributes, title->SecondText(), true);
    FlipRows(frame, width, height);
    return 1;
}

// ---------------------------------------------------------------------------
// Frame-modifier passes

bool CMediaFileProcess::HasEffectsToDraw(const TrackItems& videoItems)
{
    for (const CMediaPart* item : videoItems) {
        if (!item || !IsClipKind(item->Kind()))
            continue;
        for (const auto& effect : item->Effects().Entries())
            if (!DrawsNothing(effect.effectIndex))
                return true;
    }
    return false;
}

bool CMediaFileProcess::HasTransitionsToDraw(const TrackItems& transitionItems)
{
    for (const CMediaPart* item : transitionItems)
        if (const auto* pass = dynamic_cast<const CVideoPassMediaPart*>(item); pass && pass->ClipBefore())
            return true;
    return false;
}

bool CMediaFileProcess::HasInsetPicturesToDraw(const TrackItems& insetItems)
{
    return std::any_of(insetItems.begin(), insetItems.end(),
                       [](const CMediaPart* item) { return item && item->Kind() == MediaKind::Picture; });
}

bool CMediaFileProcess::HasTitlesToDraw(const TrackItems& titleItems)
{
    return std::any_of(titleItems.begin(), titleItems.end(),
                       [](const CMediaPart* item) { return dynamic_cast<const CSubTitleMediaPart*>(item); });
}

int CMediaFileProcess::ModifyFrames(const std::string& movie, int fps, const TrackItems& items, Handler handler,
                                    const char* what)
{
    if (CancelRequested())
        return 0;
    FramePass pass{this, &items};
    CMediaModifier_FFMpeg modifier;
    modifier.SetProcessFrameHandler(handler, fps, &pass);
    modifier.SetStopFlag(&m_cancelled);  // a cancel ends the pass, not only the step after it
    AddTemporary(WithMarker(movie, "%"));
    if (modifier.ModifyMedia(movie.c_str()) == -1) {
        if (CancelRequested())
            return 0;
        Fail(std::string("the movie could not be decoded and encoded again to draw the ") + what);
        return 0;
    }
    return 1;
}

int CMediaFileProcess::ApplyClipEffects(const std::string& movie, int fps, const TrackItems& videoItems)
{
    if (!HasEffectsToDraw(videoItems))
        return 1;
    return ModifyFrames(movie, fps, videoItems, &EffectsFrameHandler, "effects");
}

int CMediaFileProcess::ApplyTransitions(const std::string& movie, int fps, const TrackItems& transitionItems)
{
    if (!HasTransitionsToDraw(transitionItems))
        return 1;
    return ModifyFrames(movie, fps, transitionItems, &TransitionFrameHandler, "transitions");
}

int CMediaFileProcess::OverlayInsetPictures(const std::string& movie, int fps, const TrackItems& insetItems)
{
    if (!HasInsetPicturesToDraw(insetItems))
        return 1;
    return ModifyFrames(movie, fps, insetItems, &InsetPictureFrameHandler, "picture-in-picture pictures");
}

int CMediaFileProcess::OverlayTitles(const std::string& movie, int fps, const TrackItems& titleItems)
{
    if (!HasTitlesToDraw(titleItems))
        return 1;
    return ModifyFrames(movie, fps, titleItems, &TitleFrameHandler, "overlay titles");
}

int CMediaFileProcess::EffectsFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                           void* data)
{
    auto* pass = static_cast<FramePass*>(data);
    if (!pass || !pass->items || !frame || width <= 0 || height <= 0)
        return 0;
    bool any = false;
    CxImage& picture = pass->process->m_effectPicture;  // reused from frame to frame
    for (const CMediaPart* item : *pass->items) {
        if (!item || !IsClipKind(item->Kind()) || item->Effects().IsEmpty())
            continue;
        if (!any) {
            // The frame lies top-down; the picture is stored bottom-up, so
            // reading it as top-down rows shows it upright to the renderer.
            if (!picture.CreateFromArray(frame, width, height, width * 3, true))
                return 0;
            any = true;
        }
        const auto f = FramesOfItem(*item, fps);
        if (n < f.first || n > f.last)
            continue;
        for (const auto& entry : item->Effects().Entries()) {
            const int id = entry.effectIndex;
            switch (id) {
            case 4:
            case 8:
                break;
            case 0:
            case 1:
            case 5:
            case 6: {
                const int64_t q = n + fps - f.last;
                if (q >= 0 && f.last - n > 0)
                    FrameRenderers::ApplyEffect(picture, id, int(q), fps);
                break;
            }
            case 2:
            case 3: {
                const int64_t d = n - f.first;
                if (d >= 0 && d < fps)
                    FrameRenderers::ApplyEffect(picture, id, int(d), fps);
                break;
            }
            case 12:
            case 13:
            case 14:
            case 18:
            case 21:
                FrameRenderers::ApplyEffect(picture, id, int(n - f.first), int(f.count));
                break;
            default:
                FrameRenderers::ApplyEffect(picture, id, 0, 0);
                break;
            }
        }
    }
    if (any && picture.GetWidth() == width && picture.GetHeight() == height)
        picture.CopyToArray(frame, width * 3, true);
    return 0;
}

int CMediaFileProcess::TransitionFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                              void* data)
{
    auto* pass = static_cast<FramePass*>(data);
    if (!pass || !pass->items || !frame || width <= 0 || height <= 0)
        return 0;
    CMediaFileProcess& self = *pass->process;
    for (const CMediaPart* item : *pass->items) {
        const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item);
        if (!transition || !transition->ClipBefore())
            continue;
        const auto f = FramesOfItem(*transition, fps);
        if (n == f.first - 1) {
            const CMediaPart* before = transition->ClipBefore();
            const std::string path = before->Kind() == MediaKind::Title ? TitlePictureAPath()
                                                                         : VideoThumbPath(before->MediaPath());
            std::error_code ec;
            fs::create_directories(fs::path(path).parent_path(), ec);
            // A BMP stores its rows bottom-up: written from the top-down frame
            // turned over, the picture reads back upright, so the transition
            // runs the same way up as in the preview.
            self.m_bmpStaging.assign(frame, frame + size_t(width) * height * 3);
            FlipRows(self.m_bmpStaging.data(), width, height);
            WriteBmpFile(path, width, height, self.m_bmpStaging.data());
            if (before->Kind() == MediaKind::Title)
                self.AddTemporary(path);
            self.m_transitionPicture = path;
        } else if (n >= f.first && n < f.last && !self.m_transitionPicture.empty()) {
            FrameRenderers::DrawTransition(frame, width, height, self.m_transitionPicture,
                                           transition->TransitionIndex(), int(n - f.first), fps);
        }
    }
    return 0;
}

const std::vector<uint8_t>* CMediaFileProcess::InsetPicture(const std::string& path, int width, int height)
{
    const std::string key = path + "|" + std::to_string(width) + "x" + std::to_string(height);
    auto it = m_insetPictures.find(key);
    if (it == m_insetPictures.end()) {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
        if (LoadPictureScaled(path, width, height, pixels.data(), 1) != 1)
            pixels.clear();
        it = m_insetPictures.emplace(key, std::move(pixels)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

int CMediaFileProcess::InsetPictureFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                                void* data)
{
    auto* pass = static_cast<FramePass*>(data);
    if (!pass || !pass->items || !frame || width <= 0 || height <= 0)
        return 0;
    const int w2 = width / 2;
    const int h2 = height / 2;
    if (w2 <= 0 || h2 <= 0)
        return 0;
    for (const CMediaPart* item : *pass->items) {
        if (!item || item->Kind() != MediaKind::Picture)
            continue;
        const auto f = FramesOfItem(*item, fps);
        if (n < f.first || n > f.last)
            continue;
        const std::vector<uint8_t>* inset = pass->process->InsetPicture(item->MediaPath(), w2, h2);
        if (!inset)
            continue;  // a picture that cannot be loaded is skipped for this frame
        const int left = w2 / 2;
        const int top = h2 / 2;
        for (int y = 0; y < h2; ++y)
            std::memcpy(frame + (size_t(top + y) * width + left) * 3, inset->data() + size_t(y) * w2 * 3,
                        size_t(w2) * 3);
    }
    return 0;
}

int CMediaFileProcess::TitleFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                         void* data)
{
    auto* pass = static_cast<FramePass*>(data);
    if (!pass || !pass->items || !frame || width <= 0 || height <= 0)
        return 0;
    for (CMediaPart* item : *pass->items) {
        if (!item)
            continue;
        const auto f = FramesOfItem(*item, fps);
        if (n > f.first && n <= f.last)
            pass->process->RenderTitleFrame(frame, width, height, n - f.first, f.count, item, 1);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Tool work on time ranges

int CMediaFileProcess::OverlayInsetVideos(const std::string& movie, int64_t totalMs, int fps,
                                          const TrackItems& insetItems, const std::string& sizeText)
{
    std::vector<const CMediaPart*> videos;
    std::vector<TimeRange> ranges;
    for (const CMediaPart* item : insetItems) {
        if (item && item->Kind() == MediaKind::Video) {
            videos.push_back(item);
            ranges.push_back({item->StartMs(), item->StartMs() + LengthMs(*item)});
        }
    }
    if (videos.empty())
        return 1;

    const std::vector<TimeRange> cuts = TimeSegments::ForInsetVideos(ranges, totalMs);
    std::vector<std::string> segments;
    for (const TimeRange& range : cuts) {
        const std::string segment = SegmentName(movie, range.start, range.end);
        AddTemporary(segment);
        segments.push_back(segment);
        ::CutClip(movie, segment, range.start, range.end, m_toolOptions);
    }
    if (CancelRequested())
        return 0;

    const FrameSize size = FrameSizeOrDefault(sizeText);
    const FrameSize insetSize{size.width / 2, size.height / 2};
    for (size_t i = 0; i < videos.size(); ++i) {
        if (ranges[i].start >= totalMs)
            break;
        const auto segment = TimeSegments::SegmentOfInsetVideo(cuts, ranges[i], totalMs);
        if (!segment)
            continue;  // overlaps another inset video: no segment of its own
        const std::string inset = InsetVideoName(videos[i]->MediaPath());
        AddTemporary(inset);
        if (Run(FillCmdMpeg4Sized(ToolPath(), videos[i]->MediaPath(), inset, fps, insetSize.width, insetSize.height)) != 1) {
            Fail("could not reduce the inset video " + videos[i]->MediaPath());
            return 0;
        }
        // The overlay lasts as long as the longer of its two inputs: an inset
        // video longer than its item would make the segment, and so the whole
        // movie, longer. It is cut to the segment's length first.
        const TimeRange& range = cuts[*segment];
        // (No brackets in its name: the overlay names it inside a filter graph.)
        const std::string trimmed = WithMarker(inset, "_cut");
        AddTemporary(trimmed);
        ::CutClip(inset, trimmed, 0, range.end - range.start, m_toolOptions);
        ::OverlayPicture(segments[*segment], Exists(trimmed) ? trimmed : inset, m_toolOptions);
        DeleteFile(trimmed);
        DeleteFile(inset);
    }
    if (CancelRequested())
        return 0;
    JoinClipList(movie, fps, segments, 1);
    for (const auto& s : segments)
        DeleteFile(s);
    if (!Exists(movie)) {
        Fail("the movie could not be put together again after the inset videos");
        return 0;
    }
    return 1;
}

int CMediaFileProcess::MixMusic(const std::string& movie, int64_t totalMs, const TrackItems& musicItems)
{
    std::vector<const CMediaPart*> items;
    std::vector<TimeRange> ranges;
    for (const CMediaPart* item : musicItems) {
        if (item) {
            items.push_back(item);
            ranges.push_back({item->StartMs(), item->StartMs() + LengthMs(*item)});
        }
    }
    if (items.empty())
        return 1;
    if (!HasExtension(movie)) {
        Fail("the movie's file name has no extension");
        return 0;
    }
    const std::string video = VideoStreamName(movie);
    const std::string audio = AudioStreamName(movie);
    AddTemporary(video);
    AddTemporary(audio);
    if (::ExtractStream(movie, audio, 2, m_toolOptions) == 0 || CancelRequested() || !Exists(audio)) {
        Fail("could not take the sound out of the movie");
        return 0;
    }
    if (::ExtractStream(movie, video, 1, m_toolOptions) == 0 || CancelRequested() || !Exists(video)) {
        Fail("could not take the picture out of the movie");
        return 0;
    }

    std::map<int64_t, std::string> segments;  // by start
    int k = 0;
    for (const TimeRange& range : TimeSegments::ForMusic(ranges, totalMs)) {
        const std::string segment = AudioSegmentName(audio, ++k);
        AddTemporary(segment);
        ::CutClip(audio, segment, range.start, range.end, m_toolOptions);
        segments[range.start] = segment;
    }
    for (const CMediaPart* item : items) {
        if (CancelRequested())
            return 0;
        const auto it = segments.find(item->StartMs());
        if (it == segments.end())
            continue;
        AddTemporary(Stem(it->second) + "_temp" + Extension(it->second));
        AddTemporary(Stem(item->MediaPath()) + "temp.mp4");
        ::MixAudio(it->second, item->MediaPath(), m_toolOptions);
    }
    std::vector<std::string> ordered;
    for (const auto& [start, segment] : segments)
        ordered.push_back(segment);
    JoinClipList(audio, 12, ordered, 0);
    const int muxed = CancelRequested() ? 0 : ::MuxCopyAudio(movie, video, audio, m_toolOptions);
    DeleteFile(video);
    DeleteFile(audio);
    for (const auto& s : ordered)
        DeleteFile(s);
    if (muxed != 1)
        Fail("could not put the mixed sound into the movie");
    return muxed;
}

// ---------------------------------------------------------------------------
// Final container

int CMediaFileProcess::StageMp4(const std::string& source, const std::string& stageFile, int fps)
{
    AddTemporary(stageFile);
    return Run(FillCmdStageMp4(ToolPath(), Quoted(source), Quoted(stageFile), fps));
}

int CMediaFileProcess::FinalContainer(const std::string& stageFile, const std::string& finalFile,
                                      const std::string& fileTypeCode)
{
    const ContainerType* type = FindContainerType(fileTypeCode);
    if (!type) {
        Fail("unknown file type \"" + fileTypeCode + "\"");
        return 0;
    }
    return Run(FillCmdFinalContainer(ToolPath(), Quoted(stageFile), Quoted(finalFile), *type));
}
