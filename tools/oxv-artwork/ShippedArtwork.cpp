// oxv-artwork --data DIR       the pictures laid beside the program (res/data)
// oxv-artwork --previews DIR   the catalogue preview pictures (res/videoeffect, res/videopass)
// oxv-artwork --all SOURCE     both, into the source tree
#include "render/Catalogues.h"
#include "tools/oxv-artwork/ArtworkModes.h"
#include "tools/oxv-artwork/RenderArtwork.h"
#include "tools/oxv-artwork/Scenes.h"

#include <QDir>

namespace {

// mkpath creates missing parent folders and succeeds on a folder that already exists. The format
// is always given because the .dll names carry no suffix Qt could read. The three 640 x 480 scenes
// go out as JPEG at quality 92, and the small or translucent pictures as PNG, which keeps
// DragMask's alpha.
int WriteData(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    QDir().mkpath(QString::fromStdString(args[0]));
    const std::string dir = args[0] + "/";
    bool ok = true;
    // The names are the program's own; the content is an ordinary picture.
    ok &= artwork::SavePicture(scenes::SampleA(), dir + "sample1.dll", "JPEG", 92);
    ok &= artwork::SavePicture(scenes::SampleB(), dir + "sample2.dll", "JPEG", 92);
    ok &= artwork::SavePicture(scenes::Logo(), dir + "logo.2.dll", "JPEG", 92);
    ok &= artwork::SavePicture(scenes::VideoThumb(), dir + "videoThumb.dll", "PNG");
    ok &= artwork::SavePicture(scenes::AudioThumb(), dir + "miniaudio.dll", "PNG");
    ok &= artwork::SavePicture(scenes::ListTile(), dir + "effectlogo.dll", "PNG");
    ok &= artwork::SavePicture(scenes::DragMask(), dir + "DragMask.dll", "PNG");
    return ok ? 0 : 1;
}

// Writes one JPEG per catalogue row, hidden rows included, named by the catalogue's first picture
// id plus the row index, so row 3 of the effects becomes kFirstVideoEffectPictureId + 3 in
// videoeffect/.
int WritePreviews(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    const std::string effects = args[0] + "/videoeffect/", passes = args[0] + "/videopass/";
    QDir().mkpath(QString::fromStdString(effects));
    QDir().mkpath(QString::fromStdString(passes));
    bool ok = true;
    // Hidden rows get pictures too.
    for (int id = 0; id < static_cast<int>(catalogue::VideoEffectNames.size()); ++id)
        ok &= artwork::SavePicture(artwork::EffectPreview(id),
                                   effects + std::to_string(catalogue::kFirstVideoEffectPictureId + id) + ".jpg", "JPEG",
                                   90);
    for (int id = 0; id < static_cast<int>(catalogue::VideoPassNames.size()); ++id)
        ok &= artwork::SavePicture(artwork::TransitionPreview(id),
                                   passes + std::to_string(catalogue::kFirstVideoPassPictureId + id) + ".jpg", "JPEG", 90);
    return ok ? 0 : 1;
}

int WriteAll(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return 2;
    // Both parts always run; the data part's nonzero code wins, so data 1 and previews 0 returns
    // 1.
    const int data = WriteData({args[0] + "/res/data"});
    const int previews = WritePreviews({args[0] + "/res"});
    return data != 0 ? data : previews;
}

// Each static object registers one mode with ArtworkMode when the program starts; an empty kind
// matches any second argument.
const ArtworkMode data({"--data", "", "DIR", WriteData});
const ArtworkMode previews({"--previews", "", "DIR", WritePreviews});
const ArtworkMode all({"--all", "", "SOURCE_DIR", WriteAll});

}  // namespace
