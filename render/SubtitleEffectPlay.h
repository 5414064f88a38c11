#pragma once
// The title player: plays a title or credit item in the preview window at
// 80 ms a frame, over a background picture of the title's background colour
// (to which the clip's effects apply), and draws itself over another clip's
// frames when it lies on the Title Overlay track.
#include "render/SubtitleEffect.h"
#include "render/VideoEffectImagePlay.h"

#include <cstdint>
#include <string>
#include <vector>

// The argument record of the title variant of Open.
struct TitleOpenArgs {
    CPlayerHost* host = nullptr;
    std::string picturePath;  // empty for titles
    RECT frameRect{};
    RECT pictureRect{};
    std::vector<int> effects;
    int lengthMs = 0;
    std::int64_t clipStart = 0;
    int kind = 1;
    int animation = 0;
    std::u16string firstText;
    std::u16string secondText;
    LOGFONTW font{};
    COLORREF textColour = RGB(255, 255, 255);
    COLORREF textBackColour = RGB(255, 0, 0);
    int transparentText = 1;
    COLORREF backgroundColour = RGB(255, 0, 0);
    int alignment = 2;
    int placementMode = 0;  // 3: over another clip, no background
    int rebuild = 1;        // 1: stop first, make the background picture and the effect windows
};

// Placement of a title that lies over the selected clip.
constexpr int kTitleOverClip = 3;

class CSubtitleEffectPlay : public CVideoEffectImagePlay {
public:
    CSubtitleEffectPlay() = default;
    ~CSubtitleEffectPlay() override;

    using CVideoEffectImagePlay::Open;
    void Open(const TitleOpenArgs& args);
    // 80 ms on; past the end the player stops, else it draws once elapsed
    // has reached startThreshold.
    void Tick() override;
    void DrawFrame() override;
    // Draws the frame for timeline time t when t lies within the clip.
    void DrawOverlayAt(CDC& dc, std::int64_t timelineMs) override;
    // Draws frame f of F with this title's text and settings.
    void DrawSubtitleEffect(CDC& dc, const std::u16string& text, const RECT& frameRect, const RECT& textRect,
                            int kind, int animation, int frameNo, int frameCount) const;
    // Production: frame f of F onto a raw bottom-up B, G, R frame of
    // width x height x 3 bytes; pictureRect is filled with the background
    // colour first unless keepBackground is set.
    void RenderOnFrame(std::uint8_t* pixels, int width, int height, int frameNo, int frameCount,
                       bool keepBackground) const;

    void SetStartThreshold(std::int64_t ms) { m_startThreshold = ms; }
    std::int64_t StartThreshold() const { return m_startThreshold; }
    int Kind() const { return m_kind; }
    int Animation() const { return m_animation; }
    int PlacementMode() const { return m_placementMode; }
    const std::u16string& FirstText() const { return m_firstText; }
    const std::u16string& SecondText() const { return m_secondText; }
    const TitleLook& Look() const { return m_look; }

protected:
    void RequestTicks() override;
    void StopTicks() override;

private:
    int TimerId() const { return m_placementMode == kTitleOverClip ? kOverlayTitleTimerId : kTitleTimerId; }

    std::u16string m_firstText;
    std::u16string m_secondText;
    TitleLook m_look;  // the font and the five settings
    int m_kind = 1;
    int m_animation = 0;
    int m_placementMode = 0;
    std::int64_t m_startThreshold = 0;
};
