#pragma once
// One item placed on a timeline track: a picture, a video, the sound of a
// video, an audio file, a transition or a title. Its place and length are a
// rectangle in timeline pixels at its own zoom scale; the links to other items
// are plain pointers (tracks and the undo pool own the parts).
#include "model/MediaKind.h"
#include "model/VideoEffectAttribute.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class CMediaPart {
public:
    // Direction argument of Shift.
    static constexpr int kShiftLeft = 1;
    static constexpr int kShiftRight = 2;

    CMediaPart();
    virtual ~CMediaPart();
    CMediaPart(const CMediaPart&) = delete;
    CMediaPart& operator=(const CMediaPart&) = delete;

    // Paints the item on the editing surface (rectangle moved left by the
    // scroll offset).
    virtual void Draw(CDC& dc) = 0;

    // Geometry.
    void SetRect(const RECT& rect, std::int32_t scrollOffset, std::int32_t zoomScale);
    const RECT& Rect() const { return m_rect; }
    void SetTopBottom(std::int32_t top, std::int32_t bottom);
    // Expresses the rectangle at another zoom scale, edge by edge (integer
    // division: a round trip through a smaller scale loses precision, but
    // edges that were equal stay equal).
    void Rescale(std::int32_t newScale);
    // kShiftLeft moves left by `amount`, any other direction right.
    void Shift(int direction, std::int32_t amount, bool propagate);
    void SetWidth(std::int32_t width, bool propagate);
    void MoveBy(std::int32_t dx, bool propagate);
    bool HitTestWindow(POINT windowPoint) const;
    bool HitTestTimeline(POINT timelinePoint) const;
    // Whether (x, rect.top + 5) lies in the rectangle; copies it out.
    bool ContainsX(std::int32_t x, RECT* rectOut = nullptr) const;
    std::int64_t StartMs() const;
    std::int64_t EndMs() const;
    // The length on the timeline: the width at the zoom scale, rounded once
    // (not EndMs() - StartMs(), which rounds twice).
    std::int64_t LengthMs() const;
    std::int64_t GetDurationMs();
    std::int64_t DurationMs() const { return m_durationMs; }

    std::int32_t ScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(std::int32_t offset) { m_scrollOffset = offset; }
    std::int32_t ZoomScale() const { return m_zoomScale; }

    // Identity, set once at creation.
    void SetStrings(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind);
    std::int32_t Kind() const { return m_kind; }
    const std::string& MediaPath() const { return m_mediaPath; }
    const std::string& ThumbPath() const { return m_thumbPath; }

    // Selection.
    int Selected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected ? 1 : 0; }
    int PairSelected() const { return m_pairSelected; }
    void SetPairSelected(int pairSelected) { m_pairSelected = pairSelected ? 1 : 0; }

    // Links (not owned).
    CMediaPart* LinkedPart() const { return m_linkedPart; }
    void SetLinkedPart(CMediaPart* part) { m_linkedPart = part; }
    CMediaPart* PrevClip() const { return m_prevClip; }
    void SetPrevClip(CMediaPart* part) { m_prevClip = part; }
    CMediaPart* NextClip() const { return m_nextClip; }
    void SetNextClip(CMediaPart* part) { m_nextClip = part; }
    CMediaPart* TransitionIn() const { return m_transitionIn; }
    void SetTransitionIn(CMediaPart* part) { m_transitionIn = part; }
    CMediaPart* TransitionOut() const { return m_transitionOut; }
    void SetTransitionOut(CMediaPart* part) { m_transitionOut = part; }

    // Video effects.
    bool AddEffect(const std::string& name, std::int32_t effectIndex, std::int32_t a = 0, std::int32_t b = 0,
                   std::int32_t c = 0, std::int32_t d = 0);
    void ClearEffects();
    const CVideoEffectAttribute& Effects() const { return m_effects; }
    CVideoEffectAttribute& Effects() { return m_effects; }

protected:
    // The rectangle moved into window coordinates.
    RECT WindowRect() const;
    // Common frame of every item; returns the picture box.
    RECT DrawFrame(CDC& dc) const;
    // Room for a label: r.width - r.height - 2.
    static int LabelRoom(const RECT& windowRect);
    // Draws one label line at (r.left + r.height + 2, y), shortened to the
    // room; `charWidth` is the character width used for the cut (0: the
    // font's average). Returns the line's text height.
    int DrawLabel(CDC& dc, const RECT& windowRect, int y, const std::u16string& text, int charWidth = 0) const;
    // The picture file "videoeffectlogo.dll", 17 x 17 beside the picture box.
    static void DrawEffectLogo(CDC& dc, const RECT& pictureBox);
    // The part of a path after its last '/' (when that is not its first
    // character), cut before its last '.'; empty when there is none.
    static std::u16string LabelFromPath(const std::string& path);

    Pen m_thinPen{PenStyle::Solid, 1, RGB(0, 0, 0)};
    Pen m_thickPen{PenStyle::Solid, 2, RGB(0, 0, 0)};
    Pen m_dottedPen{PenStyle::Dot, 1, RGB(0, 0, 0)};
    LOGFONTW m_labelFont{};

private:
    RECT m_rect{};
    std::int32_t m_scrollOffset = 0;
    std::int32_t m_kind = 0;
    std::string m_mediaPath;
    std::string m_thumbPath;
    std::int32_t m_zoomScale = 1;
    int m_selected = 0;
    int m_pairSelected = 0;
    std::int64_t m_durationMs = 0;
    CMediaPart* m_linkedPart = nullptr;
    CMediaPart* m_prevClip = nullptr;
    CMediaPart* m_nextClip = nullptr;
    CMediaPart* m_transitionIn = nullptr;
    CMediaPart* m_transitionOut = nullptr;
    CVideoEffectAttribute m_effects;
};

// Shortens a label to fit `room` pixels: when wider, it is cut to
// (room / charWidth) - 4 characters and "..." is appended ("..." alone when
// that count is not positive).
std::u16string ShortenLabel(const std::u16string& label, int textWidth, int room, int charWidth);
