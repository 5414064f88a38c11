/*
 * Generates deterministic test pictures from per-pixel colour formulas and hashes their pixels
 * with MD5. Each formula, PixelA or PixelB, feeds two paths: Make builds a CxImage through
 * SetPixelColor, and Paint writes into the QImage behind a CDC. Both paths see the same formula
 * and size. Checksum of a CxImage hashes its stored bytes. Checksum of a QImage hashes R, G, B per
 * pixel, row by row, so alpha and storage format do not enter it.
 */
#include "tests/render/TestPictures.h"

#include <QCryptographicHash>

#include <cstdlib>

namespace testpictures {

COLORREF PixelA(int x, int y, int width, int height)
{
    const int cx = width / 2, cy = height / 2;
    // The squared distance from the centre over 400, modulo 3, gives concentric rings numbered 0
    // to 2. Red stays at most 120 + 119 + 10 = 249, green at most 159 and blue at most 99.
    const int ring = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 400 % 3;
    const int r = 120 + (x * 120 / width) + ring * 5;
    const int g = 60 + (y * 100 / height);
    const int b = 20 + ((x + y) % 40) + ring * 20;
    return RGB(r, g, b);
}

COLORREF PixelB(int x, int y, int width, int height)
{
    // Squares of 16 pixels alternate the checker. Blue peaks at 170 + 40 + 6 = 216 and green at 90
    // + 59 + 20 = 169.
    const bool checker = ((x / 16) + (y / 16)) % 2 == 0;
    const int r = 10 + (y * 50 / height);
    const int g = 90 + (x * 60 / width) + (checker ? 20 : 0);
    const int b = 170 + ((y / 8) % 2) * 40 + (x % 7);
    return RGB(r, g, b);
}

namespace {
template <typename PixelOf>
CxImage Make(int width, int height, PixelOf pixel)
{
    CxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(x, y, pixel(x, y, width, height));
    return image;
}

template <typename PixelOf>
void Paint(CDC& dc, PixelOf pixel)
{
    // The formula gets the image's own width and height, so the whole surface is painted whatever
    // its size.
    QImage& image = dc.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = pixel(x, y, image.width(), image.height());
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
}
}  // namespace

CxImage PictureA(int width, int height)
{
    return Make(width, height, PixelA);
}

CxImage PictureB(int width, int height)
{
    return Make(width, height, PixelB);
}

void PaintA(CDC& dc)
{
    Paint(dc, PixelA);
}

void PaintB(CDC& dc)
{
    Paint(dc, PixelB);
}

void PaintSolid(CDC& dc, COLORREF colour)
{
    dc.Image().fill(ToQColor(colour));
}

std::string Checksum(const CxImage& picture)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.GetBits()),
                                static_cast<qsizetype>(picture.GetSize())));
    return hash.result().toHex().toStdString();
}

std::string Checksum(const QImage& surface)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray rgb;
    // The buffer is reused for each row; only one row's RGB bytes are held at a time.
    rgb.reserve(surface.width() * 3);
    for (int y = 0; y < surface.height(); ++y) {
        rgb.clear();
        for (int x = 0; x < surface.width(); ++x) {
            // Reading through pixel() gives the same bytes for any QImage format.
            const QRgb p = surface.pixel(x, y);
            rgb.append(static_cast<char>(qRed(p)));
            rgb.append(static_cast<char>(qGreen(p)));
            rgb.append(static_cast<char>(qBlue(p)));
        }
        hash.addData(rgb);
    }
    return hash.result().toHex().toStdString();
}

}  // namespace testpictures
