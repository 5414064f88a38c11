#pragma once
// The video effect browser: the 19 offered effects with their preview
// pictures; a click previews an effect on the sample picture, a drag drops it
// on a clip of the timeline editing surface.
#include "editing/VideoBrowserDialog.h"

class CVideoEffectDialog : public CVideoBrowserDialog {
    Q_OBJECT
public:
    static const VideoBrowserCatalogue& EffectCatalogue();

    CVideoEffectDialog(IPreview* preview, CActiveArea* activeArea, ITimelineDropTarget* surface,
                       QWidget* parent = nullptr);
};
