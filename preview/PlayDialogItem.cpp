// The preview window's item and title previews, its caption strip and the
// painting of still pictures.
#include "model/MediaKind.h"
#include "platform/CxImage.h"
#include "platform/DefaultFont.h"
#include "platform/DeviceContext.h"
#include "platform/Utf16.h"
#include "preview/PlayDialog.h"
#include "preview/PlayingWnd.h"
#include "render/Catalogues.h"
#include "render/EffectClasses.h"
#include "render/FrameFit.h"
#include "render/VideoEffect.h"
#include "render/VideoPass.h"

#include <QImageReader>
#include <QtDebug>

#include <algorithm>

namespace {

// The default face at 12 pixels, regular weight.
LOGFONTW CaptionFont()
{
    LOGFONTW font;
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.lfCharSet = 1;  // DEFAULT_CHARSET
    font.SetFaceName(kDefaultFaceName);
    return font;
}

// The file name without folder and extension; the whole text when it has no
// separator or no dot.
std::string BareFileName(const std::string& path)
{
    // Example: "/media/clip.mp4" gives slash 6, dot 11 and start 7, so the result is "clip". A dot
    // before the last slash, as in "/a.b/c", takes everything after the slash.
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos)
        return path;
    const std::size_t start = slash + 1;
    return dot > start ? path.substr(start, dot - start) : path.substr(start);
}

}  // namespace

std::u16string CPlayDialog::CaptionText() const
{
    switch (m_activeArea.Mode()) {
    case PlayerMode::Item:
        if (m_previewKind == PreviewKind::MediaFile)
            return ToUtf16(BareFileName(m_previewItem == MediaKind::Picture ? m_stillPath : m_previewMediaPath));
        if (m_previewKind == PreviewKind::VideoEffect)
            return u"Video Effects:" + VideoEffectName(m_previewItem);
        if (m_previewKind == PreviewKind::Transition)
            return u"Video Transitions:" + VideoPassName(m_previewItem);
        return {};
    case PlayerMode::Timeline: return u"Timeline";
    case PlayerMode::Title: return u"Titles and Credits";
    default: return {};
    }
}

bool CPlayDialog::SeekingAllowed() const
{
    const int mode = m_activeArea.Mode();
    if (mode == PlayerMode::Item)
        return m_previewKind == PreviewKind::MediaFile &&
               (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio);
    // Timeline and Title modes allow seeking. In Item mode only a playing medium (video or audio)
    // allows it, and the Start logo never does.
    return mode != PlayerMode::Start;
}

void CPlayDialog::DrawCaption(QImage& surface) const
{
    CDC dc(surface);
    dc.FillSolidRect({0, 0, surface.width(), kCaptionHeight}, RGB(0, 0, 0));
    dc.SelectFont(CaptionFont());
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(OPAQUE);
    const std::u16string text = CaptionText();
    // Centred and clamped to 0: a 640-wide surface with 100-pixel text starts at 270, and text
    // wider than the surface starts at the left edge.
    const int x = std::max(0, (surface.width() - dc.GetTextExtent(text).cx) / 2);
    dc.TextOut(x, 0, text);
}

void CPlayDialog::DrawPicture(QImage& surface, const std::string& path, const RECT& r) const
{
    if (path.empty())
        return;
    // A picture of another shape keeps its proportions inside r.
    const QSize size = QImageReader(QString::fromStdString(path)).size();
    RECT target = r;
    if (size.isValid()) {
        const FitRect fit = FitShape(size.width(), size.height(), r.Width(), r.Height());
        if (fit.width > 0 && fit.height > 0)
            target = {r.left + fit.x, r.top + fit.y, r.left + fit.x + fit.width, r.top + fit.y + fit.height};
    }
    CDC dc(surface);
    // The bars around a fitted picture are painted black, so nothing drawn earlier shows through
    // them.
    if (!(target == r))
        dc.FillSolidRect(r, RGB(0, 0, 0));
    dc.DrawPictureFile(path, target);
}

void CPlayDialog::PaintCaption()
{
    QImage& surface = AcquireSurface();
    DrawCaption(surface);
    ReleaseSurface();
}

void CPlayDialog::RedrawCaption()
{
    PaintCaption();
    // The main window asks after every change it makes: a stopped timeline
    // shows its length as it is now, not the zero times of the start.
    ShowStoppedTimeline();
    RefreshPause();
}

void CPlayDialog::Repaint()
{
    const int mode = m_activeArea.Mode();
    // A video covers the view: only the caption is drawn again.
    const bool videoCovers =
        (mode == PlayerMode::Item && m_video1->IsPlaying() && m_previewItem == MediaKind::Video) ||
        (mode == PlayerMode::Timeline && (m_video1->IsPlaying() || m_video3->IsPlaying()));
    QImage& surface = AcquireSurface();
    // Filling black here would wipe the frame the playing video has just drawn.
    if (!videoCovers) {
        surface.fill(Qt::black);
        DrawPicture(surface, m_stillPath, VideoRect());
        // A playing m_video3 draws the picture-in-picture area itself, so its still picture is
        // left out.
        if (!PipPicturePath().empty() && !m_video3->IsPlaying())
            DrawPicture(surface, PipPicturePath(), PipRect());
    }
    DrawCaption(surface);
    ReleaseSurface();
}

void CPlayDialog::ShowItem(const std::string& data, int a, int b)
{
    // Whatever played, the timeline included, ends completely first.
    StopAll();
    m_playerBar->ResetTime();
    m_previewStep = 0;
    // The collection and the navigator both preview media files.
    const int kind = b <= PreviewSource::Navigator ? PreviewKind::MediaFile : b;
    if (kind == PreviewKind::MediaFile) {
        if (a == MediaKind::Picture) {
            m_stillPath = data;
        } else if (a == MediaKind::Video || a == MediaKind::Audio) {
            // Video and audio data has the form "still|media": "thumb.jpg|clip.mp4" gives still
            // "thumb.jpg" and media "clip.mp4". Without a '|' the whole text is the still path and
            // the media path is empty.
            const auto bar = data.find('|');
            m_stillPath = data.substr(0, bar);
            m_previewMediaPath = bar == std::string::npos ? std::string() : data.substr(bar + 1);
            // The medium is opened and then stopped, so it is loaded but waits for Play.
            m_video1->Open(m_previewMediaPath, 0);
            m_video1->Stop();
        }
    } else {
        m_stillPath = data;
    }
    m_previewKind = kind;
    m_previewItem = a;
    m_previewStep = 0;
    // The bar follows the kind shown, however the item came to be previewed
    // (a click, an import, "Show collections").
    EnableSeeking(SeekingAllowed());
    Repaint();
}

void CPlayDialog::PlayItemPreview()
{
    m_previewStep = 0;
    // Killing the timer restarts an effect or transition animation from step 0 rather than letting
    // an older one run on.
    m_timers.Kill(kPreviewAnimationTimerId);
    if (m_previewKind == PreviewKind::MediaFile) {
        if (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio) {
            // A Play that returns 0 reopens the medium and tries once more.
            if (m_video1->Play() == 0) {
                qDebug("if (FALSE == m_dshowPlayer.Play())");
                m_video1->Open(m_previewMediaPath, 0);
                m_video1->Play();
            }
            m_timers.Start(kItemProgressTimerId, kItemProgressMs);
        }
    } else if (m_previewKind == PreviewKind::VideoEffect || m_previewKind == PreviewKind::Transition) {
        m_timers.Start(kPreviewAnimationTimerId, kPreviewAnimationMs);
    }
}

void CPlayDialog::ProgressTimerTick()
{
    // The pause button's state is refreshed even once playback has ended.
    RefreshPause();
    if (!m_video1->IsPlaying())
        return;
    std::int64_t position = 0;
    std::int64_t duration = 0;
    const float fraction = m_video1->GetProgress(&position, &duration);
    m_playerBar->SetProgress(fraction, position, duration);
}

void CPlayDialog::AnimationTimerTick()
{
    const RECT window = WindowRect();
    const RECT videoRect = VideoRect();
    const bool transition = m_previewKind == PreviewKind::Transition;
    // Step 0 lays down the sample picture that the effect or transition starts from.
    if (m_previewStep == 0) {
        QImage& surface = AcquireSurface();
        DrawPicture(surface, m_stillPath, videoRect);
        ReleaseSurface();
    }
    // After the last step, a transition is left showing its second sample. An effect's view is
    // repainted from the still picture and caption.
    if (m_previewStep >= kPreviewAnimationSteps) {
        m_timers.Kill(kPreviewAnimationTimerId);
        if (transition) {
            QImage& surface = AcquireSurface();
            DrawPicture(surface, m_secondSamplePath, videoRect);
            ReleaseSurface();
        } else {
            Repaint();
        }
        return;
    }
    // The browsers pass identifier + 1, so this recovers the identifier.
    const int id = m_previewItem - 1;
    if (transition) {
        // The pass is composed off screen at window size. Only the video rectangle is then copied,
        // which keeps the caption untouched.
        CMemoryBitmap memory(window.Width(), window.Height(), RGB(0, 0, 0));
        memory.DC().DrawPictureFile(m_stillPath, videoRect);
        DrawPassToPicture(memory.DC(), m_secondSamplePath, window, videoRect, id, kPreviewAnimationSteps,
                          m_previewStep);
        QImage& surface = AcquireSurface();
        {
            CDC dc(surface);
            dc.BitBlt(videoRect.left, videoRect.top, videoRect.Width(), videoRect.Height(), memory.DC(),
                      videoRect.left, videoRect.top);
        }
        ReleaseSurface();
    } else if (EffectClassOf(id) != EffectClass::Nothing) {
        // An effect that draws nothing leaves the step-0 picture.
        CxImage picture;
        // The picture is reloaded on each tick, so every step applies the effect to the untouched
        // original. A failed load draws nothing, but the step still advances.
        if (picture.Load(m_stillPath, CXIMAGE_FORMAT_JPG)) {
            ApplyVideoEffect(picture, id, m_previewStep, kPreviewAnimationSteps);
            QImage& surface = AcquireSurface();
            {
                CDC dc(surface);
                picture.Draw(dc, videoRect);
            }
            ReleaseSurface();
        }
    }
    ++m_previewStep;
}

void CPlayDialog::PreviewTitle(const TitleAttributes& title)
{
    StopAll();
    // Set tells the listener even when the mode is already Title, so the main window is notified
    // of each title preview.
    m_activeArea.Set(PlayerMode::Title);
    RedrawCaption();
    EnableSeeking(SeekingAllowed());
    const RECT window = WindowRect();
    const RECT videoRect = VideoRect();
    m_titleClipPlayer.Open(MakeTitleArgs(this, title, window, videoRect, {}, 0, 0));
    m_titleClipPlayer.SetExclusionRect({});
    m_titleClipPlayer.Play();
    RefreshPause();
}
