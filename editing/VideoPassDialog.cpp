/*
 * Builds the transition browser: the shared browser dialog gets the transition names, the offered
 * transitions, the list position lookup, the pictures and a drop callback that calls
 * DropTransition on the surface.
 */
#include "editing/VideoPassDialog.h"

#include "editing/EditingInterfaces.h"
#include "preview/PreviewInterfaces.h"
#include "render/CataloguePictures.h"
#include "render/Catalogues.h"

const VideoBrowserCatalogue& CVideoPassDialog::PassCatalogue()
{
    // The static is built on the first call only. At that point shownNumber is taken from the
    // offered list: its first identifier plus one, because the browser numbers entries from
    // identifier + 1. For example, a first offered identifier of 3 gives 4.
    static const VideoBrowserCatalogue catalogue{
        "video transitions:",
        "drag a video transition and drop it between two video clips on the timeline below",
        static_cast<int>(catalogue::VideoPassNames.size()),
        DragKind::Transition,
        PreviewSource::TransitionBrowser,
        OfferedVideoPasses().front() + 1,  // the first offered transition
        [](int id) { return catalogue::VideoPassNames[static_cast<std::size_t>(id)]; },
        OfferedVideoPasses,
        VideoPassAtListPosition,
        VideoPassPicture,
        [](ITimelineDropTarget& target, const std::string& name, int id) { target.DropTransition(name, id); },
    };
    return catalogue;
}

CVideoPassDialog::CVideoPassDialog(IPreview* preview, CActiveArea* activeArea, ITimelineDropTarget* surface,
                                   QWidget* parent)
    : CVideoBrowserDialog(PassCatalogue(), preview, activeArea, surface, parent)
{
    setObjectName(QStringLiteral("CVideoPassDialog"));
}
