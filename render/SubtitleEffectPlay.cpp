/*
 * Plays a title in the preview on the host's ticks and renders it onto raw frames for production.
 * Open stores the title's settings and, on a rebuild, makes the background picture in the
 * background colour and applies each effect in m_staticEffects to it. Tick advances the elapsed
 * time by one tick period and stops past the length or draws once the start threshold is reached.
 * DrawFrame holds the host's surface while it composes background or transition, the title and any
 * overlay title off screen, then copies the result back in one operation.
 */
#include "render/SubtitleEffectPlay.h"

#include "render/VideoPass.h"

CSubtitleEffectPlay::~CSubtitleEffectPlay()
{
    // Stopped here, where the title's own timer id is known; the base class
    // then finds no host and posts nothing for the picture player's timer.
    Stop();
    m_host = nullptr;
}

void CSubtitleEffectPlay::Open(const TitleOpenArgs& args)
{
    // Only a rebuild stops the running ticks and remakes the windows and the background picture;
    // any other value keeps the picture and refreshes the settings, restarting at elapsed 0.
    if (args.rebuild == 1)
        Stop();
    m_startThreshold = 0;
    m_passCounter = 0;
    m_passSteps = 12;
    m_host = args.host;
    m_path = args.picturePath;
    m_frameRect = args.frameRect;
    m_pictureRect = args.pictureRect;
    m_length = args.lengthMs;
    m_clipStart = args.clipStart;
    m_kind = args.kind;
    m_animation = args.animation;
    m_firstText = args.firstText;
    m_secondText = args.secondText;
    m_look = {args.font, args.textColour, args.textBackColour, args.transparentText, args.backgroundColour,
              args.alignment};
    m_placementMode = args.placementMode;
    m_elapsed = 0;
    if (args.rebuild == 1) {
        // The background picture: the picture rectangle in the background
        // colour, to which the clip's effects apply.
        BuildWindows(args.effects, args.lengthMs);
        m_picture.Destroy();
        // At least 1 by 1, so an empty picture rectangle still gives a picture to draw.
        if (m_picture.Create(std::max(1, m_pictureRect.Width()), std::max(1, m_pictureRect.Height()))) {
            for (int y = 0; y < m_picture.GetHeight(); ++y) {
                // Each row is written as three bytes per pixel in B, G, R order.
                std::uint8_t* row = m_picture.GetBits(y);
                for (int x = 0; x < m_picture.GetWidth(); ++x) {
                    row[3 * x] = static_cast<std::uint8_t>(GetBValue(m_look.backgroundColour));
                    row[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(m_look.backgroundColour));
                    row[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(m_look.backgroundColour));
                }
            }
            for (const int effect : m_staticEffects)
                ApplyVideoEffect(m_picture, effect, 0, 0);
        }
    }
}

void CSubtitleEffectPlay::Tick()
{
    // With a length of 4000 ms the 50th tick reaches 4000 and still draws; the 51st, at 4080,
    // stops.
    m_elapsed += kPlayerTickMs;
    if (m_elapsed > m_length)
        Stop();
    else if (static_cast<std::int64_t>(m_elapsed) >= m_startThreshold)
        DrawFrame();
}

void CSubtitleEffectPlay::RequestTicks()
{
    Post(kMsgRequestTicks, TimerId(), kPlayerTickMs);
}

void CSubtitleEffectPlay::StopTicks()
{
    Post(kMsgStopTicks, TimerId(), 0);
}

void CSubtitleEffectPlay::DrawSubtitleEffect(CDC& dc, const std::u16string& text, const RECT& frameRect,
                                             const RECT& textRect, int kind, int animation, int frameNo,
                                             int frameCount) const
{
    ::DrawSubtitleEffect(dc, text, frameRect, textRect, kind, animation, frameNo, frameCount, m_look);
}

void CSubtitleEffectPlay::DrawOverlayAt(CDC& dc, std::int64_t timelineMs)
{
    const std::int64_t intoClip = timelineMs - m_clipStart;
    // Drawn only while the timeline lies within this clip, its ends included: 1000 ms into the
    // clip is frame 12 of m_length / 80.
    if (intoClip < 0 || intoClip > m_length)
        return;
    DrawSubtitleEffect(dc, m_secondText, m_frameRect, m_pictureRect, m_kind, m_animation,
                       static_cast<int>(intoClip / kPlayerTickMs), m_length / kPlayerTickMs);
}

void CSubtitleEffectPlay::RenderOnFrame(std::uint8_t* pixels, int width, int height, int frameNo, int frameCount,
                                        bool keepBackground) const
{
    RenderTitleOnFrame(pixels, width, height, m_secondText, m_kind, m_animation, frameNo, frameCount, m_look,
                       m_pictureRect, keepBackground);
}

void CSubtitleEffectPlay::DrawFrame()
{
    if (m_host == nullptr)
        return;
    const std::int64_t now = m_clipStart + m_elapsed;
    CHostSurface surface(*m_host);
    // The bitmap starts as a copy of what the window shows, so anything not redrawn below stays as
    // displayed.
    CMemoryBitmap memory(m_frameRect.Width(), m_frameRect.Height(), RGB(0, 0, 0));
    {
        CDC window(surface.Image());
        memory.DC().BitBlt(0, 0, m_frameRect.Width(), m_frameRect.Height(), window, 0, 0);
    }
    ApplyExclusion(memory.DC());
    if (m_placementMode != kTitleOverClip) {
        // A transition from a clip into this title runs over its first 250 ms,
        // from what the window shows to the background colour. While it runs
        // the background is not painted over it: it would hide the transition.
        bool passDrawn = false;
        if (m_transitions != nullptr) {
            for (const PassOnTimeline& pass : *m_transitions) {
                // A pass counts only in its first 250 ms, ends included, and only after clips of
                // kinds 1, 2 and 6; each frame drawn advances m_passCounter, which Open resets.
                if (pass.startMs <= now && now <= pass.startMs + 250 &&
                    (pass.clipBeforeKind == 1 || pass.clipBeforeKind == 2 || pass.clipBeforeKind == 6)) {
                    DrawPassToColour(memory.DC(), m_look.backgroundColour, m_frameRect, m_pictureRect,
                                     pass.transitionIndex, m_passSteps, m_passCounter);
                    ++m_passCounter;
                    passDrawn = true;
                }
            }
        }
        if (!passDrawn) {
            memory.DC().FillSolidRect(m_pictureRect, m_look.backgroundColour);
            CxImage copy = m_picture;
            // Effects due now are applied to copy rather than to m_picture, which keeps only its
            // static effects from frame to frame.
            ApplyDueEffects(copy);
            if (copy.IsValid())
                copy.Draw(memory.DC(), m_pictureRect);
        }
    }
    // Frame number from the elapsed time: 800 ms elapsed of 4000 draws frame 10 of 50.
    DrawSubtitleEffect(memory.DC(), m_secondText, m_frameRect, m_pictureRect, m_kind, m_animation,
                       m_elapsed / kPlayerTickMs, m_length / kPlayerTickMs);
    if (m_overlayTitle != nullptr)
        m_overlayTitle->DrawOverlayAt(memory.DC(), now);
    memory.DC().SelectClipRgn(nullptr);
    CDC window(surface.Image());
    // The whole frame goes back while the surface is still held; it is released when surface
    // leaves scope.
    window.BitBlt(0, 0, m_frameRect.Width(), m_frameRect.Height(), memory.DC(), 0, 0);
}
