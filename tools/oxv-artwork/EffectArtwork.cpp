// oxv-artwork --sheet effects OUT.png
// oxv-artwork --frame effect ID STEP STEPS IN.png OUT.png
#include "platform/DeviceContext.h"
#include "platform/Utf16.h"
#include "render/Catalogues.h"
#include "tools/oxv-artwork/ArtworkModes.h"
#include "tools/oxv-artwork/RenderArtwork.h"
#include "tools/oxv-artwork/Scenes.h"

#include <cstdio>

namespace {

// Builds one row per offered effect from sample picture A at 160 x 120, with frames at the steps
// EffectSteps picks for 5 columns. Each label gives the id and name, then the steps shown. Returns
// 2 on a wrong argument count and 1 when the sheet cannot be written.
int EffectSheet(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    const QImage picture = scenes::SampleA(160, 120);
    std::vector<std::string> names;
    std::vector<std::vector<QImage>> rows;
    for (const int id : OfferedVideoEffects()) {
        QString name = QString::number(id) + "  " + ToQString(VideoEffectName(id + 1)) + "\n";
        std::vector<QImage> row;
        const auto steps = artwork::EffectSteps(id, 5);
        for (const auto& [step, count] : steps) {
            row.push_back(artwork::EffectFrame(id, step, count, picture));
            name += " " + QString::number(step);
        }
        // Only the static pair (0, 0) has a zero step count, so such a row is labelled " 0
        // (static)"; any other row ends with " of N".
        name += steps.back().second ? " of " + QString::number(steps.back().second) : QString(" (static)");
        names.push_back(name.toStdString());
        rows.push_back(std::move(row));
    }
    const QImage sheet = artwork::ContactSheet(names, rows, {"steps of the window of a 3 s picture clip"});
    return artwork::SavePicture(sheet, args[0]) ? 0 : 1;
}

// The arguments are ID, STEP, STEPS, IN.png and OUT.png. Returns 2 on a wrong count and 1 when the
// input cannot be read or the output cannot be written.
int EffectStep(const std::vector<std::string>& args)
{
    if (args.size() != 5)
        return 2;
    const QImage in = LoadPictureFile(args[3]);
    if (in.isNull()) {
        std::fprintf(stderr, "oxv-artwork: cannot read %s\n", args[3].c_str());
        return 1;
    }
    const QImage out = artwork::EffectFrame(std::stoi(args[0]), std::stoi(args[1]), std::stoi(args[2]), in);
    return artwork::SavePicture(out, args[4]) ? 0 : 1;
}

// main() matches both flag and kind, so "--sheet effects" does not clash with the title tool's
// "--sheet titles".
const ArtworkMode sheet({"--sheet", "effects", "OUT.png", EffectSheet});
const ArtworkMode frame({"--frame", "effect", "ID STEP STEPS IN.png OUT.png", EffectStep});

}  // namespace
