// oxv-artwork --sheet transitions OUT.png
// oxv-artwork --frame transition ID STEP N A.png B.png OUT.png
#include "platform/DeviceContext.h"
#include "platform/Utf16.h"
#include "render/Catalogues.h"
#include "render/VideoPass.h"
#include "tools/oxv-artwork/ArtworkModes.h"
#include "tools/oxv-artwork/RenderArtwork.h"
#include "tools/oxv-artwork/Scenes.h"

#include <cstdio>

namespace {

// Takes exactly one argument, the output path, and returns 2 for any other count. Each offered
// pass becomes one sheet row of five frames drawn between two 160x120 samples; returns 0 if the
// sheet saves and 1 if not.
int TransitionSheet(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    const QImage a = scenes::SampleA(160, 120), b = scenes::SampleB(160, 120);
    const int steps[] = {0, 3, 6, 9, 11};
    std::vector<std::string> names;
    std::vector<std::vector<QImage>> rows;
    for (const int id : OfferedVideoPasses()) {
        names.push_back(std::to_string(id) + "  " + ToQString(VideoPassName(id + 1)).toStdString());
        std::vector<QImage> row;
        for (const int k : steps)
            row.push_back(artwork::TransitionFrame(id, k, 12, a, b));
        rows.push_back(std::move(row));
    }
    const QImage sheet = artwork::ContactSheet(names, rows, {"step 0 / 12", "3", "6", "9", "11"});
    return artwork::SavePicture(sheet, args[0]) ? 0 : 1;
}

int TransitionStep(const std::vector<std::string>& args)
{
    if (args.size() != 6)
        return 2;
    // std::stoi throws on text that is not a number, so a malformed ID, STEP or N ends the program
    // rather than returning 2.
    const int id = std::stoi(args[0]), k = std::stoi(args[1]), n = std::stoi(args[2]);
    const QImage a = LoadPictureFile(args[3]);
    if (a.isNull()) {
        std::fprintf(stderr, "oxv-artwork: cannot read %s\n", args[3].c_str());
        return 1;
    }
    // A is what the window shows; B comes from its file as in the picture player.
    CMemoryBitmap dest(a.width(), a.height(), RGB(0, 0, 0));
    // The destination must hold A before the pass draws, because the pass works over what the
    // bitmap already shows.
    dest.DC().Painter().drawImage(QPoint(0, 0), a);
    const RECT whole{0, 0, a.width(), a.height()};
    DrawPassToPicture(dest.DC(), args[4], whole, whole, id, n, k);
    return artwork::SavePicture(dest.Image(), args[5]) ? 0 : 1;
}

// Building these objects registers both modes through the ArtworkMode constructor, which appends
// to the static list main searches by flag and kind.
const ArtworkMode sheet({"--sheet", "transitions", "OUT.png", TransitionSheet});
const ArtworkMode frame({"--frame", "transition", "ID STEP N A.png B.png OUT.png", TransitionStep});

}  // namespace
