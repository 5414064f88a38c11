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

// Returns the reader's result (1 loaded, 0 refused).
inline int ReplayProjectFile(std::span<const std::uint8_t> file)
{
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    // Load at each zoom scale in turn, chosen by the input's length.
    timeline.SetZoomScale(1 << (file.size() % 4));
    CMgrUndoRedo history(timeline);
    history.ClearTimelineAndHistory();

    CSubjectFileManager manager;
    const int loaded = manager.LoadProjectBytes(file, timeline);
    std::string json = ProjectInfoJson(timeline);

    // What was placed must save as a file the reader takes back.
    const ProjectFile::Project project = CSubjectFileManager::ProjectOf(timeline);
    const auto bytes = ProjectFile::EncodeProject(project);
    const auto decoded = ProjectFile::DecodeProject(bytes);
    if (decoded.fault != ProjectFile::DecodeFault::None)
        __builtin_trap();

    while (history.UndoStep()) {
    }
    while (history.RedoStep()) {
    }
    json += ProjectInfoJson(timeline);
    return loaded + static_cast<int>(json.size() & 0);
}
