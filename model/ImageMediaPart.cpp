/*
 * Draws the thumbnail in its frame; only items wider than tall also get the effect logo, when
 * effects apply, and the file-name label.
 */
#include "model/ImageMediaPart.h"

void CImageMediaPart::Draw(CDC& dc)
{
    const RECT box = DrawFrame(dc);
    dc.DrawPictureFile(ThumbPath(), box);
    const RECT r = WindowRect();
    if (r.Width() <= r.Height())
        return;
    if (!Effects().IsEmpty())
        DrawEffectLogo(dc, box);
    const std::u16string label = LabelFromPath(ThumbPath());
    if (!label.empty())
        DrawLabel(dc, r, r.top + 5, label);
}
