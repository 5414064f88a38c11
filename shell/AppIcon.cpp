/*
 * Paints the program icon with QPainter into an image of any size, and gathers one image for each
 * of several sizes into a QIcon. Every shape is given on a 128-unit grid and scaled to the
 * requested size, so each size is drawn fresh rather than shrunk from a larger picture.
 */
#include "shell/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QImage DrawAppIcon(int size)
{
    // Drawn as res/desktop/oxv+.svg draws it, on a 128 grid: a film frame
    // with a play mark and a green plus, on a dark rounded square.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The corners outside the rounded square are never painted, so they stay transparent only
    // because of this fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With size 32 the factor is 0.25, so the background square from 4 to 124 lands on pixels 1 to
    // 31.
    p.scale(size / 128.0, size / 128.0);
    p.setPen(Qt::NoPen);
    QLinearGradient background(0, 4, 0, 124);
    background.setColorAt(0, QColor(0x2b, 0x3a, 0x5c));
    background.setColorAt(1, QColor(0x15, 0x1d, 0x30));
    p.setBrush(background);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    QLinearGradient frame(18, 32, 102, 98);
    frame.setColorAt(0, Qt::white);
    frame.setColorAt(1, QColor(0xc9, 0xd2, 0xea));
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(18, 32, 84, 66), 9, 9);
    p.setBrush(QColor(0x1b, 0x24, 0x38));
    // x takes the values 25, 40, 55, 70 and 85, giving five sprocket holes along both the top and
    // the bottom edge of the film frame.
    for (int x = 25; x <= 85; x += 15) {
        p.drawRoundedRect(QRectF(x, 37, 9, 6), 2, 2);
        p.drawRoundedRect(QRectF(x, 87, 9, 6), 2, 2);
    }
    QLinearGradient play(50, 51, 74, 79);
    play.setColorAt(0, QColor(0xff, 0xa9, 0x4d));
    play.setColorAt(1, QColor(0xf0, 0x50, 0x6e));
    p.setBrush(play);
    const QPointF mark[] = {{50, 51}, {50, 79}, {74, 65}};
    p.drawPolygon(mark, 3);
    p.setBrush(QColor(0x3c, 0xbf, 0x8f));
    p.drawEllipse(QPointF(100, 32), 16, 16);
    // The pen is set only after all the fills, so the shapes above have no outline; only the two
    // strokes of the plus use it.
    QPen plus(Qt::white, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(plus);
    p.drawLine(QPointF(100, 23), QPointF(100, 41));
    p.drawLine(QPointF(91, 32), QPointF(109, 32));
    p.end();
    return image;
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
    return icon;
}
