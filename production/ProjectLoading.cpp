#include "production/ProjectLoading.h"

// TODO(merge): the project file reader.
bool LoadProjectIntoTimeline(const std::string&, CTimeLineZone&, std::string* error)
{
    if (error)
        *error = "project files cannot be read yet";
    return false;
}
