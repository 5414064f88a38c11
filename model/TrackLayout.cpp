/*
 * Splits the client height into track rows starting 15 pixels down and gives each of a timeline's
 * tracks its row, full client width.
 */
#include "model/TrackLayout.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"

std::vector<std::pair<std::int32_t, RECT>> TrackRectsForClient(int cx, int cy)
{
    // With cy 175: a is 20 and h is 10, the rows end at 45, 55, 85, 105, 125 and 145, and the
    // title row ends at 174. Hidden and HiddenMusic get a top one past their bottom, so their rows
    // are empty.
    const int a = static_cast<int>((cy - 15) / 8.0);
    const int h = static_cast<int>(a / 2.0);
    const int y1 = a + h + 15;
    const int y2 = y1 + a - h;
    const int y3 = y2 + 2 * a - h;
    const int y4 = y3 + a;
    const int y5 = y4 + a;
    const int y6 = y5 + a;
    const int titleBottom = static_cast<int>(1.5 * a + y6) - 1;
    return {
        {TrackType::Video, {0, 15, cx, y1}},
        {TrackType::Transition, {0, y1 + 1, cx, y2}},
        {TrackType::VideoPip, {0, y2 + 1, cx, y3}},
        {TrackType::Hidden, {0, y3 + 1, cx, y3}},
        {TrackType::Audio1, {0, y3 + 1, cx, y4}},
        {TrackType::Audio2, {0, y4 + 1, cx, y5}},
        {TrackType::Music, {0, y5 + 1, cx, y6}},
        {TrackType::HiddenMusic, {0, y6 + 1, cx, y6}},
        {TrackType::TitleOverlay, {0, y6 + 1, cx, titleBottom}},
    };
}

void LayOutTracks(CTimeLineZone& timeline, int cx, int cy)
{
    for (const auto& [type, rect] : TrackRectsForClient(cx, cy))
        timeline.SetTrackRect(type, rect);
}
