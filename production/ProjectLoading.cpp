#include "production/ProjectLoading.h"

#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "platform/Utf16.h"

bool LoadProjectIntoTimeline(const std::string& path, CTimeLineZone& timeline, std::string* error)
{
    timeline.ClearAll();
    CSubjectFileManager manager;  // no prompt: the reason stays in LastError()
    if (manager.LoadProject(ToUtf16(path), timeline) == 1)
        return true;
    if (error)
        *error = "cannot read the project \"" + path + "\"" +
                 (manager.LastError().empty() ? std::string() : ": " + manager.LastError());
    return false;
}
