#include "preview/PreviewFrames.h"

#include "model/TimeLineZone.h"
#include "model/TimelineCopy.h"
#include "preview/PlayingWnd.h"

#include <algorithm>
#include <numeric>

namespace {

// Hands the preview a copy of the one timeline, as the editing surface does.
class CopyingHost : public IPreviewTimelineHost {
public:
    explicit CopyingHost(CTimeLineZone& timeline) : m_timeline(timeline) {}
    std::unique_ptr<CTimeLineZone> TrackItemsForPlayback() override { return CopyTimeline(m_timeline); }
    void SetPlayCursorMs(std::int64_t) override {}
    void SetMainVideoPlaying(bool) override {}

private:
    CTimeLineZone& m_timeline;
};

}  // namespace

std::vector<QImage> GrabTimelineFrames(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs,
                                       MediaPlayerFactory factory)
{
    CActiveArea area;
    CopyingHost host(timeline);
    CPlayDialog dialog(area, std::move(factory));
    dialog.SetStepped(true);
    dialog.SetTimelineHost(&host);
    dialog.resize(kPreviewFramesWidth, kPreviewFramesWindowHeight + kPlayerBarHeight);
    dialog.LayOut(kPreviewFramesWidth, kPreviewFramesWindowHeight + kPlayerBarHeight);
    area.Set(PlayerMode::Timeline);
    dialog.Play();

    std::vector<std::size_t> order(timesMs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return timesMs[a] < timesMs[b]; });
    std::vector<QImage> frames(timesMs.size());
    const RECT videoRect = dialog.VideoRect();
    for (const std::size_t index : order) {
        dialog.StepTo(std::max<std::int64_t>(0, timesMs[index]));
        frames[index] = dialog.PlayingWindow()
                            .Snapshot()
                            .copy(videoRect.left, videoRect.top, videoRect.Width(), videoRect.Height())
                            .convertToFormat(QImage::Format_RGB32);
    }
    dialog.Stop();
    return frames;
}
