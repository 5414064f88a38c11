#include "model/TimelineCopy.h"

#include "model/ProjectFileCodec.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackTable.h"

// The project file keeps everything a timeline holds, so a copy is the
// timeline written to memory and read back into a new one: one code path for
// saving, loading and copying, already checked against every item kind.
std::unique_ptr<CTimeLineZone> CopyTimeline(CTimeLineZone& timeline, std::string* why)
{
    const std::vector<std::uint8_t> bytes = ProjectFile::EncodeProject(CSubjectFileManager::ProjectOf(timeline));
    auto copy = std::make_unique<CTimeLineZone>();
    copy->SetZoomScale(timeline.ZoomScale());
    copy->SetScrollOffset(timeline.ScrollOffset());
    for (const TrackRow& row : Tracks::kTable)
        copy->SetTrackRect(row.type, timeline.Track(row.type)->TrackRect());
    CSubjectFileManager reader;
    if (!reader.LoadProjectBytes(bytes, *copy)) {
        if (why)
            *why = reader.LastError();
        return nullptr;
    }
    copy->SetZoomScale(timeline.ZoomScale());
    copy->SetScrollOffset(timeline.ScrollOffset());
    copy->SetPlayCursor(timeline.PlayCursor());
    return copy;
}
