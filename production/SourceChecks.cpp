/*
 * Checks, before production starts, that every source named by a timeline's tracks can give what
 * is asked of it, and collects one sentence per problem. CheckProductionSources walks the Video
 * and inset tracks, checks that each inset video gets its own time segment, then checks the music,
 * and finally appends UnknownCatalogueEntries. One Prober lives for a check run and caches each
 * file's probe by path. SourceCheckTracksOf builds the track lists into caller-owned storage,
 * which must outlive the returned pointers.
 */
#include "production/SourceChecks.h"

#include "encoder/ReelcastMediaInfo.h"
#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "model/VideoPassMediaPart.h"
#include "platform/PictureFile.h"
#include "production/TimeSegments.h"
#include "render/Catalogues.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Milliseconds as seconds with one decimal, rounded by printf: 1234 gives "1.2 s" and 4000 gives
// "4.0 s".
std::string Seconds(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(ms) / 1000.0);
    return text;
}

// Why the file cannot be opened at all, or nothing.
std::string MissingReason(const std::string& path)
{
    // The first failing test gives the reason, in this order: empty path, then stat (ENOENT is
    // told apart from other errors), then a folder, then read permission.
    if (path.empty())
        return "an item names no file";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return path + (errno == ENOENT ? " does not exist" : std::string(" cannot be found: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return path + " is a folder, not a media file";
    if (::access(path.c_str(), R_OK) != 0)
        return path + " cannot be read: " + std::strerror(errno);
    return {};
}

// Files are probed once however many items use them.
class Prober {
public:
    double VideoSeconds(const std::string& path) { return Probe(m_video, path, ReelcastVideoSeconds); }
    double AudioSeconds(const std::string& path) { return Probe(m_audio, path, ReelcastAudioSeconds); }
    const std::string* PictureProblem(const std::string& path)
    {
        auto it = m_pictures.find(path);
        if (it == m_pictures.end()) {
            std::string why;
            // An empty reason stands for a picture that decoded. The returned pointer points into
            // the map's node, which std::map keeps in place while the Prober lives.
            it = m_pictures.emplace(path, PictureFile::Check(path, &why) ? std::string() : why).first;
        }
        return it->second.empty() ? nullptr : &it->second;
    }

private:
    // Results are cached per path, including negative ones from failed probes, so a bad file is
    // probed only once per run.
    static double Probe(std::map<std::string, double>& cache, const std::string& path, double (*probe)(const char*))
    {
        auto it = cache.find(path);
        if (it == cache.end())
            it = cache.emplace(path, probe(path.c_str())).first;
        return it->second;
    }
    std::map<std::string, double> m_video, m_audio;
    std::map<std::string, std::string> m_pictures;
};

void CheckVideo(const CMediaPart& item, const char* what, Prober& prober, std::vector<std::string>& problems)
{
    const std::string& path = item.MediaPath();
    if (std::string missing = MissingReason(path); !missing.empty()) {
        problems.push_back(missing);
        return;
    }
    // A negative length is taken to mean the file has no readable stream.
    const double seconds = prober.VideoSeconds(path);
    if (seconds < 0) {
        problems.push_back(path + " holds no " + what + " that can be read");
        return;
    }
    // The length is rounded to the nearest millisecond, so 3.9996 s gives 4000. With the 200 ms
    // tolerance, a 4000 ms item passes when the file holds 3800 ms or more; a file of 3799 ms is
    // reported.
    const std::int64_t held = std::int64_t(seconds * 1000.0 + 0.5);
    const std::int64_t asked = item.LengthMs();
    if (held + SourceChecks::kShortfallToleranceMs < asked)
        problems.push_back(path + " holds " + Seconds(held) + " of the " + Seconds(asked) + " the timeline uses");
}

void CheckPicture(const CMediaPart& item, Prober& prober, std::vector<std::string>& problems)
{
    const std::string& path = item.MediaPath();
    if (std::string missing = MissingReason(path); !missing.empty()) {
        problems.push_back(missing);
        return;
    }
    if (const std::string* why = prober.PictureProblem(path))
        problems.push_back(path + " could not be read as a picture: " + *why);
}

void CheckMusic(const CMediaPart& item, Prober& prober, std::vector<std::string>& problems)
{
    const std::string& path = item.MediaPath();
    if (std::string missing = MissingReason(path); !missing.empty()) {
        problems.push_back(missing);
        return;
    }
    if (prober.AudioSeconds(path) < 0)
        problems.push_back(path + " holds no sound that can be read");
}

std::string At(const CMediaPart& item)
{
    return "at " + Seconds(item.StartMs());
}

// Inset videos are drawn into the time segment that is exactly theirs; one
// that overlaps another inset video, or starts after the movie, has none and
// would be left out.
void CheckInsetVideosDrawn(const TrackItems& video, const TrackItems& insets, std::vector<std::string>& problems)
{
    // The sum of the Video track's item lengths is taken as the movie's end.
    std::int64_t total = 0;
    for (const CMediaPart* item : video)
        if (item)
            total += item->LengthMs();
    // videos and ranges stay parallel: index i is the same inset in both. Inset pictures are left
    // out.
    std::vector<const CMediaPart*> videos;
    std::vector<TimeRange> ranges;
    for (const CMediaPart* item : insets)
        if (item && item->Kind() == MediaKind::Video) {
            videos.push_back(item);
            ranges.push_back({item->StartMs(), item->StartMs() + item->LengthMs()});
        }
    if (videos.empty())
        return;
    // Example for a 10000 ms movie with insets [0,3000] and [2000,5000]. The first overlaps the
    // next, so it makes no cut; the cuts are 2000 and 5000, giving [0,2000], [2000,5000] and
    // [5000,10000]. The second inset finds its segment, while the first finds none and is
    // reported.
    const std::vector<TimeRange> segments = TimeSegments::ForInsetVideos(ranges, total);
    for (std::size_t i = 0; i < videos.size(); ++i) {
        // This test comes first, so a late start is reported as such rather than as an overlap.
        if (ranges[i].start >= total)
            problems.push_back("the inset video " + videos[i]->MediaPath() + " starts at " +
                               Seconds(ranges[i].start) + ", after the movie's end at " + Seconds(total));
        else if (!TimeSegments::SegmentOfInsetVideo(segments, ranges[i], total))
            problems.push_back("the inset video " + videos[i]->MediaPath() + " at " + Seconds(ranges[i].start) +
                               " overlaps another inset video and cannot be drawn");
    }
}

}  // namespace

std::vector<std::string> UnknownCatalogueEntries(const SourceCheckTracks& tracks)
{
    std::vector<std::string> problems;
    if (tracks.video)
        for (const CMediaPart* item : *tracks.video) {
            if (!item)
                continue;
            // An id is known only when it indexes the effect-name catalogue; negative or too-large
            // ids are reported.
            for (const VideoEffectEntry& effect : item->Effects().Entries()) {
                const int id = effect.effectIndex;
                if (id >= 0 && std::size_t(id) < catalogue::VideoEffectNames.size())
                    continue;
                // An item with no media path is named as a title, by its start time.
                const std::string owner = item->MediaPath().empty() ? "the title " + At(*item) : item->MediaPath();
                problems.push_back(owner + " has an effect the program does not know: id " + std::to_string(id) +
                                   (effect.name.empty() ? std::string() : " (\"" + effect.name + "\")"));
            }
        }
    if (tracks.transitions)
        for (const CMediaPart* item : *tracks.transitions) {
            // Items that are not video-pass parts carry no transition id and are skipped.
            const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item);
            if (!transition)
                continue;
            const int id = transition->TransitionIndex();
            if (id >= 0 && std::size_t(id) < catalogue::VideoPassNames.size())
                continue;
            const std::string& name = transition->TransitionName();
            problems.push_back("the transition " + At(*transition) + " is one the program does not know: id " +
                               std::to_string(id) + (name.empty() ? std::string() : " (\"" + name + "\")"));
        }
    return problems;
}

std::vector<std::string> CheckProductionSources(const SourceCheckTracks& tracks)
{
    std::vector<std::string> problems;
    // One Prober is shared by every track, so a file is probed once however many items name it.
    Prober prober;
    // The Video track and the insets take the same sources: clips and pictures.
    for (const TrackItems* track : {tracks.video, tracks.insets})
        if (track)
            for (const CMediaPart* item : *track) {
                if (!item)
                    continue;
                if (item->Kind() == MediaKind::Video)
                    CheckVideo(*item, "video", prober, problems);
                else if (item->Kind() == MediaKind::Picture)
                    CheckPicture(*item, prober, problems);
            }
    // Both lists are needed, because the movie's length comes from the Video track.
    if (tracks.video && tracks.insets)
        CheckInsetVideosDrawn(*tracks.video, *tracks.insets, problems);
    if (tracks.music)
        for (const CMediaPart* item : *tracks.music)
            if (item)
                CheckMusic(*item, prober, problems);
    for (std::string& unknown : UnknownCatalogueEntries(tracks))
        problems.push_back(std::move(unknown));
    return problems;
}

SourceCheckTracks SourceCheckTracksOf(const CTimeLineZone& timeline, std::vector<TrackItems>& storage)
{
    storage.clear();
    // The reserve is required: each call returns a pointer to the last element, and a reallocation
    // on a later push_back would leave the earlier pointers dangling. Five calls follow.
    storage.reserve(5);
    auto list = [&](std::int32_t type) -> const TrackItems* {
        const CTimeLineZonePart* track = timeline.Track(type);
        // A missing track gives an empty list rather than a null pointer, so every field of the
        // result is set.
        storage.push_back(track ? track->Parts() : TrackItems{});
        return &storage.back();
    };
    SourceCheckTracks tracks;
    tracks.video = list(TrackType::Video);
    tracks.transitions = list(TrackType::Transition);
    tracks.insets = list(TrackType::VideoPip);
    tracks.music = list(TrackType::Music);
    tracks.titleOverlay = list(TrackType::TitleOverlay);
    return tracks;
}

std::vector<std::string> CheckTimelineSources(const CTimeLineZone& timeline)
{
    // The storage lives until the check returns, which covers every read through the track
    // pointers.
    std::vector<TrackItems> storage;
    return CheckProductionSources(SourceCheckTracksOf(timeline, storage));
}

std::vector<std::string> UnknownCatalogueEntries(const CTimeLineZone& timeline)
{
    std::vector<TrackItems> storage;
    return UnknownCatalogueEntries(SourceCheckTracksOf(timeline, storage));
}

std::string JoinProblems(const std::vector<std::string>& problems)
{
    std::string text;
    // Each problem ends with a period, with a space between problems: {"a", "b"} gives "a. b.",
    // and no problems give an empty string.
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : " ") + problem + ".";
    return text;
}
