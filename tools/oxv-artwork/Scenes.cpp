/*
 * Draws the pictures with QPainter. The scenes are drawn on a 640 x 480 grid and scaled at the
 * end; the thumbnails, tile and mask are drawn at their final size. Randomness comes only from
 * mt19937 generators with fixed seeds, so repeated runs draw the same pixels. Ridge, Cloud and
 * Tree build the parts the sample scenes share. Each scene paints back to front, so each step
 * covers what came before, and reordering the steps changes the picture.
 */
#include "tools/oxv-artwork/Scenes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>

namespace scenes {

namespace {

// Drawing happens on a 640 x 480 design grid scaled to the requested size.
class Canvas {
public:
    // The painter is built on image, so image must stay declared before p. Filling with
    // transparent leaves an RGB32 image opaque black and an ARGB32 one fully transparent.
    Canvas(int w, int h, QImage::Format format = QImage::Format_RGB32) : image(w, h, format), p(&image)
    {
        image.fill(Qt::transparent);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    QImage image;
    QPainter p;
};

// A closed shape from the bottom-left corner through 25 points across the width and back along the
// bottom. Each point lies above baseY by 0.10 to 1.00 of amplitude on a sine wave, moved up or
// down by up to roughness. Ridge(265, 95, 3, 14) stays between about y 156 and y 270. Both the
// jitter and the wave's phase come from the seed, so one seed always gives one ridge.
QPainterPath Ridge(double baseY, double amplitude, int seed, double roughness, double width = 640, double bottom = 480)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    QPainterPath path(QPointF(0, bottom));
    // 24 segments, so i runs 0..24 and the last point lands exactly on the right edge.
    const int points = 24;
    double phase = seed * 0.7;
    for (int i = 0; i <= points; ++i) {
        const double x = width * i / points;
        const double y = baseY - amplitude * (0.55 + 0.45 * std::sin(phase + i * 0.55)) -
                         roughness * jitter(random);
        path.lineTo(x, y);
    }
    path.lineTo(width, bottom);
    path.closeSubpath();
    return path;
}

// Five overlapping gradient ellipses placed around (x, y) and scaled by scale. Each fades to zero
// alpha at its edge so the overlaps blend. alpha sets the opacity at the centre and falls to three
// quarters of it at 0.7 of the radius.
void Cloud(QPainter& p, double x, double y, double scale, int alpha)
{
    p.setPen(Qt::NoPen);
    for (const auto& [dx, dy, r] : {std::tuple{0.0, 0.0, 26.0}, std::tuple{28.0, -10.0, 30.0}, std::tuple{58.0, 2.0, 24.0},
                                    std::tuple{30.0, 10.0, 26.0}, std::tuple{-22.0, 8.0, 18.0}}) {
        QRadialGradient g(QPointF(x + dx * scale, y + dy * scale), r * scale);
        g.setColorAt(0, QColor(255, 255, 255, alpha));
        g.setColorAt(0.7, QColor(255, 250, 245, alpha * 3 / 4));
        g.setColorAt(1, QColor(255, 245, 240, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x + dx * scale, y + dy * scale), r * scale, r * scale * 0.8);
    }
}

// A trunk 0.08 h wide for the lowest 0.2 h, under three cones 0.42 h tall. Each cone starts 0.22 h
// lower and 0.08 h wider on each side than the one above. For h 150 the lowest cone ends 21 above
// baseY while the trunk starts 30 above it, so the trunk shows below the foliage.
void Tree(QPainter& p, double x, double baseY, double h, QColor dark, QColor light)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 48, 30));
    p.drawRect(QRectF(x - h * 0.04, baseY - h * 0.2, h * 0.08, h * 0.2));
    for (int tier = 0; tier < 3; ++tier) {
        const double top = baseY - h + tier * h * 0.22, w = h * (0.22 + tier * 0.08);
        QLinearGradient g(x - w, 0, x + w, 0);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setBrush(g);
        QPolygonF cone;
        cone << QPointF(x, top) << QPointF(x + w, top + h * 0.42) << QPointF(x - w, top + h * 0.42);
        p.drawPolygon(cone);
    }
}

}  // namespace

QImage Scaled(const QImage& image, int w, int h)
{
    // The aspect ratio is not kept: a 95 x 75 preview squeezes the 4:3 design slightly.
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SampleA(int width, int height)
{
    Canvas c(640, 480);
    QPainter& p = c.p;
    // Sky: deep blue overhead to peach at the horizon.
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(38, 92, 170));
    sky.setColorAt(0.55, QColor(120, 170, 220));
    sky.setColorAt(0.85, QColor(250, 208, 170));
    sky.setColorAt(1, QColor(255, 226, 180));
    p.fillRect(QRectF(0, 0, 640, 480), sky);
    // Sun with a wide glow.
    QRadialGradient glow(QPointF(455, 215), 220);
    glow.setColorAt(0, QColor(255, 250, 215, 255));
    glow.setColorAt(0.12, QColor(255, 236, 170, 230));
    glow.setColorAt(0.4, QColor(255, 200, 140, 70));
    glow.setColorAt(1, QColor(255, 190, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The glow goes down before the clouds and hills so that they cover its lower part.
    p.drawEllipse(QPointF(455, 215), 220, 220);
    Cloud(p, 110, 90, 1.3, 200);
    Cloud(p, 300, 60, 0.9, 170);
    Cloud(p, 540, 110, 0.8, 150);
    // Far mountains, hazy blue, then nearer hills.
    QLinearGradient far(0, 150, 0, 300);
    far.setColorAt(0, QColor(120, 140, 190));
    far.setColorAt(1, QColor(180, 180, 205));
    p.setBrush(far);
    p.drawPath(Ridge(265, 95, 3, 14));
    QLinearGradient mid(0, 200, 0, 320);
    mid.setColorAt(0, QColor(84, 132, 110));
    mid.setColorAt(1, QColor(60, 104, 84));
    p.setBrush(mid);
    // The nearer ridge is drawn after the far one, lower and flatter, so it overlaps the far one's
    // base.
    p.drawPath(Ridge(300, 55, 8, 6));
    // Meadow.
    QLinearGradient meadow(0, 290, 0, 480);
    meadow.setColorAt(0, QColor(126, 178, 80));
    meadow.setColorAt(1, QColor(62, 122, 46));
    p.setBrush(meadow);
    QPainterPath ground(QPointF(0, 480));
    ground.lineTo(0, 318);
    // The meadow's top runs from y 318 at the left to y 306 at the right and hides the ridges'
    // bottoms, which reach down to 480.
    ground.cubicTo(180, 292, 420, 330, 640, 306);
    ground.lineTo(640, 480);
    ground.closeSubpath();
    p.drawPath(ground);
    // Lake reflecting the sky, with a bright path under the sun.
    QLinearGradient water(0, 350, 0, 440);
    water.setColorAt(0, QColor(150, 190, 225));
    water.setColorAt(1, QColor(70, 120, 180));
    p.setBrush(water);
    p.drawEllipse(QRectF(250, 340, 360, 92));
    p.setBrush(QColor(255, 240, 200, 120));
    // Each of the six strips is 6 further left, 12 lower and 12 wider than the last; the sixth is
    // at x 400, y 412, 110 wide.
    for (int i = 0; i < 6; ++i)
        p.drawRoundedRect(QRectF(430 - i * 6, 352 + i * 12, 50 + i * 12, 3), 1.5, 1.5);
    // Trees along the left and a few flowers.
    Tree(p, 70, 372, 150, QColor(30, 80, 48), QColor(58, 120, 70));
    Tree(p, 128, 356, 112, QColor(34, 86, 52), QColor(66, 130, 74));
    Tree(p, 190, 346, 84, QColor(38, 92, 56), QColor(72, 140, 80));
    // A generator of its own with a fixed seed, so the 90 flowers fall in the same places on every
    // call; their colours cycle through the three petals.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, 640), y(400, 478);
    const QColor petals[] = {QColor(250, 230, 90), QColor(245, 120, 150), QColor(255, 255, 255)};
    for (int i = 0; i < 90; ++i) {
        p.setBrush(petals[i % 3]);
        p.drawEllipse(QPointF(x(random), y(random)), 2.6, 2.6);
    }
    return Scaled(c.image, width, height);
}

QImage SampleB(int width, int height)
{
    Canvas c(640, 480);
    QPainter& p = c.p;
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(22, 16, 60));
    sky.setColorAt(0.45, QColor(88, 40, 120));
    sky.setColorAt(0.8, QColor(200, 80, 120));
    sky.setColorAt(1, QColor(250, 150, 90));
    p.fillRect(QRectF(0, 0, 640, 480), sky);
    // Stars in the upper sky.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, 640), y(0, 170), size(0.6, 1.8);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        // random() % 135 puts the alpha between 120 and 254.
        p.setBrush(QColor(255, 255, 240, 120 + static_cast<int>(random() % 135)));
        // The two size draws are separate, so stars are small ellipses rather than circles.
        p.drawEllipse(QPointF(x(random), y(random)), size(random), size(random));
    }
    // Moon with a halo and soft shadows.
    QRadialGradient halo(QPointF(170, 120), 120);
    halo.setColorAt(0, QColor(255, 240, 220, 110));
    halo.setColorAt(1, QColor(255, 240, 220, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(170, 120), 120, 120);
    // The gradient centre lies 10 up and left of the disc's centre, so the moon looks lit from the
    // upper left; the translucent shadows come after it.
    QRadialGradient moon(QPointF(160, 110), 52);
    moon.setColorAt(0, QColor(255, 252, 235));
    moon.setColorAt(1, QColor(230, 220, 200));
    p.setBrush(moon);
    p.drawEllipse(QPointF(170, 120), 48, 48);
    p.setBrush(QColor(205, 195, 180, 120));
    p.drawEllipse(QPointF(156, 106), 9, 8);
    p.drawEllipse(QPointF(186, 134), 12, 10);
    p.drawEllipse(QPointF(182, 100), 5, 5);
    // Sea with the light of the dusk on it.
    QLinearGradient sea(0, 300, 0, 480);
    sea.setColorAt(0, QColor(190, 90, 120));
    sea.setColorAt(0.35, QColor(70, 40, 110));
    sea.setColorAt(1, QColor(16, 20, 60));
    p.setBrush(sea);
    p.drawRect(QRectF(0, 300, 640, 180));
    // Sixteen reflection strips: each lies lower by a growing amount (308 + 0.7 i², 465.5 for i
    // 15), starts one pixel further left, is 5 wider and 7 less opaque (140 down to 35).
    for (int i = 0; i < 16; ++i) {
        const double yy = 308 + i * i * 0.7;
        p.setBrush(QColor(255, 200, 170, 140 - i * 7));
        p.drawRoundedRect(QRectF(120 + i * 3.0 - i * 4.0, yy, 100 + i * 5.0, 2.2), 1, 1);
    }
    // Headland and a lighthouse in silhouette on the right.
    p.setBrush(QColor(28, 18, 46));
    // The cliff runs from the bottom-right corner along the bottom to x 380, then curves up to
    // (640, 258); closing the path brings it back down the right edge.
    QPainterPath cliff(QPointF(640, 480));
    cliff.lineTo(380, 480);
    cliff.cubicTo(420, 380, 470, 330, 520, 300);
    cliff.cubicTo(560, 270, 600, 262, 640, 258);
    cliff.closeSubpath();
    p.drawPath(cliff);
    p.setBrush(QColor(40, 26, 60));
    QPolygonF tower;
    tower << QPointF(560, 268) << QPointF(584, 268) << QPointF(580, 180) << QPointF(564, 180);
    p.drawPolygon(tower);
    // The glow is drawn after the tower so it covers the tower's top, and the lamp rectangle last
    // so it stays solid.
    QRadialGradient beam(QPointF(572, 176), 60);
    beam.setColorAt(0, QColor(255, 240, 180, 230));
    beam.setColorAt(1, QColor(255, 240, 180, 0));
    p.setBrush(beam);
    p.drawEllipse(QPointF(572, 176), 60, 60);
    p.setBrush(QColor(255, 246, 200));
    p.drawRect(QRectF(565, 170, 14, 10));
    return Scaled(c.image, width, height);
}

QImage Logo(int width, int height)
{
    Canvas c(640, 480);
    QPainter& p = c.p;
    QRadialGradient back(QPointF(320, 220), 460);
    back.setColorAt(0, QColor(46, 58, 92));
    back.setColorAt(1, QColor(12, 14, 26));
    p.fillRect(QRectF(0, 0, 640, 480), back);
    // Faint light streaks.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        QLinearGradient streak(0, 0, 640, 0);
        streak.setColorAt(0, QColor(120, 160, 255, 0));
        streak.setColorAt(0.5, QColor(120, 160, 255, 22));
        streak.setColorAt(1, QColor(120, 160, 255, 0));
        p.setBrush(streak);
        // save and restore keep each rotation about the centre from adding up. Angles run from -18
        // to +18 degrees in steps of 6 and thickness from 6 to 18. The 840-long bar is longer than
        // the 800-pixel diagonal, so it reaches past every edge.
        p.save();
        p.translate(320, 240);
        p.rotate(-18 + i * 6);
        p.drawRect(QRectF(-420, -3 - i, 840, 6 + i * 2));
        p.restore();
    }
    // A film frame with sprocket holes, and a play triangle inside.
    const QRectF frame(190, 130, 260, 200);
    QLinearGradient body(frame.topLeft(), frame.bottomRight());
    body.setColorAt(0, QColor(250, 250, 255));
    body.setColorAt(1, QColor(190, 200, 225));
    p.setBrush(body);
    p.drawRoundedRect(frame, 22, 22);
    p.setBrush(QColor(24, 28, 44));
    // Six holes 38 apart along the top and bottom; the last ends at x 424, inside the frame's
    // right edge at 450.
    for (int i = 0; i < 6; ++i) {
        p.drawRoundedRect(QRectF(frame.left() + 22 + i * 38, frame.top() + 12, 22, 14), 4, 4);
        p.drawRoundedRect(QRectF(frame.left() + 22 + i * 38, frame.bottom() - 26, 22, 14), 4, 4);
    }
    QLinearGradient play(260, 170, 400, 300);
    play.setColorAt(0, QColor(255, 170, 60));
    play.setColorAt(1, QColor(235, 60, 120));
    p.setBrush(play);
    QPainterPath triangle;
    triangle.moveTo(284, 176);
    triangle.lineTo(384, 230);
    triangle.lineTo(284, 284);
    triangle.closeSubpath();
    p.drawPath(triangle);
    // A plus in a circle: the editor's mark.
    p.setBrush(QColor(90, 200, 160));
    p.drawEllipse(QPointF(440, 140), 30, 30);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(426, 136, 28, 8), 3, 3);
    p.drawRoundedRect(QRectF(436, 126, 8, 28), 3, 3);
    return Scaled(c.image, width, height);
}

QImage VideoThumb()
{
    // Drawn at its final 96 x 86 size with no scaling: dark bands 14 high at top and bottom, each
    // with eight holes 12 apart.
    Canvas c(96, 86);
    QPainter& p = c.p;
    QLinearGradient back(0, 0, 0, 86);
    back.setColorAt(0, QColor(52, 60, 84));
    back.setColorAt(1, QColor(24, 28, 40));
    p.fillRect(QRectF(0, 0, 96, 86), back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 18, 26));
    p.drawRect(QRectF(0, 0, 96, 14));
    p.drawRect(QRectF(0, 72, 96, 14));
    p.setBrush(QColor(220, 225, 235));
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(4 + i * 12, 4, 6, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4 + i * 12, 76, 6, 6), 1.5, 1.5);
    }
    QLinearGradient play(36, 28, 64, 58);
    play.setColorAt(0, QColor(255, 170, 60));
    play.setColorAt(1, QColor(235, 60, 120));
    p.setBrush(play);
    QPolygonF triangle;
    triangle << QPointF(38, 28) << QPointF(62, 43) << QPointF(38, 58);
    p.drawPolygon(triangle);
    return c.image;
}

QImage AudioThumb()
{
    Canvas c(96, 86);
    QPainter& p = c.p;
    QLinearGradient back(0, 0, 96, 86);
    back.setColorAt(0, QColor(40, 150, 160));
    back.setColorAt(1, QColor(24, 70, 110));
    p.fillRect(QRectF(0, 0, 96, 86), back);
    p.setPen(Qt::NoPen);
    // Waveform bars.
    const int heights[] = {10, 18, 30, 22, 40, 52, 36, 46, 28, 18, 34, 20, 12};
    // The loop count must match the 13 heights; each bar is centred on y 43 and placed 6.2 further
    // right than the last.
    for (int i = 0; i < 13; ++i) {
        const double h = heights[i];
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(9 + i * 6.2, 43 - h / 2, 3.6, h), 1.8, 1.8);
    }
    // A note over the waves.
    p.setBrush(QColor(255, 210, 90));
    p.drawEllipse(QPointF(66, 66), 8, 6);
    p.drawRect(QRectF(72, 28, 3, 38));
    QPolygonF flag;
    flag << QPointF(75, 28) << QPointF(86, 34) << QPointF(86, 40) << QPointF(75, 35);
    p.drawPolygon(flag);
    return c.image;
}

QImage ListTile()
{
    Canvas c(96, 96);
    QPainter& p = c.p;
    p.fillRect(QRectF(0, 0, 96, 96), QColor(246, 248, 252));
    p.setPen(QPen(QColor(232, 236, 246), 1));
    // Lines run at 45 degrees every 12 pixels, starting at -96 so that the left half of the square
    // is covered too. 12 divides 96, so the lines meet across the edges when the tile repeats. The
    // four corner dots are quarter circles that join into whole dots between tiles.
    for (int i = -96; i < 96; i += 12)
        p.drawLine(QPointF(i, 96), QPointF(i + 96, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 232, 246));
    p.drawEllipse(QPointF(48, 48), 3, 3);
    p.drawEllipse(QPointF(0, 0), 3, 3);
    p.drawEllipse(QPointF(96, 0), 3, 3);
    p.drawEllipse(QPointF(0, 96), 3, 3);
    p.drawEllipse(QPointF(96, 96), 3, 3);
    return c.image;
}

QImage DragMask()
{
    // ARGB32 keeps the alpha of the fill (90), the stripes (110) and the border (200), so the mask
    // stays translucent.
    Canvas c(64, 24, QImage::Format_ARGB32);
    QPainter& p = c.p;
    p.fillRect(QRectF(0, 0, 64, 24), QColor(70, 130, 230, 90));
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    // Starting at -24 lets the first stripe cover the bottom-left corner.
    for (int i = -24; i < 64; i += 8)
        p.drawLine(QPointF(i, 24), QPointF(i + 24, 0));
    p.setPen(QPen(QColor(40, 90, 200, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 62, 22));
    return c.image;
}

}  // namespace scenes
