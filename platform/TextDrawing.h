#pragma once
// Text drawn the two ways the title renderer needs, over a QPainter whose
// world transform and clip apply:
// - DrawTextInRect: GDI DrawText semantics (no antialiasing, DT_* formats,
//   lines at "\n", clipped to the rectangle, opaque text cells);
// - DrawStringAt: GDI+ DrawString semantics (antialiased, a solid brush with
//   an alpha, the string format's horizontal alignment about the origin).
#include "platform/WinTypes.h"

#include <QFont>
#include <QPainter>
#include <QSizeF>

#include <string>

// DrawText format bits (the values of the Windows DT_* flags).
namespace dt {
constexpr unsigned kLeft = 0x0;
constexpr unsigned kCenter = 0x1;
constexpr unsigned kRight = 0x2;
constexpr unsigned kVCenter = 0x4;
constexpr unsigned kBottom = 0x8;
constexpr unsigned kSingleLine = 0x20;
constexpr unsigned kNoClip = 0x100;
}  // namespace dt

struct GdiTextStyle {
    QFont font;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
    bool opaque = false;  // OPAQUE background mode: text cells filled with backColour
};

// A font for GDI text (not antialiased) or GDI+ text (antialiased) made from
// `lf` with its height replaced by `height`.
QFont FontWithHeight(const LOGFONTW& lf, int height, bool antialiased);

// GetTextExtentPoint32: advance width and cell height of `text` (one line).
SIZE MeasureGdiText(const QFont& font, const std::u16string& text);

void DrawTextInRect(QPainter& painter, const std::u16string& text, const RECT& r, unsigned format,
                    const GdiTextStyle& style);

enum class StringAlignment { Near, Center, Far };

// MeasureString of one line: advance width and line height.
QSizeF MeasureString(const QFont& font, const std::u16string& text);

// DrawString with its layout point at `origin` (the top of the line; x is
// the left end, the centre or the right end by `alignment`).
void DrawStringAt(QPainter& painter, const std::u16string& text, QPointF origin, const QFont& font,
                  COLORREF colour, int alpha, StringAlignment alignment = StringAlignment::Near);
