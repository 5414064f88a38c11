/*
 * A test builds a CPlayDialog whose player factory comes from FakePlayers, so every FakePlayer the
 * dialog creates is recorded by name and can be checked afterwards through its fields and its call
 * log. FakePlayer runs a small state machine over PlayerState and appends a text entry for notable
 * calls, which Has searches. TimelineBuilder places items on a CTimeLineZone by milliseconds, and
 * FakeTimelineHost gives out a fresh copy of that timeline on each request while logging cursor
 * and main-video changes. SetUp must run before V1, VideoArea or Expected, since they all go
 * through the dialog.
 */
#pragma once
// Fakes for the preview window's tests: media players whose position the test
// sets, a timeline host that hands out copies and records the cursor, and a
// timeline built by milliseconds.
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TimelineCopy.h"
#include "model/VideoPassMediaPart.h"
#include "preview/MediaPlayer.h"
#include "platform/DeviceContext.h"
#include "preview/PlayDialog.h"
#include "preview/PlayingWnd.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

namespace previewtest {

class FakePlayer : public IMediaPlayer {
public:
    explicit FakePlayer(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const override { return m_name; }
    // Every Open is logged and resets position and overlay title before the unopenable check, so a
    // failed open still appears in calls and still clears them.
    int Open(const std::string& path, std::int64_t offset) override
    {
        calls.push_back("Open " + path + " " + std::to_string(offset));
        openedPath = path;
        openedOffset = offset;
        positionMs = 0;
        overlayTitle = nullptr;
        // Only the presence of the key matters; the mapped int is never read.
        if (unopenable.count(path) != 0) {
            state = PlayerState::Closed;
            return 0;
        }
        state = PlayerState::Opened;
        return 1;
    }
    int Close() override
    {
        state = PlayerState::Closed;
        return 1;
    }
    // Play fails from Closed or Stopped. Only a change into Running is logged, so a second Play
    // while running returns 1 but adds no second "Play" entry.
    int Play() override
    {
        if (state == PlayerState::Closed || state == PlayerState::Stopped)
            return 0;
        if (state != PlayerState::Running)
            calls.push_back("Play");
        state = PlayerState::Running;
        return 1;
    }
    // Pause succeeds only from Running, and a refused Pause is not logged.
    int Pause() override
    {
        if (state != PlayerState::Running)
            return 0;
        calls.push_back("Pause");
        state = PlayerState::Paused;
        return 1;
    }
    // Returns 0 on an already closed player, so a second Stop leaves no second log entry. Clearing
    // flip means the flip must be set again after a stop.
    int Stop() override
    {
        if (state == PlayerState::Closed)
            return 0;
        calls.push_back("Stop");
        state = PlayerState::Closed;  // a stopped player has no graph
        flip = false;
        return 1;
    }
    bool IsPlaying() const override { return state == PlayerState::Running; }
    int State() const override { return state; }
    int StepForward() override
    {
        calls.push_back("StepForward");
        return 1;
    }
    int StepBack() override
    {
        calls.push_back("StepBack");
        return 1;
    }
    // Only logs and never moves the position. std::to_string prints six decimals, so 0.5 is logged
    // as "SeekFraction 0.500000", and Has must be given that exact form.
    void SeekFraction(float f) override { calls.push_back("SeekFraction " + std::to_string(f)); }
    // The seek is always logged, but the position only moves when the player is open and ms is not
    // negative.
    void SeekMs(std::int64_t ms) override
    {
        calls.push_back("SeekMs " + std::to_string(ms));
        if (state != PlayerState::Closed && ms >= 0)
            positionMs = ms;
    }
    double DurationSeconds() const override { return durationMs / 1000.0; }
    double PositionSeconds() const override { return state == PlayerState::Closed ? 0.0 : positionMs / 1000.0; }
    // When closed or with no positive duration it returns 0 and leaves both outputs untouched.
    // Example: position 1500 and duration 6000 give 0.25.
    float GetProgress(std::int64_t* position, std::int64_t* duration) const override
    {
        if (state == PlayerState::Closed || durationMs <= 0)
            return 0;
        *position = positionMs;
        *duration = durationMs;
        return static_cast<float>(positionMs) / static_cast<float>(durationMs);
    }
    void SetEffects(const CVideoEffectAttribute& e, std::int64_t length) override
    {
        effects = e;
        clipLength = length;
    }
    void SetTransitions(const CTimeLineZonePart* track) override { transitions = track; }
    void SetOverlayTitle(CSubtitleEffectPlay* title) override { overlayTitle = title; }
    // A new inset path leaves the inset off until EnableInset is called.
    void SetInset(const std::string& path, const RECT& rect) override
    {
        calls.push_back("SetInset " + path);
        insetPath = path;
        insetRect = rect;
        insetEnabled = false;
    }
    // Stays off when no path was set.
    void EnableInset() override { insetEnabled = !insetPath.empty(); }
    void DisableInset() override { insetEnabled = false; }
    void SetFlipVertical(bool f) override { flip = f; }
    bool FlipVertical() const override { return flip; }
    void SetFrameRect(const RECT& r) override { frameRect = r; }
    void SetDisplayRect(const RECT& r) override { displayRect = r; }
    void SetExclusionRect(const RECT& r) override { exclusionRect = r; }
    // The test sets pendingEvent and the next read hands it out once and clears it. A zero code
    // means no event, and the call then returns false.
    bool ReadEvent(long* code, long* p1, long* p2) override
    {
        *p1 = *p2 = 0;
        *code = pendingEvent;
        pendingEvent = 0;
        return *code != 0;
    }
    void SetSteppedMode(bool s) override { stepped = s; }
    // Records each target and moves the position whatever the state, unlike SeekMs.
    int DecodeTo(std::int64_t ms) override
    {
        decodedTo.push_back(ms);
        positionMs = ms;
        return 1;
    }

    // The file ends: the stream reports completion and the host stops us.
    bool Has(const std::string& call) const
    {
        // Whole entries are compared, so "SeekMs 1000" matches but "SeekMs" alone does not.
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    std::string m_name;
    // Starting Closed makes Play fail until Open succeeds.
    int state = PlayerState::Closed;
    std::int64_t positionMs = 0;
    std::int64_t durationMs = 0;
    std::vector<std::string> calls;
    std::string openedPath;
    // Stays -1 until the first Open, so a test can tell that no Open took place.
    std::int64_t openedOffset = -1;
    std::map<std::string, int> unopenable;
    CVideoEffectAttribute effects;
    std::int64_t clipLength = 0;
    const CTimeLineZonePart* transitions = nullptr;
    CSubtitleEffectPlay* overlayTitle = nullptr;
    std::string insetPath;
    RECT insetRect{};
    bool insetEnabled = false;
    bool flip = false;
    RECT frameRect{};
    RECT displayRect{};
    RECT exclusionRect{};
    long pendingEvent = 0;
    bool stepped = false;
    std::vector<std::int64_t> decodedTo;
};

// The four fakes, reachable by name after the dialog made them.
struct FakePlayers {
    std::map<std::string, FakePlayer*> byName;
    // at() throws std::out_of_range if the dialog never created a player of that name.
    FakePlayer& operator[](const std::string& name) { return *byName.at(name); }
    // The lambda captures this, so FakePlayers must outlive the factory. byName holds raw pointers
    // to players owned by the caller of the factory, and making the same name again replaces the
    // entry with the newest player.
    MediaPlayerFactory Factory()
    {
        return [this](const std::string& name) {
            auto player = std::make_unique<FakePlayer>(name);
            byName[name] = player.get();
            return std::unique_ptr<IMediaPlayer>(std::move(player));
        };
    }
};

class FakeTimelineHost : public IPreviewTimelineHost {
public:
    explicit FakeTimelineHost(CTimeLineZone& timeline) : m_timeline(timeline) {}
    // Each request copies the timeline, and copies counts the requests.
    std::unique_ptr<CTimeLineZone> TrackItemsForPlayback() override
    {
        ++copies;
        return CopyTimeline(m_timeline);
    }
    void SetPlayCursorMs(std::int64_t ms) override { cursor.push_back(ms); }
    void SetMainVideoPlaying(bool playing) override { mainVideoPlaying.push_back(playing); }

    CTimeLineZone& m_timeline;
    int copies = 0;
    std::vector<std::int64_t> cursor;
    std::vector<bool> mainVideoPlaying;
};

class FakeListener : public IActiveAreaListener {
public:
    void SetActiveArea(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

// Items placed by milliseconds at zoom scale 8 (64 pixels a second: times in
// steps of 125 ms are exact).
class TimelineBuilder {
public:
    static constexpr std::int32_t kZoom = 8;

    TimelineBuilder()
    {
        timeline.SetZoomScale(kZoom);
        std::int32_t top = 0;
        // The tracks are stacked in storage order, each 40 pixels high and 100000 wide.
        for (const std::int32_t type : Tracks::StorageOrder()) {
            timeline.SetTrackRect(type, {0, top, 100000, top + 40});
            top += 40;
        }
    }
    // The integer division truncates: 1500 ms gives 96, but 100 ms gives 6 rather than 6.4.
    static RECT Rect(std::int64_t startMs, std::int64_t endMs)
    {
        return {static_cast<std::int32_t>(startMs * 64 / 1000), 0, static_cast<std::int32_t>(endMs * 64 / 1000), 40};
    }
    // Every item is given title attributes whose duration is end minus start, but the placement
    // argument is OnClip only on the overlay track. The result is whatever AddItem writes into
    // placed, or nullptr if it writes nothing.
    CMediaPart* Add(std::int32_t track, std::int32_t kind, const std::string& path, std::int64_t startMs,
                    std::int64_t endMs)
    {
        CMediaPart* placed = nullptr;
        TitleAttributes title;
        title.placement = TitlePlacement::OnClip;
        title.durationMs = static_cast<std::int32_t>(endMs - startMs);
        title.secondText = u"Over";
        title.kind = 1;
        title.backgroundColour = RGB(0, 0, 255);
        title.textColour = RGB(255, 255, 255);
        title.transparentText = 1;
        timeline.Track(track)->AddItem(path, path, kind, Rect(startMs, endMs), &placed,
                                       track == TrackType::TitleOverlay ? TitlePlacement::OnClip : 0, &title);
        return placed;
    }
    CMediaPart* Video(std::int64_t s, std::int64_t e, const std::string& path = "/m/clip.mp4")
    {
        return Add(TrackType::Video, MediaKind::Video, path, s, e);
    }
    CMediaPart* Picture(std::int64_t s, std::int64_t e, const std::string& path = "/m/still.jpg")
    {
        return Add(TrackType::Video, MediaKind::Picture, path, s, e);
    }
    CMediaPart* Music(std::int64_t s, std::int64_t e, const std::string& path = "/m/song.mp3",
                      std::int32_t track = TrackType::Music)
    {
        return Add(track, MediaKind::Audio, path, s, e);
    }
    CMediaPart* Pip(std::int32_t kind, std::int64_t s, std::int64_t e, const std::string& path)
    {
        return Add(TrackType::VideoPip, kind, path, s, e);
    }
    CMediaPart* OverlayTitle(std::int64_t s, std::int64_t e) { return Add(TrackType::TitleOverlay, MediaKind::Title, "", s, e); }
    // A transition always lasts 1000 ms from s and is linked to the clips before and after it.
    CMediaPart* Transition(std::int64_t s, int index, CMediaPart* before, CMediaPart* after)
    {
        CMediaPart* placed = Add(TrackType::Transition, MediaKind::Transition, "", s, s + 1000);
        auto* pass = dynamic_cast<CVideoPassMediaPart*>(placed);
        pass->SetTransition(index, "");
        pass->SetClipBefore(before);
        pass->SetClipAfter(after);
        return placed;
    }

    CTimeLineZone timeline;
};

// A preview window of 640 x 560 on fake players, stepped, and the pictures
// its video area shows.
class PlayDialogFixture : public ::testing::Test {
protected:
    // The dialog is built on the fixture's area and the fake factory, so players exist in players
    // only after the dialog has asked for them.
    void SetUp() override
    {
        dialog = std::make_unique<CPlayDialog>(area, players.Factory());
        dialog->SetStepped(true);
        dialog->LayOut(640, 560);
    }
    // Throws if the dialog has not yet created Video1.
    FakePlayer& V1() { return players[PlayerName::Video1]; }
    QImage VideoArea() const
    {
        const RECT r = dialog->VideoRect();
        // Crops the window snapshot to the video rectangle, so comparisons ignore the controls
        // around it.
        return dialog->PlayingWindow().Snapshot().copy(r.left, r.top, r.Width(), r.Height());
    }
    // A picture file drawn as the window draws it into the video area.
    QImage Expected(const std::string& path) const
    {
        const RECT r = dialog->VideoRect();
        // Draws onto a black image the size of the snapshot, so the crop matches VideoArea pixel
        // for pixel where the picture does not cover the area.
        QImage image(dialog->PlayingWindow().Snapshot().size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(image);
            dc.DrawPictureFile(path, r);
        }
        return image.copy(r.left, r.top, r.Width(), r.Height());
    }

    // Members are destroyed in reverse order, so the dialog goes before the players and area it
    // was built from.
    CActiveArea area;
    FakePlayers players;
    std::unique_ptr<CPlayDialog> dialog;
};

}  // namespace previewtest
