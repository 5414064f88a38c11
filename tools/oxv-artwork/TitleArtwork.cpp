// Title modes of oxv-artwork: a contact sheet of every offered title and
// credit animation, and one frame of one animation.
//     oxv-artwork --sheet titles OUT.png
//     oxv-artwork --frame title KIND ID FRAME COUNT TEXT OUT.png
#include "tools/oxv-artwork/ArtworkModes.h"

#include "platform/DeviceContext.h"
#include "platform/TextDrawing.h"
#include "platform/Utf16.h"
#include "render/Catalogues.h"
#include "render/SubtitleEffect.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>

namespace {

// The titles editor's defaults: white text, red background, transparent
// text, centred, a 22-pixel font (named so that renders match everywhere).
TitleLook EditorDefaults()
{
    // Only the font is set here; colours and alignment come from TitleLook's own defaults.
    TitleLook look;
    look.font.lfHeight = 22;
    look.font.lfWeight = FW_NORMAL;
    look.font.lfCharSet = DEFAULT_CHARSET;
    look.font.SetFaceName(u"DejaVu Sans");
    return look;
}

const char16_t* SampleText(int kind)
{
    // Any kind other than the two titles gets the credits text.
    if (kind == catalogue::kOneLineTitle)
        return u"Summer by the lake, the whole family together";
    if (kind == catalogue::kTwoLineTitle)
        return u"Summer by the Lake][A film of our holiday";
    return u"The End][Directed by][Ann Example][Camera][Ben Sample][Music][Cleo Tone][Editing][Dan Cutter]"
           u"[Sound][Eve Wave][Thanks to][Everyone][";
}

QImage TitleFrame(int width, int height, int kind, int id, int frameNo, int frameCount, const std::u16string& text)
{
    const TitleLook look = EditorDefaults();
    // The image is filled black first and then with the look's background colour over the same
    // whole area before the animation is drawn. The text and the full area are passed to the
    // renderer as both rectangles.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    CDC dc(image);
    const RECT whole{0, 0, width, height};
    dc.FillSolidRect(whole, look.backgroundColour);
    DrawSubtitleEffect(dc, text, whole, whole, kind, id, frameNo, frameCount, look);
    return image;
}

// One row per offered animation of each kind with its name; columns at
// frames 0, F/4, F/2, 3F/4 and F of a 36-frame title, and at the middle of
// each page of 84-frame credits.
int WriteTitleSheet(const std::vector<std::string>& arguments)
{
    // Prints the usage and returns 2 on a wrong count, and returns 1 if the sheet cannot be
    // written.
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: --sheet titles OUT.png\n");
        return 2;
    }
    const std::string& outPath = arguments[0];
    constexpr int cellW = 320, cellH = 240, labelW = 220, gap = 4;
    struct Row { int kind; int id; };
    std::vector<Row> rows;
    // Rows are grouped by kind in numeric order from one-line titles to credits, then by the order
    // OfferedTitleEffects gives.
    for (int kind = catalogue::kOneLineTitle; kind <= catalogue::kCredits; ++kind)
        for (int id : OfferedTitleEffects(kind))
            rows.push_back({kind, id});
    // Seven columns fit the seven credit pages; title rows use only five, so their last two cells
    // keep the grey fill.
    constexpr int columns = 7;
    // No header band: the sheet is 220 + 7 * 324 = 2488 wide, and each row is 244 high.
    QImage sheet(labelW + columns * (cellW + gap), static_cast<int>(rows.size()) * (cellH + gap),
                 QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    LOGFONTW labelFont;
    labelFont.lfHeight = -14;
    labelFont.SetFaceName(u"DejaVu Sans");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto [kind, id] = rows[r];
        const int top = static_cast<int>(r) * (cellH + gap);
        const auto names = TitleAnimationNames(kind);
        // The label prefix is chosen by the literal kind values 1 and 2; names must hold an entry
        // at index id.
        const std::u16string label = ToUtf16(std::string(kind == 1 ? "Title " : kind == 2 ? "Two lines " : "Credits ") +
                                             std::to_string(id) + "\n" + names[id]);
        DrawTextInRect(painter, label, {4, top + 4, labelW - 4, top + cellH}, dt::kLeft,
                       {FontFromLogFont(labelFont, true), RGB(255, 255, 255), 0, false});
        std::vector<int> frames;
        int count = 36;
        if (kind == catalogue::kCredits) {
            count = 84;
            // 84 frames over 7 pages gives 12 per page, and adding 6 lands mid-page: frames 6, 18,
            // 30 ... 78.
            for (int page = 0; page < 7; ++page)
                frames.push_back(page * (count / 7) + count / 14);
        } else {
            // With 36 frames this is 0, 9, 18, 27 and 36; the last is frame count itself, the very
            // end.
            frames = {0, count / 4, count / 2, 3 * count / 4, count};
        }
        for (std::size_t col = 0; col < frames.size(); ++col) {
            const QImage frame = TitleFrame(cellW, cellH, kind, id, frames[col], count, SampleText(kind));
            painter.drawImage(labelW + static_cast<int>(col) * (cellW + gap), top, frame);
        }
    }
    // Painting is finished before the sheet is saved.
    painter.end();
    if (!sheet.save(QString::fromStdString(outPath))) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

int WriteTitleFrame(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: --frame title KIND ID FRAME COUNT TEXT OUT.png\n");
        return 2;
    }
    // A KIND, ID, FRAME or COUNT that is not a whole number makes std::stoi throw; it is caught
    // below, a message is printed and 2 is returned.
    try {
        const int kind = std::stoi(arguments[0]), id = std::stoi(arguments[1]);
        const int frameNo = std::stoi(arguments[2]), frameCount = std::stoi(arguments[3]);
        // The frame is always 640 x 480, and the TEXT argument is converted from UTF-8 to UTF-16
        // as the renderer needs.
        const QImage frame = TitleFrame(640, 480, kind, id, frameNo, frameCount, ToUtf16(arguments[4]));
        if (!frame.save(QString::fromStdString(arguments[5]))) {
            std::fprintf(stderr, "cannot write %s\n", arguments[5].c_str());
            return 1;
        }
    } catch (const std::exception&) {
        std::fprintf(stderr, "KIND, ID, FRAME and COUNT are whole numbers\n");
        return 2;
    }
    return 0;
}

// These share the flags of the effect modes and differ only in kind, which main() matches too.
const ArtworkMode sheet({"--sheet", "titles", "OUT.png", WriteTitleSheet});
const ArtworkMode frame({"--frame", "title", "KIND ID FRAME COUNT TEXT OUT.png", WriteTitleFrame});

}  // namespace
