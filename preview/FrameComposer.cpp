#include "preview/FrameComposer.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/BmpFile.h"
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "preview/FrameSurface.h"
#include "preview/SnapshotWriter.h"
#include "render/EffectClasses.h"
#include "render/FrameFit.h"
#include "render/PlayerHost.h"
#include "render/VideoPass.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

BITMAPINFOHEADER HeaderOf(const CxImage& frame)
{
    BITMAPINFOHEADER header;
    header.biWidth = frame.GetWidth();
    header.biHeight = frame.GetHeight();
    header.biSizeImage = static_cast<std::uint32_t>(frame.GetSize());
    return header;
}

// Keeps drawing inside the composed area and out of the exclusion rectangle.
void ClipToFrame(CDC& dc, const RECT& frameRect)
{
    CRgn area;
    area.CreateRectRgn(0, 0, frameRect.Width(), frameRect.Height());
    dc.SelectClipRgn(&area);
}

}  // namespace

void CFrameComposer::Reset(const std::string& path, std::int64_t timelineOffsetMs, int videoWidth, int videoHeight,
                           int frameMs, bool timelineMode)
{
    // The clip before may have left its last frame on the way to the disk:
    // a transition into this clip reads it.
    FlushSnapshots();
    std::lock_guard lock(m_lock);
    m_path = path;
    m_timelineOffset = timelineOffsetMs;
    m_videoWidth = videoWidth;
    m_videoHeight = videoHeight;
    m_timelineMode = timelineMode;
    m_passCounter = 0;
    m_frameMs = std::max(0, frameMs);
    m_framesPerSecond = m_frameMs > 0 ? 1000 / m_frameMs : 0;
    m_awaitingFirstFrame = m_frameMs == 0;
    m_clipLength = 0;
    m_windows.clear();
    m_overlayTitle.reset();
    // The inset belongs to the frame size; a new clip needs SetInset again.
    m_inset.Destroy();
    m_insetActive = false;
}

void CFrameComposer::SetDisplayRect(const RECT& r)
{
    std::lock_guard lock(m_lock);
    m_displayRect = r;
}

void CFrameComposer::SetFrameRect(const RECT& r)
{
    std::lock_guard lock(m_lock);
    m_frameRect = r;
}

void CFrameComposer::SetExclusionRect(const RECT& r)
{
    std::lock_guard lock(m_lock);
    m_exclusionRect = r;
}

std::vector<EffectWindow> CFrameComposer::BuildWindows(const std::vector<int>& effects, std::int64_t clipLengthMs)
{
    std::vector<EffectWindow> windows;
    const int length = static_cast<int>(std::clamp<std::int64_t>(clipLengthMs, INT32_MIN, INT32_MAX));
    for (const int effect : effects) {
        EffectWindow w;
        w.effect = effect;
        switch (EffectClassOf(effect)) {
        case EffectClass::Nothing:
            continue;
        case EffectClass::EndFade:
            if (length - 1000 < 0)
                continue;
            w.length = 1000, w.steps = 12, w.start = length - 1000, w.end = length;
            break;
        case EffectClass::StartFade:
            if (length < 1000)
                continue;
            w.length = 1000, w.steps = 12, w.start = 0, w.end = 1000;
            break;
        case EffectClass::WholeClip:
        case EffectClass::EveryFrame:
            w.length = length, w.steps = -1, w.start = 0, w.end = length;
            break;
        }
        windows.push_back(w);
    }
    return windows;
}

void CFrameComposer::FinaliseWindows()
{
    if (m_frameMs <= 0)
        return;
    for (EffectWindow& w : m_windows) {
        if (w.steps == 12)
            w.steps = 1000 / m_frameMs;
        else if (w.steps == -1)
            w.steps = static_cast<int>(m_clipLength / m_frameMs);
    }
}

void CFrameComposer::SetEffects(const std::vector<int>& effects, std::int64_t clipLengthMs)
{
    std::vector<EffectWindow> windows = BuildWindows(effects, clipLengthMs);
    std::lock_guard lock(m_lock);
    m_clipLength = clipLengthMs;
    m_windows = std::move(windows);
    if (!m_awaitingFirstFrame)
        FinaliseWindows();
}

void CFrameComposer::SetTransitions(std::vector<PreviewPass> passes)
{
    std::lock_guard lock(m_lock);
    m_passes = std::move(passes);
}

void CFrameComposer::SetOverlayTitle(std::optional<OverlayTitleCopy> title)
{
    std::lock_guard lock(m_lock);
    m_overlayTitle = std::move(title);
}

void CFrameComposer::SetInset(const std::string& picturePath)
{
    int width = 0, height = 0;
    {
        std::lock_guard lock(m_lock);
        m_insetActive = false;
        m_inset.Destroy();
        width = m_videoWidth / 2;
        height = m_videoHeight / 2;
    }
    if (picturePath.empty() || width <= 0 || height <= 0)
        return;
    // Loaded outside the lock: frames go on being drawn meanwhile.
    const QImage picture = LoadPictureFile(picturePath);
    if (picture.isNull())
        return;
    // In its own proportions, black bars filling the rest, as in the movie.
    CxImage inset = CxImage::FromQImage(FitImageInto(picture, width, height).convertToFormat(QImage::Format_RGB32));
    if (inset.GetWidth() != width || inset.GetHeight() != height)
        return;
    std::lock_guard lock(m_lock);
    if (m_videoWidth / 2 == width && m_videoHeight / 2 == height)
        m_inset = std::move(inset);
}

void CFrameComposer::EnableInset()
{
    std::lock_guard lock(m_lock);
    m_insetActive = m_inset.IsValid();
}

void CFrameComposer::DisableInset()
{
    std::lock_guard lock(m_lock);
    m_insetActive = false;
}

void CFrameComposer::SetFlipVertical(bool flip)
{
    std::lock_guard lock(m_lock);
    m_flipVertical = flip;
}

bool CFrameComposer::FlipVertical() const
{
    std::lock_guard lock(m_lock);
    return m_flipVertical;
}

int CFrameComposer::FramesPerSecond() const
{
    std::lock_guard lock(m_lock);
    return m_framesPerSecond;
}

int CFrameComposer::FrameMs() const
{
    std::lock_guard lock(m_lock);
    return m_frameMs;
}

int CFrameComposer::PassCounter() const
{
    std::lock_guard lock(m_lock);
    return m_passCounter;
}

std::vector<EffectWindow> CFrameComposer::Windows() const
{
    std::lock_guard lock(m_lock);
    return m_windows;
}

std::int64_t CFrameComposer::ClipLength() const
{
    std::lock_guard lock(m_lock);
    return m_clipLength;
}

void CFrameComposer::SetSnapshotWriter(CSnapshotWriter* writer)
{
    std::lock_guard lock(m_lock);
    m_snapshots = writer;
}

void CFrameComposer::FlushSnapshots() const
{
    CSnapshotWriter* writer = nullptr;
    {
        std::lock_guard lock(m_lock);
        writer = m_snapshots;
    }
    (writer != nullptr ? *writer : CSnapshotWriter::Shared()).Flush();
}

PreviewPass PreviewPassOf(const CVideoPassMediaPart& item)
{
    PreviewPass pass;
    pass.startMs = item.StartMs();
    pass.transitionIndex = item.TransitionIndex();
    if (const CMediaPart* before = item.ClipBefore()) {
        pass.clipBeforeKind = before->Kind();
        if (before->Kind() == MediaKind::Picture)
            pass.picturePath = before->MediaPath();
        else if (before->Kind() == MediaKind::Video)
            pass.picturePath = CFrameComposer::VideoThumbPath(before->MediaPath());
        else if (const auto* title = dynamic_cast<const CSubTitleMediaPart*>(before))
            pass.colour = static_cast<COLORREF>(title->Attributes().backgroundColour);
    }
    return pass;
}

std::string CFrameComposer::VideoThumbPath(const std::string& clipPath)
{
    const auto slash = clipPath.rfind('/');
    const std::string fileName = slash == std::string::npos ? clipPath : clipPath.substr(slash + 1);
    return ProgramFolder::WritablePath() + "/videothumb/" + fileName + ".bmp";
}

bool CFrameComposer::WriteBitmapFile(const CxImage& picture, const std::string& path)
{
    if (!picture.IsValid() || path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteBmpFile(path, HeaderOf(picture), picture.GetBits(), picture.GetSize());
}

void CFrameComposer::ApplyEffectWindows(double sampleSeconds, CxImage& frame)
{
    if (m_windows.empty())
        return;
    const int t = static_cast<int>(sampleSeconds * 1000);
    for (EffectWindow& w : m_windows) {
        if (w.start <= t && t <= w.end) {
            ++w.counter;
            ApplyVideoEffect(frame, w.effect, w.counter, w.steps);
        }
    }
}

void CFrameComposer::PasteInset(CxImage& frame) const
{
    const int rows = m_inset.GetHeight(), columns = m_inset.GetWidth();
    const int top = (frame.GetHeight() / 2) / 2, left = (frame.GetWidth() / 2) / 2;
    if (top + rows > frame.GetHeight() || left + columns > frame.GetWidth())
        return;
    for (int i = 0; i < rows; ++i)
        std::memcpy(frame.GetBits(top + i) + 3 * left, m_inset.GetBits(i), static_cast<std::size_t>(columns) * 3);
}

void CFrameComposer::ApplyExclusion(CDC& dc) const
{
    if (m_exclusionRect.Width() <= 0)
        return;
    CRgn excluded;
    excluded.CreateRectRgn(m_exclusionRect.left, m_exclusionRect.top, m_exclusionRect.right, m_exclusionRect.bottom);
    dc.ExtSelectClipRgn(&excluded, RGN_DIFF);
}

bool CFrameComposer::DrawTransition(std::int64_t now, CxImage& frame, CFrameSurface* surface)
{
    const PreviewPass* found = nullptr;
    for (const PreviewPass& pass : m_passes) {
        if (pass.startMs <= now && now <= pass.startMs + 1000) {
            found = &pass;
            break;
        }
    }
    // Only a transition with a picture A is drawn; any other frame is shown
    // as usual rather than left out.
    if (found == nullptr ||
        (found->clipBeforeKind != MediaKind::Picture && found->clipBeforeKind != MediaKind::Video &&
         found->clipBeforeKind != MediaKind::Title))
        return false;
    if (surface != nullptr) {
        CSurfaceLock lock(*surface);
        if (!lock.Image().isNull()) {
            CDC dc(lock.Image());
            ClipToFrame(dc, m_frameRect);
            ApplyExclusion(dc);
            const BITMAPINFOHEADER header = HeaderOf(frame);
            // A 1000 ms span holds one frame more than a second: the last
            // stays at the final step, B whole, rather than wrapping round.
            const int steps = std::max(4, m_framesPerSecond);
            // The step is the frame's place in the transition's second, as
            // in the movie: frames not shown (late in real time, or between
            // the ticks of the stepped mode) are not counted as shown.
            const std::int64_t elapsed = now - found->startMs;
            const int step = static_cast<int>(
                std::min<std::int64_t>(elapsed * steps / 1000, static_cast<std::int64_t>(steps - 1)));
            // A: the clip before (its picture or last frame fitted, or the
            // title's colour); B: this frame, fitted as DrawFitted places it.
            if (found->clipBeforeKind == MediaKind::Title) {
                dc.FillSolidRect(m_displayRect, found->colour);
            } else {
                dc.FillSolidRect(m_displayRect, RGB(0, 0, 0));
                DrawPictureFileFitted(dc, found->picturePath, m_displayRect);
            }
            CMemoryBitmap b(m_frameRect.Width(), m_frameRect.Height(), RGB(0, 0, 0));
            b.DC().DrawDib(FittedRect(frame), header, frame.GetBits());
            DrawVideoPass(dc, b.DC(), m_frameRect, m_displayRect, found->transitionIndex, steps, step);
        }
    }
    ++m_passCounter;
    return true;
}

void CFrameComposer::DrawPlain(const CxImage& frame, CFrameSurface* surface, double sampleSeconds)
{
    if (surface == nullptr || m_displayRect.IsEmpty())
        return;
    CSurfaceLock lock(*surface);
    if (lock.Image().isNull())
        return;
    CDC dc(lock.Image());
    ApplyExclusion(dc);
    DrawFitted(dc, frame);
    if (m_timelineMode && m_overlayTitle) {
        // The inset video on the timeline: the overlay title lies over it,
        // as in the movie, where the video under it leaves it out. Only the
        // part inside this player's rectangle is drawn here.
        CRgn inset;
        inset.CreateRectRgn(m_displayRect.left, m_displayRect.top, m_displayRect.right, m_displayRect.bottom);
        dc.SelectClipRgn(&inset);
        DrawOverlayTitle(dc, m_timelineOffset + static_cast<int>(sampleSeconds * 1000), m_overlayTitle->frameRect,
                         m_overlayTitle->pictureRect);
    }
}

void CFrameComposer::DrawOverlayTitle(CDC& dc, std::int64_t now, const RECT& frameRect, const RECT& pictureRect) const
{
    const OverlayTitleCopy& title = *m_overlayTitle;
    const std::int64_t intoClip = now - title.clipStart;
    if (intoClip >= 0 && intoClip <= title.lengthMs)
        DrawSubtitleEffect(dc, title.text, frameRect, pictureRect, title.kind, title.animation,
                           static_cast<int>(intoClip / kPlayerTickMs), title.lengthMs / kPlayerTickMs, title.look);
}

RECT CFrameComposer::FittedRect(const CxImage& frame) const
{
    // A frame of another shape than the video area keeps its proportions,
    // with black bars, as the movie places it.
    const FitRect fit = FitShape(frame.GetWidth(), frame.GetHeight(), m_displayRect.Width(), m_displayRect.Height());
    const RECT target{m_displayRect.left + fit.x, m_displayRect.top + fit.y, m_displayRect.left + fit.x + fit.width,
                      m_displayRect.top + fit.y + fit.height};
    return target.IsEmpty() ? m_displayRect : target;
}

void CFrameComposer::DrawFitted(CDC& dc, const CxImage& frame) const
{
    const RECT target = FittedRect(frame);
    if (!(target == m_displayRect))
        dc.FillSolidRect(m_displayRect, RGB(0, 0, 0));
    dc.DrawDib(target, HeaderOf(frame), frame.GetBits());
}

void CFrameComposer::OnFrame(double sampleSeconds, CxImage& frame, CFrameSurface* surface)
{
    if (!frame.IsValid())
        return;
    std::lock_guard lock(m_lock);
    if (m_flipVertical)
        frame.Flip();
    if (!m_timelineMode || m_frameRect.IsEmpty()) {
        DrawPlain(frame, surface, sampleSeconds);
        return;
    }
    const int ms = static_cast<int>(sampleSeconds * 1000);
    if (m_awaitingFirstFrame && ms > 0) {
        m_frameMs = ms;
        m_framesPerSecond = 1000 / ms;
        m_awaitingFirstFrame = false;
        FinaliseWindows();
    }
    const std::int64_t now = m_timelineOffset + ms;
    if (!m_awaitingFirstFrame) {
        const bool passing = DrawTransition(now, frame, surface);
        if (!passing)
            ApplyEffectWindows(sampleSeconds, frame);
        // The last half second of the clip leaves its last frame behind, for
        // the transition into the next clip. As in production, that is the
        // frame with the clip's effects but without the inset and the
        // overlay title, which are pasted over whatever the track shows.
        if (m_clipLength > 0 && m_clipLength - 500 < ms && ms <= m_clipLength)
            (m_snapshots != nullptr ? *m_snapshots : CSnapshotWriter::Shared()).Submit(VideoThumbPath(m_path), frame);
        if (passing)
            return;
    }
    if (surface == nullptr)
        return;
    if (m_insetActive)
        PasteInset(frame);
    CSurfaceLock surfaceLock(*surface);
    if (surfaceLock.Image().isNull())
        return;
    CDC dc(surfaceLock.Image());
    ClipToFrame(dc, m_frameRect);
    ApplyExclusion(dc);
    DrawFitted(dc, frame);
    if (m_overlayTitle)
        DrawOverlayTitle(dc, now, m_frameRect, m_displayRect);
}
