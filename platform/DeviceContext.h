#pragma once
// A GDI-like device context painting a QImage through QPainter, antialiasing
// off. Pens, the font, text colours and the background mode are selected into
// it as on Windows; Select* returns what was selected before so callers can
// restore it.
#include "platform/Region.h"
#include "platform/WinTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class PenStyle { Solid, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool null = false;
    COLORREF color = RGB(255, 255, 255);
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };

// LOGFONTW -> QFont: negative height is the character (em) height in pixels,
// positive height the cell height; an unknown face falls back to the default
// sans family. GDI text is drawn without antialiasing.
QFont FontFromLogFont(const LOGFONTW& lf, bool antialiased = false);
// The family used when a face is not installed ("DejaVu Sans" when present).
QString DefaultSansFamily();

class CDC {
public:
    explicit CDC(QImage& target);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QImage& Image() { return m_image; }
    QPainter& Painter() { return m_painter; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    Pen SelectPen(const Pen& pen);
    LOGFONTW SelectFont(const LOGFONTW& font);
    const QFont& Font() const { return m_font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);

    void FillSolidRect(const RECT& r, COLORREF color);
    // Outline of r with the selected pen; the pen's width is laid inside r
    // (right and bottom exclusive), so nested outlines never overlap.
    void FrameRect(const RECT& r);
    void MoveTo(int x, int y);
    // Draws from the current position up to, not including, (x, y).
    void LineTo(int x, int y);
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // Text with its top-left corner at (x, y) in the selected font and colours.
    void TextOut(int x, int y, const std::u16string& text);
    SIZE GetTextExtent(const std::u16string& text) const;
    int AverageCharWidth() const;

    // Regions and clipping. The clip is kept in device pixels; with no clip
    // selected the whole surface is drawable, and RGN_AND / RGN_DIFF / RGN_OR
    // combine with that. Every drawing operation goes through the clip.
    // SelectClipRgn(nullptr) removes the clip. Results are region kinds.
    int SelectClipRgn(const CRgn* rgn);
    int ExtSelectClipRgn(const CRgn* rgn, int mode);
    bool HasClip() const { return m_clip.has_value(); }
    // The clip as selected (none: the whole surface), to put back later.
    std::optional<QRegion> ClipState() const { return m_clip; }
    void SetClipState(const std::optional<QRegion>& clip);
    // The area drawing may change: the clip, or the whole surface.
    QRegion DrawableRegion() const;
    void FillRgn(const CRgn& rgn, COLORREF color);

    // Paths. Between BeginPath and EndPath, Rectangle, Ellipse and Polygon add
    // figures instead of drawing; the figures fill together by the alternate
    // rule. Path coordinates are device pixels.
    void BeginPath();
    void EndPath();
    void AbortPath();
    // Combines the closed path with the clip and discards the path.
    bool SelectClipPath(int mode);
    // Outside a path: filled with the brush (white by default) and outlined
    // with the pen. Right and bottom exclusive.
    Brush SelectBrush(const Brush& brush);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(std::span<const POINT> points);

    // Copies w x h pixels from src (at xSrc, ySrc) to (x, y), through the clip.
    // Pixels whose source lies outside src stay unchanged.
    bool BitBlt(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc);
    // The same from a picture that has no device context of its own.
    bool BitBlt(int x, int y, int w, int h, const QImage& src, int xSrc, int ySrc);
    // Stretches src's wSrc x hSrc to w x h, nearest pixel: destination column
    // x + i takes source column xSrc + trunc(i * wSrc / w), rows alike.
    bool StretchBlt(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc, int wSrc, int hSrc);
    // Blends src over this with a constant alpha, per channel
    // dst = (src * alpha + dst * (255 - alpha)) / 255, truncated; stretched as
    // StretchBlt when the sizes differ. Alpha 255 copies, 0 changes nothing.
    bool AlphaBlend(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc, int wSrc, int hSrc,
                    std::uint8_t alpha);
    // A raw 24-bit frame (B, G, R, rows padded to 4 bytes, bottom-up when
    // biHeight > 0) stretched into dst as StretchBlt does.
    bool DrawDib(const RECT& dst, const BITMAPINFOHEADER& header, const std::uint8_t* bits);

    // World transform of the drawing calls that go through QPainter (text,
    // shapes, lines); clips, paths and the block copies stay in device pixels.
    void SetWorldTransform(const XFORM& transform);
    void ResetWorldTransform();
    XFORM GetWorldTransform() const;

    // A picture file (any format Qt reads, recognised by content whatever the
    // name) drawn scaled into r. Returns false when it cannot be read.
    bool DrawPictureFile(const std::string& path, const RECT& r);

private:
    void ApplyPen();
    void ApplyClip();
    void DottedSegment(int x0, int y0, int x1, int y1);
    bool Direct32() const;
    void AddFigure(const QRegion& figure);

    QImage& m_image;
    QPainter m_painter;
    Pen m_pen;
    LOGFONTW m_logFont{};
    QFont m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    POINT m_current{};
    Brush m_brush;
    std::optional<QRegion> m_clip;
    bool m_inPath = false;
    bool m_pathClosed = false;
    QRegion m_path;
};

// An off-screen picture with its own device context (a memory bitmap).
class CMemoryBitmap {
public:
    CMemoryBitmap(int width, int height, COLORREF fill = RGB(255, 255, 255));
    // The context refers to the picture member: the bitmap stays where it was made.
    CMemoryBitmap(const CMemoryBitmap&) = delete;
    CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;
    QImage& Image() { return m_image; }
    CDC& DC() { return *m_dc; }

private:
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
// Reads a picture whatever its file name says ("logo.2.dll" is a picture).
QImage LoadPictureFile(const std::string& path);
