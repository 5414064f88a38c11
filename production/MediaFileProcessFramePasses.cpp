// The frame handlers (clip effects, transitions, inset videos and pictures,
// overlay titles), the painter that combines them and the pictures they paint.
#include "production/MediaFileProcess.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/CxImage.h"
#include "platform/PictureFile.h"
#include "platform/RawFrame.h"
#include "platform/BmpFile.h"
#include "production/FrameRenderers.h"
#include "production/MediaFileProcessInternal.h"
#include "production/TimeSegments.h"
#include "production/VideoFit.h"
#include "render/EffectClasses.h"
#include "render/FrameFit.h"
#include "render/VideoEffect.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using namespace mediafileprocess;


// ---------------------------------------------------------------------------
// Pictures

int CMediaFileProcess::LoadPictureScaled(const std::string& path, int width, int height, uint8_t* buffer, int flip)
{
    if (!buffer || width <= 0 || height <= 0)
        return 0;
    QImage image = PictureFile::Load(path);
    if (image.isNull())
        return 0;
    // Turned over in memory: nothing is written beside the user's picture.
    if (flip == 1)
        image = image.mirrored(false, true);
    // Fitted into the inset rectangle in its own proportions, black bars
    // filling the rest of the rectangle.
    image = FitImageInto(image, width, height);
    // A bottom-up bitmap: the last picture row first.
    const RawFrame scaled{const_cast<uint8_t*>(image.constBits()), width, height, size_t(image.bytesPerLine()),
                          PixelOrder::RGB, RowOrder::TopDown};
    return CopyPicture(scaled, RawFrame::Packed(buffer, width, height, PixelOrder::BGR, RowOrder::BottomUp)) ? 1 : 0;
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
    // The composed frame lies top-down; the renderer draws bottom-up bitmaps.
    RawFrame raw = RawFrame::Packed(frame, width, height, PixelOrder::BGR, RowOrder::TopDown);
    FlipRows(raw);
    FrameRenderers::RenderTitle(frame, width, height, index, count, attributes, title->SecondText(), true);
    FlipRows(raw);
    return 1;
}

// ---------------------------------------------------------------------------
// Painting on the frames

bool CMediaFileProcess::HasEffectsToDraw(const TrackItems& videoItems)
{
    for (const CMediaPart* item : videoItems) {
        if (!item || !IsClipKind(item->Kind()))
            continue;
        for (const auto& effect : item->Effects().Entries())
            if (EffectClassOf(effect.effectIndex) != EffectClass::Nothing)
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

namespace {

struct PassOfKind {
    CMediaFileProcess::FramePassKind kind;
    CMediaFileProcess::Handler handler;
    bool (*draws)(const TrackItems&);
};

const PassOfKind kPasses[] = {
    {CMediaFileProcess::FramePassKind::ClipEffects, &CMediaFileProcess::EffectsFrameHandler,
     &CMediaFileProcess::HasEffectsToDraw},
    {CMediaFileProcess::FramePassKind::Transitions, &CMediaFileProcess::TransitionFrameHandler,
     &CMediaFileProcess::HasTransitionsToDraw},
    {CMediaFileProcess::FramePassKind::InsetVideos, &CMediaFileProcess::InsetVideoFrameHandler,
     &CMediaFileProcess::HasInsetVideosToDraw},
    {CMediaFileProcess::FramePassKind::InsetPictures, &CMediaFileProcess::InsetPictureFrameHandler,
     &CMediaFileProcess::HasInsetPicturesToDraw},
    {CMediaFileProcess::FramePassKind::OverlayTitles, &CMediaFileProcess::TitleFrameHandler,
     &CMediaFileProcess::HasTitlesToDraw},
};

const PassOfKind& PassFor(CMediaFileProcess::FramePassKind kind)
{
    for (const PassOfKind& pass : kPasses)
        if (pass.kind == kind)
            return pass;
    return kPasses[0];
}

// Several handlers on each frame, one after the other.
struct CombinedPass {
    std::vector<std::pair<CMediaFileProcess::Handler, CMediaFileProcess::FramePass>> passes;

    static int Handler(unsigned char*& frame, int width, int height, int64_t n, int fps, void* data)
    {
        for (auto& [handler, pass] : static_cast<CombinedPass*>(data)->passes)
            handler(frame, width, height, n, fps, &pass);
        return 0;
    }
};

// Copies an insetWidth x insetHeight picture (24-bit rows without padding)
// into the frame with its top left corner at (left, top).
void PasteInset(unsigned char* frame, int width, const unsigned char* inset, int left, int top, int insetWidth,
                int insetHeight)
{
    for (int y = 0; y < insetHeight; ++y)
        std::memcpy(frame + (size_t(top + y) * size_t(width) + size_t(left)) * 3,
                    inset + size_t(y) * size_t(insetWidth) * 3, size_t(insetWidth) * 3);
}

}  // namespace

const TrackItems* CMediaFileProcess::ItemsToPaint(const FramePassRequest& request)
{
    if (request.kind != FramePassKind::InsetVideos)
        return request.items;
    // Inset videos are painted from their own pictures, each in its own time.
    PlanInsetVideos(*request.items, request.totalMs);
    return m_insetVideoItems.empty() ? nullptr : &m_insetVideoItems;
}

CMediaFileProcess::FramePainter CMediaFileProcess::MakeFramePainter(const std::vector<FramePassRequest>& passes)
{
    auto combined = std::make_shared<CombinedPass>();
    m_passFailure.clear();
    // The passes that would paint anything, in the order asked for.
    for (const FramePassRequest& request : passes) {
        const PassOfKind& pass = PassFor(request.kind);
        if (!request.items || !pass.draws(*request.items))
            continue;  // a pass that would leave every frame as it is
        if (const TrackItems* items = ItemsToPaint(request))
            combined->passes.emplace_back(pass.handler, FramePass{this, items});
    }
    if (combined->passes.empty())
        return {};
    return [combined](unsigned char* frame, int width, int height, int64_t n, int fps) {
        unsigned char* f = frame;
        CombinedPass::Handler(f, width, height, n, fps, combined.get());
    };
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
            if (const auto step = EffectStepAt(entry.effectIndex, n, f.first, f.last, f.count, fps))
                ApplyVideoEffect(picture, entry.effectIndex, step->step, step->steps);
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
        // Frame n (from 1) lies at grid frame n - 1. Picture A is the last
        // frame before the transition and is shown as it is; the transition
        // is drawn over its own frames only, so the clip before it keeps
        // every one of its frames.
        const int64_t k = n - 1;
        if (k == f.first - 1) {
            // Picture A goes into the production's own folder, so two
            // productions never share it.
            const std::string path =
                self.WorkFolder() + "/pictureA" + std::to_string(self.m_transitionPictures.size() + 1) + ".bmp";
            // A BMP stores its rows bottom-up: written from the top-down frame
            // turned over, the picture reads back upright, so the transition
            // runs the same way up as in the preview.
            self.m_bmpStaging.assign(frame, frame + size_t(width) * size_t(height) * 3);
            RawFrame staged = RawFrame::Packed(self.m_bmpStaging.data(), width, height, PixelOrder::BGR,
                                               RowOrder::TopDown);
            FlipRows(staged);
            if (!WriteBmpFile(path, width, height, self.m_bmpStaging.data())) {
                self.m_passFailure = "could not write " + path;
                continue;
            }
            self.AddTemporary(path);
            self.m_transitionPicture = path;
            self.m_transitionPictures[transition] = path;
        } else if (k >= f.first && k < f.last) {
            // Each transition keeps its own picture A, also when the next one
            // saves its picture while this one is still being drawn.
            const auto found = self.m_transitionPictures.find(transition);
            if (found != self.m_transitionPictures.end())
                FrameRenderers::DrawTransition(frame, width, height, found->second, transition->TransitionIndex(),
                                               int(k - f.first), fps);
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
        if (!inset) {
            // Never a movie without its inset: the pass fails with the reason.
            pass->process->m_passFailure = "could not read the inset picture " + item->MediaPath();
            continue;
        }
        PasteInset(frame, width, inset->data(), w2 / 2, h2 / 2, w2, h2);
    }
    return 0;
}

bool CMediaFileProcess::HasInsetVideosToDraw(const TrackItems& insetItems)
{
    return std::any_of(insetItems.begin(), insetItems.end(),
                       [](const CMediaPart* item) { return item && item->Kind() == MediaKind::Video; });
}

void CMediaFileProcess::PlanInsetVideos(const TrackItems& insetItems, int64_t totalMs)
{
    m_insetVideos.clear();
    m_insetVideoItems.clear();
    std::vector<CMediaPart*> videos;
    std::vector<TimeRange> ranges;
    for (CMediaPart* item : insetItems) {
        if (item && item->Kind() == MediaKind::Video) {
            videos.push_back(item);
            ranges.push_back({item->StartMs(), item->StartMs() + LengthMs(*item)});
        }
    }
    // The time range each video is drawn in; one that overlaps the next has none.
    const std::vector<TimeRange> cuts = TimeSegments::ForInsetVideos(ranges, totalMs);
    for (size_t i = 0; i < videos.size(); ++i) {
        if (ranges[i].start >= totalMs)
            break;
        const auto segment = TimeSegments::SegmentOfInsetVideo(cuts, ranges[i], totalMs);
        if (!segment)
            continue;  // overlaps another inset video: not drawn
        InsetVideoPlay& play = m_insetVideos[videos[i]];
        play.startMs = cuts[*segment].start;
        play.endMs = cuts[*segment].end;
        m_insetVideoItems.push_back(videos[i]);
    }
}

int CMediaFileProcess::InsetVideoFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                              void* data)
{
    auto* pass = static_cast<FramePass*>(data);
    if (!pass || !pass->items || !frame || width <= 0 || height <= 0)
        return 0;
    const int w2 = width / 2;
    const int h2 = height / 2;
    if (w2 <= 0 || h2 <= 0)
        return 0;
    CMediaFileProcess& self = *pass->process;
    for (const CMediaPart* item : *pass->items) {
        const auto found = self.m_insetVideos.find(item);
        if (found == self.m_insetVideos.end() || found->second.failed)
            continue;
        InsetVideoPlay& play = found->second;
        // Movie frame n (from 1) lies at grid frame n - 1.
        const auto window = FrameTiming::FramesOf(play.startMs, play.endMs, fps);
        const int64_t k = n - 1;
        if (k < window.first || k >= window.last)
            continue;
        if (!play.reader) {
            // In its own proportions inside the inset rectangle; the reader
            // gives the pictures as they are stored, unturned.
            const auto fitted = FitVideoInto(item->MediaPath(), w2, h2);
            play.reader = std::make_unique<CReelcastFrameReader>();
            if (!fitted || !play.reader->Open(item->MediaPath().c_str(), fitted->width, fitted->height)) {
                play.failed = true;
                self.m_passFailure = "could not read the inset video " + item->MediaPath();
                continue;
            }
            play.fit = *fitted;
        }
        const unsigned char* picture = play.reader->PictureAt(double(k - window.first) / fps);
        if (!picture)
            continue;
        // Centred; black bars fill the rest of the inset rectangle.
        const int left = (width - w2) / 2, top = (height - h2) / 2;
        const FitRect& r = play.fit;
        if (r.width != w2 || r.height != h2)
            for (int y = 0; y < h2; ++y)
                std::memset(frame + (size_t(top + y) * size_t(width) + size_t(left)) * 3, 0, size_t(w2) * 3);
        PasteInset(frame, width, picture, left + r.x, top + r.y, r.width, r.height);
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
