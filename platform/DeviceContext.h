#pragma once
// A GDI-like device context painting a QImage through QPainter, antialiasing
// off. Pens, the font, text colours and the background mode are selected into
// it as on Windows; Select* returns what was selected before so callers can
// restore it.
#include "platform/WinTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

enum class PenStyle { Solid, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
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

    // A picture file (any format Qt reads, recognised by content whatever the
    // name) drawn scaled into r. Returns false when it cannot be read.
    bool DrawPictureFile(const std::string& path, const RECT& r);

private:
    void ApplyPen();
    void DottedSegment(int x0, int y0, int x1, int y1);

    QImage& m_image;
    QPainter m_painter;
    Pen m_pen;
    LOGFONTW m_logFont{};
    QFont m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    POINT m_current{};
};

// An off-screen picture with its own device context (a memory bitmap).
class CMemoryBitmap {
public:
    CMemoryBitmap(int width, int height, COLORREF fill = RGB(255, 255, 255));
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
