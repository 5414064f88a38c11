#pragma once
// The preview as every window test meets it: one fake that records each call
// it is given, in order, and answers as the test sets it up. Header-only, so
// that only the test executables that include it need the model library (the
// copy of the timeline it plays is a CTimeLineZone).
#include "model/TimeLineZone.h"
#include "preview/PreviewInterfaces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakePreview : public IPreview {
public:
    // One ShowItem call.
    struct Shown {
        std::string data;
        int a = 0;
        int b = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    // Item and title previews.
    std::vector<Shown> shown;
    std::vector<TitleAttributes> titles;

    // Probing for import: a file opens unless it is listed in cannotOpen; its
    // length is the one listed in lengths (or 1000 ms).
    std::set<std::string> cannotOpen;
    std::map<std::string, std::int64_t> lengths;
    std::vector<std::string> probed;

    // Timeline play. With a host, Play takes the host's copy of the timeline,
    // as the real player does.
    IPreviewTimelineHost* host = nullptr;
    std::unique_ptr<CTimeLineZone> playingCopy;  // what the player works on
    bool playing = false;
    int timelineLoads = 0;
    int timelineStarts = 0;
    int timelinePauses = 0;
    int timelineStops = 0;
    std::vector<float> timelineSeeks;
    std::vector<std::int64_t> timelineSeeksMs;
    std::vector<int> frameSteps;

    // The player bar's commands.
    int plays = 0;
    int pauses = 0;
    int stops = 0;

    // What the main window asks after a change of mode.
    int captionRedraws = 0;
    int clears = 0;
    std::vector<bool> seekingEnabled;

    void ShowItem(const std::string& data, int a, int b) override { shown.push_back({data, a, b}); }
    void PreviewTitle(const TitleAttributes& title) override { titles.push_back(title); }

    void LoadTimeline() override { ++timelineLoads; }
    void StartTimeline() override { ++timelineStarts; }
    void PauseTimeline() override
    {
        ++timelinePauses;
        playing = false;
    }
    void StopTimeline() override
    {
        ++timelineStops;
        playing = false;
    }
    void SeekTimeline(float fraction) override { timelineSeeks.push_back(fraction); }
    void SeekTimelineMs(std::int64_t ms) override { timelineSeeksMs.push_back(ms); }
    void StepTimelineFrame(int direction) override { frameSteps.push_back(direction); }
    bool IsTimelinePlaying() const override { return playing; }

    void Play() override
    {
        ++plays;
        playing = true;
        if (host)
            playingCopy = host->TrackItemsForPlayback();
    }
    void Pause() override { ++pauses; }
    void Stop() override { ++stops; }

    int ProbeOpen(const std::string& path) override
    {
        probed.push_back(path);
        m_open = cannotOpen.count(path) ? std::string() : path;
        return m_open.empty() ? 0 : 1;
    }
    std::int64_t ProbeDurationMs() override
    {
        const auto found = lengths.find(m_open);
        return m_open.empty() ? 0 : found == lengths.end() ? 1000 : found->second;
    }

    void RedrawCaption() override { ++captionRedraws; }
    void EnableSeeking(bool enable) override { seekingEnabled.push_back(enable); }
    void ClearPreview() override { ++clears; }

private:
    std::string m_open;  // the file the last probe opened
};
