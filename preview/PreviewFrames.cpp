/*
 * Plays or seeks a timeline in a preview window that is never shown and returns pictures of its
 * video area at the requested times. Both public calls share Grab, which builds a CActiveArea, a
 * CPlayDialog in stepped mode and a host that hands the dialog a copy of the timeline. They differ
 * only in how each time is reached: by stepping one forward play, or by seeking the stopped
 * timeline. Every picture is scaled into the requested size with black bars where its shape
 * differs.
 */
#include "preview/PreviewFrames.h"

#include "model/TimeLineZone.h"
#include "model/TimelineCopy.h"
#include "preview/PlayingWnd.h"
#include "render/FrameFit.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

// Hands the preview a copy of the one timeline, as the editing surface does.
class CopyingHost : public IPreviewTimelineHost {
public:
    explicit CopyingHost(CTimeLineZone& timeline) : m_timeline(timeline) {}
    std::unique_ptr<CTimeLineZone> TrackItemsForPlayback() override { return CopyTimeline(m_timeline); }
    // The play cursor and main-video notices have no window to update here, so they are dropped.
    void SetPlayCursorMs(std::int64_t) override {}
    void SetMainVideoPlaying(bool) override {}

private:
    CTimeLineZone& m_timeline;
};

}  // namespace

namespace {

enum class Reach { Play, Seek };

std::vector<QImage> Grab(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs, MediaPlayerFactory factory,
                         QSize videoSize, Reach reach)
{
    CActiveArea area;
    CopyingHost host(timeline);
    CPlayDialog dialog(area, std::move(factory));
    dialog.SetStepped(true);
    dialog.SetTimelineHost(&host);
    const int windowWidth = videoSize.width();
    // The window is taller than the video area by the caption strip and the player bar. For
    // example, 640 x 480 gives a 640 x 500 window when those two heights sum to 20.
    const int windowHeight = videoSize.height() + kCaptionHeight + kPlayerBarHeight;
    dialog.resize(windowWidth, windowHeight);
    dialog.LayOut(windowWidth, windowHeight);
    area.Set(PlayerMode::Timeline);
    if (reach == Reach::Play)
        dialog.Play();

    std::vector<std::size_t> order(timesMs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Only played times are sorted, ascending, so one forward play visits them all. The indices
    // keep each picture in its caller's slot: times {400, 80} are stepped as 80 then 400 but
    // returned as {pic400, pic80}.
    if (reach == Reach::Play)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return timesMs[a] < timesMs[b]; });
    std::vector<QImage> frames(timesMs.size());
    const RECT videoRect = dialog.VideoRect();
    for (const std::size_t index : order) {
        // Negative times are clamped to 0, the start of the timeline.
        const std::int64_t at = std::max<std::int64_t>(0, timesMs[index]);
        if (reach == Reach::Play) {
            dialog.StepTo(at);
        } else {
            dialog.SeekTimelineMs(at);
            // The frame as it stands once the pictures the seek asked for
            // are made (the window redraws it when they arrive).
            dialog.Engine().FinishPendingPictures();
            dialog.DeliverPostedMessages();
        }
        frames[index] = dialog.PlayingWindow()
                            .Snapshot()
                            .copy(videoRect.left, videoRect.top, videoRect.Width(), videoRect.Height())
                            .convertToFormat(QImage::Format_RGB32);
        // A video area laid out at another size is fitted into `videoSize`. The frame is black, so
        // the bars are black.
        if (frames[index].size() != videoSize) {
            const FitRect r = FitShape(frames[index].width(), frames[index].height(), videoSize.width(),
                                       videoSize.height());
            QImage framed(videoSize, QImage::Format_RGB32);
            framed.fill(Qt::black);
            QPainter painter(&framed);
            painter.drawImage(QRect(r.x, r.y, r.width, r.height), frames[index]);
            painter.end();
            frames[index] = framed;
        }
    }
    dialog.Stop();
    return frames;
}

}  // namespace

std::vector<QImage> GrabTimelineFrames(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs,
                                       MediaPlayerFactory factory, QSize videoSize)
{
    return Grab(timeline, timesMs, std::move(factory), videoSize, Reach::Play);
}

std::vector<QImage> GrabSoughtTimelineFrames(CTimeLineZone& timeline, const std::vector<std::int64_t>& timesMs,
                                             MediaPlayerFactory factory, QSize videoSize)
{
    return Grab(timeline, timesMs, std::move(factory), videoSize, Reach::Seek);
}
