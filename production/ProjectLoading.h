#pragma once
// Loads a project file into a timeline for production without a window, as
// `oxv+ --info` reads it.
#include <string>

class CTimeLineZone;

bool LoadProjectIntoTimeline(const std::string& path, CTimeLineZone& timeline, std::string* error);
