#pragma once
// What the project file fuzzer does with one input; the regression test
// replays the kept inputs through the same steps.
#include "model/MgrUndoRedo.h"
#include "model/ProjectInfoJson.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads something of every part a placed part links to, so that a link to a
// destroyed part shows under the address sanitizer.
inline std::int64_t FollowEveryLink(const CTimeLineZone& timeline)
{
    std::int64_t sum = 0;
    for (std::size_t position = 0; position < CTimeLineZone::kTrackCount; ++position)
        for (const CMediaPart* part : timeline.TrackAtPosition(position).Parts())
            for (const CMediaPart* linked : {part->LinkedPart(), part->PrevClip(), part->NextClip(),
                                             part->TransitionIn(), part->TransitionOut()})
                if (linked)
                    sum += linked->Kind() + linked->Rect().left;
    return sum;
}

struct ReplayResult {
    int loaded = 0;           // the reader's result
    bool savesAgain = false;  // what was placed saves as a file the reader takes
    std::int64_t links = 0;   // what following the links read
};

inline ReplayResult ReplayProjectFile(std::span<const std::uint8_t> file)
{
    ReplayResult result;
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    // Load at each zoom scale in turn, chosen by the input's length.
    timeline.SetZoomScale(1 << (file.size() % 4));
    CMgrUndoRedo history(timeline);
    history.ClearTimelineAndHistory();

    CSubjectFileManager manager;
    std::vector<CollectionItem> collection;
    result.loaded = manager.LoadProjectBytes(file, timeline, &collection);
    std::string json = ProjectInfoJson(timeline, &collection);
    std::int64_t links = FollowEveryLink(timeline);

    // The collection read saves again with the timeline.
    const ProjectFile::Project project = CSubjectFileManager::ProjectOf(timeline, &collection);
    const auto decoded = ProjectFile::DecodeProject(ProjectFile::EncodeProject(project));
    result.savesAgain = decoded.fault == ProjectFile::DecodeFault::None && decoded.blocksRead == 9 &&
                        (decoded.project.extension ? decoded.project.extension->collection : std::vector<CollectionItem>{}) ==
                            collection;

    while (history.UndoStep()) {
    }
    while (history.RedoStep()) {
    }
    json += ProjectInfoJson(timeline);
    links += FollowEveryLink(timeline);
    result.links = links;
    return result;
}
