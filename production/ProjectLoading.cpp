#include "production/ProjectLoading.h"

#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "platform/Utf16.h"

bool LoadProjectIntoTimeline(const std::string& path, CTimeLineZone& timeline, std::string* error)
{
    timeline.ClearAll();
    // The reader places items through the placing rules, which find tracks by
    // their rectangles: lay them out as the editing surface does.
    LayOutTracks(timeline, kLoadingClientWidth, kLoadingClientHeight);
    timeline.SetZoomScale(1);
    CSubjectFileManager manager;  // no prompt: the reason stays in LastError()
    // The name's own bytes: it need not be UTF-8.
    if (manager.LoadProject(path, timeline) == 1)
        return true;
    if (error)
        *error = "cannot read the project \"" + path + "\"" +
                 (manager.LastError().empty() ? std::string() : ": " + manager.LastError());
    return false;
}
