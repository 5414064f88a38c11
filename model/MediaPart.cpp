/*
 * Holds the geometry, identity, links and drawing helpers that every timeline item shares. The
 * rectangle is kept in timeline pixels at m_zoomScale: window coordinates come from subtracting
 * the scroll offset, and milliseconds from PixelsToMs at the zoom scale. Shift, SetWidth and
 * MoveBy change this part and, when asked, its linked part once. The drawing helpers serve a
 * subclass's Draw: DrawFrame first, which gives the picture box, then DrawLabel and DrawEffectLogo
 * beside that box.
 */
#include "model/MediaPart.h"

#include "platform/DefaultFont.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"

#include <algorithm>

namespace {
constexpr COLORREF kItemBackground = 0xFAFAFA;
constexpr int kEffectLogoSize = 17;
}  // namespace

CMediaPart::CMediaPart()
{
    // A negative height asks for a character height of 12 rather than a cell height, as LOGFONT
    // defines it.
    m_labelFont.lfHeight = -12;
    m_labelFont.lfWeight = FW_NORMAL;
    m_labelFont.lfCharSet = DEFAULT_CHARSET;
    m_labelFont.SetFaceName(kDefaultFaceName);
}

CMediaPart::~CMediaPart() = default;

void CMediaPart::SetRect(const RECT& rect, std::int32_t scrollOffset, std::int32_t zoomScale)
{
    m_rect = rect;
    m_scrollOffset = scrollOffset;
    m_zoomScale = zoomScale;
}

void CMediaPart::SetTopBottom(std::int32_t top, std::int32_t bottom)
{
    m_rect.top = top;
    m_rect.bottom = bottom;
}

void CMediaPart::Rescale(std::int32_t newScale)
{
    // A scale that is not positive is refused before it can become a divisor, and an unchanged
    // scale leaves the edges untouched.
    if (newScale == m_zoomScale || newScale <= 0 || m_zoomScale <= 0)
        return;
    // Both edges are divided (or multiplied), not the left edge and the
    // width: an edge two items share stays shared, so clips that meet still
    // meet (and their transition stays on the junction) at the smaller scale.
    if (newScale < m_zoomScale) {
        // The ratio comes from integer division: going from scale 8 to scale 2 gives f = 4, so a
        // left edge of 403 becomes 100 and a right edge of 603 becomes 150.
        const std::int32_t f = m_zoomScale / newScale;
        m_rect.left /= f;
        m_rect.right /= f;
    } else {
        const std::int32_t f = newScale / m_zoomScale;
        m_rect.left *= f;
        m_rect.right *= f;
    }
    m_zoomScale = newScale;
}

void CMediaPart::Shift(int direction, std::int32_t amount, bool propagate)
{
    const std::int32_t dx = direction == kShiftLeft ? -amount : amount;
    m_rect.left += dx;
    m_rect.right += dx;
    // The linked part is called with propagate false, so two parts that link to each other each
    // move once instead of calling back and forth.
    if (propagate && m_linkedPart)
        m_linkedPart->Shift(direction, amount, false);
}

void CMediaPart::SetWidth(std::int32_t width, bool propagate)
{
    // Only the right edge moves, so the start time stays where it was.
    m_rect.right = m_rect.left + width;
    if (propagate && m_linkedPart)
        m_linkedPart->SetWidth(width, false);
}

void CMediaPart::MoveBy(std::int32_t dx, bool propagate)
{
    m_rect.left += dx;
    m_rect.right += dx;
    if (propagate && m_linkedPart)
        m_linkedPart->MoveBy(dx, false);
}

RECT CMediaPart::WindowRect() const
{
    // For example, a left edge of 500 with a scroll offset of 300 gives a window left edge of 200.
    return m_rect.Offset(-m_scrollOffset, 0);
}

bool CMediaPart::HitTestWindow(POINT windowPoint) const
{
    return WindowRect().Contains(windowPoint);
}

bool CMediaPart::HitTestTimeline(POINT timelinePoint) const
{
    return m_rect.Contains(timelinePoint);
}

bool CMediaPart::ContainsX(std::int32_t x, RECT* rectOut) const
{
    // The rectangle is copied out whether or not x lies inside it.
    if (rectOut)
        *rectOut = m_rect;
    // Only x is really tested here: the point's y sits 5 pixels below the top, which is inside any
    // rectangle taller than 5 pixels.
    return m_rect.Contains({x, m_rect.top + 5});
}

std::int64_t CMediaPart::StartMs() const
{
    return PixelsToMs(m_rect.left, m_zoomScale);
}

std::int64_t CMediaPart::EndMs() const
{
    return PixelsToMs(m_rect.right, m_zoomScale);
}

std::int64_t CMediaPart::LengthMs() const
{
    // The subtraction is done in 64 bits, so wide rectangles cannot overflow it.
    return PixelsToMs(std::int64_t(m_rect.right) - m_rect.left, m_zoomScale);
}

std::int64_t CMediaPart::GetDurationMs()
{
    // The value is cached, and DurationMs returns it until the next call here.
    m_durationMs = PixelsToMs(m_rect.Width(), m_zoomScale);
    return m_durationMs;
}

void CMediaPart::SetStrings(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind)
{
    m_mediaPath = mediaPath;
    m_thumbPath = thumbPath;
    m_kind = kind;
}

bool CMediaPart::AddEffect(const std::string& name, std::int32_t effectIndex, std::int32_t a, std::int32_t b,
                           std::int32_t c, std::int32_t d)
{
    return m_effects.Add(name, effectIndex, a, b, c, d);
}

void CMediaPart::ClearEffects()
{
    m_effects.Clear();
}

RECT CMediaPart::DrawFrame(CDC& dc) const
{
    const RECT r = WindowRect();
    const RECT b = r.Deflated(1);
    dc.FillSolidRect(b, kItemBackground);
    // A wide item gets a square picture box whose side is its height; a tall one gets a box
    // spanning its width.
    const bool wide = r.Width() > r.Height();
    RECT box{};
    const Pen old = dc.SelectPen(m_selected == 1 ? m_thickPen : m_thinPen);
    dc.FrameRect(b);
    // When b is 98 by 38, a selected item gets a 34 by 34 box at b.left + 3, inside the dotted
    // frame. An unselected item gets a 36 by 36 box at b.left + 1.
    if (m_selected == 1) {
        dc.SelectPen(m_dottedPen);
        dc.FrameRect(b.Deflated(2));
        box.left = b.left + 3;
        box.top = b.top + 3;
        const int height = b.Height() - 4;
        box.right = box.left + (wide ? height : b.Width() - 4);
        box.bottom = box.top + height;
    } else {
        box.left = b.left + 1;
        box.top = b.top + 1;
        const int height = b.Height() - 2;
        box.right = box.left + (wide ? height : b.Width() - 2);
        box.bottom = box.top + height;
    }
    // The pen the caller had selected is put back.
    dc.SelectPen(old);
    return box;
}

int CMediaPart::LabelRoom(const RECT& windowRect)
{
    // For example, a 200 by 40 window rectangle leaves 158 pixels to the right of a square picture
    // box.
    return windowRect.Width() - windowRect.Height() - 2;
}

std::u16string ShortenLabel(const std::u16string& label, int textWidth, int room, int charWidth)
{
    if (textWidth <= room)
        return label;
    // For example, a text 300 pixels wide in a room of 158 pixels at 7 pixels a character keeps
    // 158 / 7 - 4 = 18 characters, then adds "...".
    const int count = room / std::max(1, charWidth) - 4;
    if (count <= 0)
        return u"...";
    return label.substr(0, static_cast<std::size_t>(count)) + u"...";
}

int CMediaPart::DrawLabel(CDC& dc, const RECT& windowRect, int y, const std::u16string& text, int charWidth) const
{
    const LOGFONTW oldFont = dc.SelectFont(m_labelFont);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    // The text is measured with the label font already selected, so the width matches what TextOut
    // draws.
    const SIZE extent = dc.GetTextExtent(text);
    if (charWidth <= 0)
        charWidth = dc.AverageCharWidth();
    const std::u16string shown = ShortenLabel(text, extent.cx, LabelRoom(windowRect), charWidth);
    // The text starts at left + height + 2, just right of the square picture box that a wide item
    // gets.
    dc.TextOut(windowRect.left + windowRect.Height() + 2, y, shown);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
    // This returns the height of the full text; the shortened line uses the same font, so its
    // height is the same.
    return extent.cy;
}

void CMediaPart::DrawEffectLogo(CDC& dc, const RECT& pictureBox)
{
    // The logo is placed 10 pixels right of the picture box and 10 pixels below its top.
    const int x = pictureBox.right + 10, y = pictureBox.top + 10;
    dc.DrawPictureFile(ProgramFolder::DataFile("videoeffectlogo.dll"),
                       {x, y, x + kEffectLogoSize, y + kEffectLogoSize});
}

std::u16string CMediaPart::LabelFromPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // For example, "/a/b/clip.mp4" gives "clip", while "clip.mp4" (no slash) and "/clip.mp4"
    // (slash first) both give an empty label.
    if (slash == std::string::npos || slash == 0)
        return {};
    std::string name = path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last dot is cut at: "x/archive.tar.gz" gives "archive.tar".
    if (dot != std::string::npos)
        name.erase(dot);
    return ToUtf16(name);
}
