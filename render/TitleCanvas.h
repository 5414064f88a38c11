#pragma once
// The drawing surface of one title frame: the memory bitmap with its painter,
// the two rectangles, the title's look and the frame position, plus the few
// drawing steps that every animation shares. Used by the animation files only.
#include "platform/TextDrawing.h"
#include "render/SubtitleEffect.h"
#include "render/TitleLayout.h"

#include <QImage>
#include <QPainter>

struct TitleCanvas {
    QImage& image;
    QPainter& painter;
    RECT frameRect;  // origin (0, 0): only the size counts
    RECT textRect;
    const TitleLook& look;
    int f;
    int F;
    unsigned format;  // DT_LEFT, DT_CENTER or DT_RIGHT

    int lfHeight() const { return look.font.lfHeight; }
    // Fonts made from the title font, optionally with another height.
    QFont GdiFont() const { return FontWithHeight(look.font, look.font.lfHeight, false); }
    QFont GdiFont(int height) const { return FontWithHeight(look.font, height, false); }
    QFont PlusFont() const { return FontWithHeight(look.font, look.font.lfHeight, true); }
    QFont PlusFont(int height) const { return FontWithHeight(look.font, height, true); }

    // GDI text in the title's colours and background mode (or forced transparent).
    GdiTextStyle Gdi(const QFont& font, bool forceTransparent = false) const
    {
        return {font, look.textColour, look.textBackColour, !forceTransparent && look.transparentText != 1};
    }
    void Text(const std::u16string& text, const RECT& r, unsigned fmt, const QFont& font,
              bool forceTransparent = false) const
    {
        DrawTextInRect(painter, text, r, fmt, Gdi(font, forceTransparent));
    }
    void Plus(const std::u16string& text, QPointF origin, const QFont& font, int alpha,
              StringAlignment alignment = StringAlignment::Near) const
    {
        DrawStringAt(painter, text, origin, font, look.textColour, alpha, alignment);
    }
    StringAlignment PlusAlignment() const
    {
        return format == dt::kCenter ? StringAlignment::Center
                                     : format == dt::kRight ? StringAlignment::Far : StringAlignment::Near;
    }
    // The strips of frameRect above and below textRect, in black.
    void BlackBars() const
    {
        painter.resetTransform();
        const int width = frameRect.Width();
        painter.fillRect(QRect(0, 0, width, textRect.top), Qt::black);
        painter.fillRect(QRect(0, textRect.bottom, width, frameRect.Height() - textRect.bottom), Qt::black);
    }
};

// One branch per kind; each returns after drawing frame f of F.
void DrawOneLineTitle(TitleCanvas& canvas, const std::u16string& text, int animation);
void DrawTwoLineTitle(TitleCanvas& canvas, const std::u16string& text, int animation);
void DrawCredits(TitleCanvas& canvas, const std::u16string& text, int animation);
