#pragma once
// The transition browser: the 39 offered transitions with their preview
// pictures; a click previews a transition between the sample pictures, a drag
// drops it between two clips of the timeline editing surface.
#include "editing/VideoBrowserDialog.h"

class CVideoPassDialog : public CVideoBrowserDialog {
    Q_OBJECT
public:
    static const VideoBrowserCatalogue& PassCatalogue();

    CVideoPassDialog(IPreview* preview, CActiveArea* activeArea, ITimelineDropTarget* surface,
                     QWidget* parent = nullptr);
};
