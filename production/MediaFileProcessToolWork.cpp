// Tool work on time ranges of the movie: the picture-in-picture videos and the
// music.
#include "production/MediaFileProcess.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "production/CommandTemplates.h"
#include "production/FrameSizeText.h"
#include "production/IntermediateFormat.h"
#include "production/MediaFileProcessInternal.h"
#include "production/TemporaryNames.h"
#include "production/TimeSegments.h"
#include "production/ToolOperations.h"

#include <map>

using namespace mediafileprocess;
using namespace TemporaryNames;

// Mixes each music item into the movie's sound and returns 1 on success or when there is no music,
// 0 on failure or cancel. The sound and picture are split out, the sound is cut at the music's
// time ranges, each cut is mixed with its music, and the cuts are joined and put back with the
// picture.
int CMediaFileProcess::MixMusic(const std::string& movie, int64_t totalMs, const TrackItems& musicItems)
{
    std::vector<const CMediaPart*> items;
    std::vector<TimeRange> ranges;
    for (const CMediaPart* item : musicItems) {
        if (item) {
            items.push_back(item);
            ranges.push_back({item->StartMs(), item->StartMs() + LengthMs(*item)});
        }
    }
    // With no non-null music items the movie is left untouched and the call counts as a success.
    if (items.empty())
        return 1;
    if (!HasExtension(movie))
        return Fail("the movie's file name has no extension");
    const std::string video = VideoStreamName(movie);
    const std::string audio = AudioStreamName(movie);
    AddTemporary(video);
    AddTemporary(audio);
    // Keyed by start so that an item's start finds its cut, and iterating the map gives the cuts
    // in time order for joining.
    std::map<int64_t, std::string> segments;  // by start
    // Removes both streams and every cut made so far; each failing exit after this point calls it,
    // as does the end.
    auto cleanUp = [&] {
        DeleteFile(video);
        DeleteFile(audio);
        for (const auto& [start, segment] : segments)
            DeleteFile(segment);
    };
    std::string why;
    // The sound is taken out first; if that fails, the picture is never extracted.
    if (!Checked(::ExtractStream(movie, audio, 2, m_toolOptions, &why), "could not take the sound out of the movie",
                 why) ||
        !Checked(::ExtractStream(movie, video, 1, m_toolOptions, &why), "could not take the picture out of the movie",
                 why)) {
        cleanUp();
        return 0;
    }

    int k = 0;
    for (const TimeRange& range : TimeSegments::ForMusic(ranges, totalMs)) {
        const std::string segment = AudioSegmentName(audio, ++k);
        AddTemporary(segment);
        // The cut is recorded before it is made, so cleanUp also removes a partly written cut when
        // CutClip fails.
        segments[range.start] = segment;
        if (!Checked(::CutClip(audio, segment, range.start, range.end, m_toolOptions, &why),
                     "could not cut the sound at " + std::to_string(range.start) + " ms", why)) {
            cleanUp();
            return 0;
        }
    }
    for (const CMediaPart* item : items) {
        // An item whose start is not the start of any cut is skipped and left unmixed.
        const auto it = segments.find(item->StartMs());
        if (it == segments.end())
            continue;
        // The converted music goes into the work folder, never beside the
        // user's music.
        const std::string converted = NewWorkFile("music", "temp.mp4");
        // The "_temp" file beside the cut is registered as temporary so that it goes with the
        // rest.
        AddTemporary(Stem(it->second) + "_temp" + Extension(it->second));
        if (!Checked(::MixAudio(it->second, item->MediaPath(), m_toolOptions, &why, converted),
                     "could not mix in the music " + item->MediaPath(), why)) {
            cleanUp();
            return 0;
        }
    }
    std::vector<std::string> ordered;
    for (const auto& [start, segment] : segments)
        ordered.push_back(segment);
    // The cuts are joined in ascending start order, for example cuts at 0, 5000 and 12000 ms in
    // that order. The joined sound is muxed only when the join returns 1.
    const bool done = JoinClipList(audio, 12, ordered, 0) == 1 &&
                      Checked(::MuxCopyAudio(movie, video, audio, m_toolOptions, &why),
                              "could not put the mixed sound into the movie", why);
    cleanUp();
    // A cancel seen at the end gives 0 even when every step succeeded.
    return done && !CancelRequested() ? 1 : 0;
}
