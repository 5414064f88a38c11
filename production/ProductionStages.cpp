/*
 * Holds the stage table; lookups check the stage number and give 0 or "unknown" outside 1 to 8.
 */
#include "production/ProductionStages.h"

namespace ProductionStage {

namespace {

constexpr Row kStages[kCount] = {
    {MainVideo, "main video", 20},
    {ClipEffects, "clip effects", 30},
    {Transitions, "transitions", 40},
    {InsetVideos, "picture-in-picture videos", 60},
    {InsetPictures, "picture-in-picture pictures", 70},
    {OverlayTitles, "overlay titles", 80},
    {Music, "music", 90},
    {Container, "final container", 100},
};

}  // namespace

const Row* Table()
{
    return kStages;
}

int ProgressAfter(int stage)
{
    if (stage == 0)
        return kProgressAtStart;
    // e.g. stage 3 reads row 2 and gives 40; stage 9 or -1 gives 0.
    return stage >= 1 && stage <= kCount ? kStages[stage - 1].progressAfter : 0;
}

const char* Name(int stage)
{
    return stage >= 1 && stage <= kCount ? kStages[stage - 1].name : "unknown";
}

}  // namespace ProductionStage
