/*
 * Builds the video effect browser: the shared browser dialog gets a catalogue of effect names, the
 * offered effects, the list position lookup, the pictures and a drop callback that calls
 * DropEffect on the surface.
 */
#include "editing/VideoEffectDialog.h"

#include "editing/EditingInterfaces.h"
#include "preview/PreviewInterfaces.h"
#include "render/CataloguePictures.h"
#include "render/Catalogues.h"

const VideoBrowserCatalogue& CVideoEffectDialog::EffectCatalogue()
{
    // A function-local static is built once, on the first call, and lives for the whole program,
    // so the returned reference never dangles. The lambdas capture nothing, so they convert to the
    // plain function pointers that the catalogue's fields hold.
    static const VideoBrowserCatalogue catalogue{
        "video effects:",
        "drag a video effect and drop it on a video clip on the timeline below",
        static_cast<int>(catalogue::VideoEffectNames.size()),
        DragKind::Effect,
        PreviewSource::EffectBrowser,
        1,  // the first effect, "Fade Out,To White"
        [](int id) { return catalogue::VideoEffectNames[static_cast<std::size_t>(id)]; },
        OfferedVideoEffects,
        VideoEffectAtListPosition,
        VideoEffectPicture,
        [](ITimelineDropTarget& target, const std::string& name, int id) { target.DropEffect(name, id); },
    };
    return catalogue;
}

CVideoEffectDialog::CVideoEffectDialog(IPreview* preview, CActiveArea* activeArea, ITimelineDropTarget* surface,
                                       QWidget* parent)
    : CVideoBrowserDialog(EffectCatalogue(), preview, activeArea, surface, parent)
{
    setObjectName(QStringLiteral("CVideoEffectDialog"));
}
