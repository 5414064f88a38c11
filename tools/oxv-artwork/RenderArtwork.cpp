/*
 * Renders single frames through the program's own transition and effect renderers and builds the
 * preview pictures and contact sheets from them. TransitionFrame and EffectFrame put the given
 * pictures into the renderers' bitmaps and return the result as a QImage. The preview functions
 * feed them the sample scenes at 95 x 75 with fixed steps. EffectSteps asks BuildEffectWindows
 * which steps an effect spans, ContactSheet lays frames out in a labelled grid, and SavePicture
 * writes any of these pictures and reports a failed write on stderr.
 */
#include "tools/oxv-artwork/RenderArtwork.h"

#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "render/VideoEffect.h"
#include "render/VideoPass.h"
#include "tools/oxv-artwork/Scenes.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace artwork {

QImage TransitionFrame(int id, int k, int N, const QImage& a, const QImage& b)
{
    // The output takes A's size; B is stretched into the same rectangle, so only the source
    // painter needs smooth scaling.
    const int w = a.width(), h = a.height();
    CMemoryBitmap dest(w, h, RGB(0, 0, 0));
    dest.DC().Painter().drawImage(QRect(0, 0, w, h), a);
    CMemoryBitmap source(w, h, RGB(0, 0, 0));
    source.DC().Painter().setRenderHint(QPainter::SmoothPixmapTransform, true);
    source.DC().Painter().drawImage(QRect(0, 0, w, h), b);
    // Step k of N is drawn from source onto dest over the whole area, so dest ends up holding B
    // laid over A.
    DrawVideoPass(dest.DC(), source.DC(), {0, 0, w, h}, {0, 0, w, h}, id, N, k);
    // copy() gives a picture that owns its pixels after dest goes out of scope.
    return dest.Image().copy();
}

QImage EffectFrame(int id, int step, int steps, const QImage& in)
{
    CxImage picture = CxImage::FromQImage(in);
    // The noise seed depends only on id and step (id 3, step 5 seeds 3005), so the same frame
    // always gets the same noise; it must be set before the effect runs.
    CxImage::SeedNoise(static_cast<std::uint64_t>(id) * 1000 + step);
    ApplyVideoEffect(picture, id, step, steps);
    return picture.ToQImage();
}

QImage TransitionPreview(int id)
{
    // About two thirds of the way: step 7 of 12.
    return TransitionFrame(id, 7, 12, scenes::SampleA(kPreviewWidth, kPreviewHeight),
                           scenes::SampleB(kPreviewWidth, kPreviewHeight));
}

QImage EffectPreview(int id)
{
    // A step at which each time-varying effect shows what it does.
    struct Telling { int id, step, steps; };
    // Ids not listed keep step 0 of 0, the same pair EffectSteps uses for a static effect. The
    // loop does not stop at a match, so each id must appear only once.
    static const Telling telling[] = {
        {0, 7, 12}, {1, 7, 12}, {2, 5, 12}, {3, 5, 12}, {5, 3, 12}, {6, 2, 12}, {18, 8, 36}, {21, 1, 37},
    };
    int step = 0, steps = 0;
    for (const Telling& t : telling)
        if (t.id == id) {
            step = t.step;
            steps = t.steps;
        }
    return EffectFrame(id, step, steps, scenes::SampleA(kPreviewWidth, kPreviewHeight));
}

std::vector<std::pair<int, int>> EffectSteps(int id, int columns)
{
    std::vector<EffectWindow> windows;
    std::vector<int> statics;
    // 3000 is the 3 s picture clip named in the header comment; the effect is placed alone in it.
    BuildEffectWindows({id}, 3000, 12, 80, windows, statics);
    if (windows.empty())
        return {{0, 0}};
    const int steps = windows[0].steps;
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < columns; ++i) {
        // Spreads the columns evenly from step 1 to the last step: 12 steps over 5 columns gives
        // 1, 3, 6, 9, 12. std::max keeps one column from dividing by zero. When there are fewer
        // steps than columns, repeats come out next to each other and are dropped: 2 steps over 5
        // columns gives only (1, 2) and (2, 2).
        const int step = 1 + (steps - 1) * i / std::max(1, columns - 1);
        if (out.empty() || out.back().first != step)
            out.push_back({step, steps});
    }
    return out;
}

QImage ContactSheet(const std::vector<std::string>& names, const std::vector<std::vector<QImage>>& rows,
                    const std::vector<std::string>& header)
{
    // Layout: a 200-pixel label column, 160 x 120 cells with 6-pixel gaps, and a 28-pixel header
    // band; 5 columns make the sheet 200 + 5 * 166 + 6 = 1036 wide.
    const int cellW = 160, cellH = 120, gap = 6, label = 200, top = 28;
    std::size_t columns = header.size();
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    QImage sheet(label + static_cast<int>(columns) * (cellW + gap) + gap,
                 top + static_cast<int>(rows.size()) * (cellH + gap) + gap, QImage::Format_RGB32);
    sheet.fill(QColor(34, 36, 42));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(DefaultSansFamily());
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(200, 205, 215));
    // A single header spans the width beside the labels; several headers are centred one above
    // each column.
    if (header.size() == 1) {
        p.drawText(QRect(label, 4, sheet.width() - label, top - 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(header[0]));
    } else {
        for (std::size_t c = 0; c < header.size(); ++c)
            p.drawText(QRect(label + static_cast<int>(c) * (cellW + gap), 4, cellW, top - 8), Qt::AlignCenter,
                       QString::fromStdString(header[c]));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int y = top + static_cast<int>(r) * (cellH + gap);
        p.setPen(QColor(235, 238, 245));
        // names must have at least one entry per row; frames are scaled into the cell by
        // drawImage.
        p.drawText(QRect(8, y, label - 16, cellH), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                   QString::fromStdString(names[r]));
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            p.drawImage(QRect(label + static_cast<int>(c) * (cellW + gap), y, cellW, cellH), rows[r][c]);
    }
    return sheet;
}

bool SavePicture(const QImage& image, const std::string& path, const char* format, int quality)
{
    // A null format lets Qt pick the format from the file suffix, and quality -1 uses Qt's
    // default.
    if (!image.save(QString::fromStdString(path), format, quality)) {
        std::fprintf(stderr, "oxv-artwork: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace artwork
