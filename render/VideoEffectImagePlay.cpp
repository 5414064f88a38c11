/*
 * Plays a still picture clip. Open stops any earlier play, records the clip, splits its effects
 * into timed windows and static effects, and loads the picture with the static effects already
 * applied. Play asks the host for ticks, and each Tick moves the elapsed time on by one tick
 * period, then either stops past the length or draws. DrawFrame gives the picture area to a
 * transition when the timeline time falls inside one. Otherwise it composes a copy of the picture
 * with its due effects, the inset and the overlay title off-screen, then copies that to the host
 * surface once. Stop discards the picture, so the player shows no picture until it is opened
 * again.
 */
#include "render/VideoEffectImagePlay.h"

#include "render/FrameFit.h"

#include "render/VideoPass.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>

// Takes the text after the last '.', lower-cased byte by byte, so "a.JPG" gives JPG and
// "a.tar.png" gives PNG. A path with no '.' is unknown.
int PictureFormatFromExtension(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return CXIMAGE_FORMAT_UNKNOWN;
    std::string extension = path.substr(dot + 1);
    // Each char goes through unsigned char so that tolower never sees a negative value.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpg" || extension == "jpeg")
        return CXIMAGE_FORMAT_JPG;
    if (extension == "png")
        return CXIMAGE_FORMAT_PNG;
    if (extension == "bmp")
        return CXIMAGE_FORMAT_BMP;
    return CXIMAGE_FORMAT_UNKNOWN;
}

CVideoEffectImagePlay::~CVideoEffectImagePlay()
{
    // The overlay title and the transition list belong to the host.
    Stop();
}

void CVideoEffectImagePlay::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (m_host != nullptr)
        m_host->PostPlayerMessage(message, wParam, lParam);
}

void CVideoEffectImagePlay::RequestTicks()
{
    Post(kMsgRequestTicks, kPictureTimerId, kPlayerTickMs);
}

void CVideoEffectImagePlay::StopTicks()
{
    Post(kMsgStopTicks, kPictureTimerId, 0);
}

void CVideoEffectImagePlay::BuildWindows(const std::vector<int>& effects, int lengthMs)
{
    BuildEffectWindows(effects, lengthMs, kPicturePlayerFramesPerSecond, kPlayerTickMs, m_windows, m_staticEffects);
}

// The old picture is destroyed first, so an unknown extension or a failed load leaves no picture,
// and DrawFrame then paints none. Static effects run once here with step and steps 0, so they are
// baked into m_picture and every frame's copy carries them.
void CVideoEffectImagePlay::LoadPicture()
{
    m_picture.Destroy();
    const int format = PictureFormatFromExtension(m_path);
    if (format == CXIMAGE_FORMAT_UNKNOWN || !m_picture.Load(m_path, format))
        return;
    for (const int effect : m_staticEffects)
        ApplyVideoEffect(m_picture, effect, 0, 0);
}

// Stop comes first so the old clip's ticks are cancelled and its picture dropped. BuildWindows
// must run before LoadPicture, because the load applies the static effects that BuildWindows fills
// in. The state is left Stopped and elapsed restarts at 0.
void CVideoEffectImagePlay::Open(CPlayerHost* host, const std::string& path, const RECT& frameRect,
                                 const RECT& pictureRect, const std::vector<int>& effects, int lengthMs,
                                 std::int64_t clipStart)
{
    Stop();
    m_passCounter = 0;
    m_passSteps = 12;
    m_clipStart = clipStart;
    m_host = host;
    m_path = path;
    m_length = lengthMs;
    m_elapsed = 0;
    m_frameRect = frameRect;
    m_pictureRect = pictureRect;
    BuildWindows(effects, lengthMs);
    LoadPicture();
}

// Ticks are requested only when leaving Paused or Stopped, so a second Play while playing does not
// ask the host for another timer.
void CVideoEffectImagePlay::Play()
{
    if (m_state == Paused || m_state == Stopped)
        RequestTicks();
    m_state = Playing;
}

void CVideoEffectImagePlay::Pause()
{
    StopTicks();
    m_state = Paused;
}

void CVideoEffectImagePlay::Stop()
{
    StopTicks();
    m_state = Stopped;
    m_picture.Destroy();
}

// Tick never draws at elapsed 0. With an 80 ms tick and a 1000 ms clip, ticks 1 to 12 draw at 80
// to 960 ms, and the 13th, at 1040 ms, stops the player.
void CVideoEffectImagePlay::Tick()
{
    m_elapsed += kPlayerTickMs;
    if (m_elapsed > m_length)
        Stop();
    else
        DrawFrame();
}

// Pauses a playing player so the host's timer cannot move it again, then moves one tick on exactly
// as a timer event would, including stopping past the end.
void CVideoEffectImagePlay::StepForward()
{
    if (m_state == Playing)
        Pause();
    Tick();
}

// Has no lower bound: below 0 nothing is drawn but m_elapsed stays negative. Window counters are
// not wound back, so each frame drawn here still raises them.
void CVideoEffectImagePlay::StepBack()
{
    m_elapsed -= kPlayerTickMs;
    if (m_elapsed >= 0)
        DrawFrame();
}

// A window is due at its start and at its end, both inclusive. Its counter is raised before the
// call, so its first due frame passes step 1, not 0. The step therefore counts frames drawn in the
// window rather than the elapsed time.
void CVideoEffectImagePlay::ApplyDueEffects(CxImage& copy)
{
    for (EffectWindow& window : m_windows) {
        if (window.start <= m_elapsed && m_elapsed <= window.end) {
            ++window.counter;
            ApplyVideoEffect(copy, window.effect, window.counter, window.steps);
        }
    }
}

// A zero or negative width means no exclusion. The clip is set on the memory DC before the
// picture, inset and title are drawn, so none of them paints inside the rectangle.
void CVideoEffectImagePlay::ApplyExclusion(CDC& dc) const
{
    if (m_exclusionRect.Width() <= 0)
        return;
    dc.BeginPath();
    dc.Rectangle(m_exclusionRect.left, m_exclusionRect.top, m_exclusionRect.right, m_exclusionRect.bottom);
    dc.EndPath();
    dc.SelectClipPath(RGN_DIFF);
}

// A picture clip draws nothing over other clips; only overriders use this.
void CVideoEffectImagePlay::DrawOverlayAt(CDC&, std::int64_t)
{
}

void CVideoEffectImagePlay::DrawFrame()
{
    if (m_host == nullptr)
        return;
    // The timeline time is used both to find a running transition and to place the overlay title.
    const std::int64_t now = m_clipStart + m_elapsed;
    CHostSurface surface(*m_host);

    // A running transition draws instead of the picture, A then B at the
    // step of its time in the transition's second (so a seek into it shows
    // the frame play shows there).
    if (m_transitions != nullptr) {
        for (const PassOnTimeline& pass : *m_transitions) {
            // A pass covers 1001 ms of timeline time, both ends inclusive. The first match wins,
            // and the picture is not drawn for that frame even when the pass itself draws nothing.
            if (pass.startMs <= now && now <= pass.startMs + 1000) {
                if (pass.clipBeforeKind != 0) {
                    // Only kinds 1, 2 and 6 are drawn. Any other non-zero kind only raises
                    // m_passCounter, and kind 0 does not even do that.
                    if (pass.clipBeforeKind == 1 || pass.clipBeforeKind == 2 || pass.clipBeforeKind == 6) {
                        // B: the picture as it will show, fitted with
                        // black bars (black when it cannot be read).
                        CMemoryBitmap b(m_frameRect.Width(), m_frameRect.Height(), RGB(0, 0, 0));
                        DrawPictureFileFitted(b.DC(), pass.clipBeforePath, m_pictureRect);
                        CDC window(surface.Image());
                        // Kind 6 starts from a solid colour. Other kinds paint black and picture A
                        // when that file exists, and otherwise keep what the window already shows
                        // as A.
                        if (pass.clipBeforeKind == 6) {
                            window.FillSolidRect(m_pictureRect, pass.colourA);
                        } else if (!pass.pictureA.empty() && QFileInfo::exists(QString::fromStdString(pass.pictureA))) {
                            window.FillSolidRect(m_pictureRect, RGB(0, 0, 0));
                            DrawPictureFileFitted(window, pass.pictureA, m_pictureRect);
                        }
                        // With 12 steps, 500 ms into the pass gives 500 * 12 / 1000 = 6. At
                        // exactly 1000 ms it would give 12, so it is capped to 11, the last step.
                        const std::int64_t step = (now - pass.startMs) * m_passSteps / 1000;
                        DrawVideoPass(window, b.DC(), m_frameRect, m_pictureRect, pass.transitionIndex, m_passSteps,
                                      static_cast<int>(std::min<std::int64_t>(step, m_passSteps - 1)));
                    }
                    ++m_passCounter;
                }
                return;
            }
        }
    }

    // Composed off-screen on a copy of the window, so the parts not painted
    // keep what the window showed and the window changes in one copy.
    CMemoryBitmap memory(m_frameRect.Width(), m_frameRect.Height(), RGB(0, 0, 0));
    {
        CDC window(surface.Image());
        // Seeds the memory bitmap with the current window, so the parts not painted, including the
        // excluded rectangle, come back unchanged in the final copy.
        memory.DC().BitBlt(0, 0, m_frameRect.Width(), m_frameRect.Height(), window, 0, 0);
    }
    // Effects act on this copy, so time-varying effects never pile up in m_picture from frame to
    // frame.
    CxImage copy = m_picture;
    ApplyDueEffects(copy);
    ApplyExclusion(memory.DC());
    if (copy.IsValid()) {
        // Fitted, never stretched: a picture of another shape gets black bars,
        // as the movie draws it.
        const FitRect fit = FitSource(copy.GetWidth(), copy.GetHeight(), 1, 1, m_pictureRect.Width(),
                                      m_pictureRect.Height());
        const RECT target{m_pictureRect.left + fit.x, m_pictureRect.top + fit.y,
                          m_pictureRect.left + fit.x + fit.width, m_pictureRect.top + fit.y + fit.height};
        // Black bars are painted only when the fitted rectangle differs from the whole area; a
        // picture that covers the area needs no fill.
        if (!(target == m_pictureRect))
            memory.DC().FillSolidRect(m_pictureRect, RGB(0, 0, 0));
        copy.Draw(memory.DC(), target);
    }
    // The inset is drawn only when its width is positive and narrower than the frame, and its file
    // exists.
    if (!m_insetPath.empty() && m_insetRect.Width() > 0 && m_insetRect.Width() < m_frameRect.Width() &&
        QFileInfo::exists(QString::fromStdString(m_insetPath)))
        DrawPictureFileFitted(memory.DC(), m_insetPath, m_insetRect);
    if (m_overlayTitle != nullptr)
        m_overlayTitle->DrawOverlayAt(memory.DC(), now);
    // The exclusion clip is removed before the result is copied to the origin of a fresh window
    // DC.
    memory.DC().SelectClipRgn(nullptr);
    CDC window(surface.Image());
    window.BitBlt(0, 0, m_frameRect.Width(), m_frameRect.Height(), memory.DC(), 0, 0);
}
