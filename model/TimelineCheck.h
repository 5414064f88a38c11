#pragma once
// The timeline's self-check: what must hold after every edit, undo and redo.
// Tests call it after each step; debug builds of the editing surface call it
// after each change and report what they find.
//   - each track holds only the kinds it takes, at the timeline's zoom, with
//     the track's top and bottom;
//   - every track but Transition is in ascending order without overlaps;
//   - linked halves (a video and its sound) link each other, sit on the
//     matching pair of tracks and have the same extent;
//   - every transition links two clips that follow each other on the Video
//     track and meet exactly at its left edge, and both clips link back; a
//     clip links only to such transitions;
//   - no part is in two places, and the undo pool holds no part on a track.
#include <string>
#include <vector>

class CTimeLineZone;

// One line per fault found; empty when the timeline is whole.
std::vector<std::string> TimelineProblems(const CTimeLineZone& timeline);
// The problems joined into one text (empty when none).
std::string TimelineProblemText(const CTimeLineZone& timeline);
