#pragma once
// A deep copy of a timeline: every track, item, link, effect list, transition
// and title, at the same zoom and scroll. Threads that play or produce a
// timeline work on such a copy, so the user can go on editing the original.
#include <memory>
#include <string>

class CTimeLineZone;

// The copy, or null when the timeline holds something a project file cannot
// keep (`why` then says what).
std::unique_ptr<CTimeLineZone> CopyTimeline(CTimeLineZone& timeline, std::string* why = nullptr);
