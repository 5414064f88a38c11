#pragma once
// Timeline play without a window: which item each track plays, when it
// starts, and how a seek repositions every track. One object per played track
// (Video, Video(Picture-in-picture), Title Overlay, Music/Audio and the hidden
// music track), each with its own tick, seek and stop; the timeline's tick and
// seek are one loop over them. Each track proposes a position; the play
// position becomes the largest. Tracks played by a media player propose the
// player's real position, so video and sound pace the clock; tracks that show
// pictures or titles add one tick. Every item starts at its own time.
//
// The engine drives players it is handed (the window owns them) and draws
// through the stage it plays on; a test hands in fakes and calls Tick itself.
#include "preview/LastFramePicture.h"
#include "preview/MediaPlayer.h"
#include "render/PlayerHost.h"
#include "render/SubtitleEffectPlay.h"
#include "render/VideoEffectImagePlay.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMediaPart;
class QObject;
class CTimeLineZone;
class IPreviewTimelineHost;
struct TitleAttributes;

namespace TimelineState {
constexpr int Playing = 1;
constexpr int Paused = 2;
constexpr int Stopped = 3;
}  // namespace TimelineState

constexpr int kTimelineTickMs = 80;

// The players timeline play uses; the window owns them.
struct TimelinePlayers {
    IMediaPlayer& video1;
    IMediaPlayer& video3;
    IMediaPlayer& music1;
    IMediaPlayer& music3;
    CVideoEffectImagePlay& picture;
    CSubtitleEffectPlay& titleClip;
    CSubtitleEffectPlay& overlayTitle;
};

// What the engine asks of the window it plays in.
class ITimelineStage {
public:
    virtual ~ITimelineStage() = default;
    virtual RECT WindowRect() const = 0;
    virtual RECT VideoRect() const = 0;
    virtual RECT PipRect() const = 0;
    // The host the picture and title players post to and draw into.
    virtual CPlayerHost* PlayerHostForTitles() = 0;
    // The still picture or the inset picture changed.
    virtual void RepaintStage() = 0;
    // The picture drawn when no video covers the view (the window's, which
    // item preview shares).
    virtual std::string& StagedStillPath() = 0;
};

// The title players' arguments for a title's settings.
TitleOpenArgs MakeTitleArgs(CPlayerHost* host, const TitleAttributes& title, const RECT& window, const RECT& videoRect,
                            std::vector<int> effects, std::int64_t clipStart, int placement);

class CTimelineEngine {
public:
    using Items = std::vector<CMediaPart*>;
    class Track;

    CTimelineEngine(TimelinePlayers players, ITimelineStage& stage);
    ~CTimelineEngine();
    CTimelineEngine(const CTimelineEngine&) = delete;
    CTimelineEngine& operator=(const CTimelineEngine&) = delete;

    void SetTimelineHost(IPreviewTimelineHost* host) { m_host = host; }

    // Takes the copy that plays (stopping what played from the one before).
    void Load(std::unique_ptr<CTimeLineZone> timeline);
    bool Loaded() const { return m_timeline != nullptr; }
    // How long the loaded timeline plays (CTimeLineZone::PlayLengthMs).
    std::int64_t ComputeLength() const;

    // Play from the play position (Stopped or Paused to Playing): one tick at
    // once. False when that tick found the timeline done.
    bool Start();
    void Pause();
    // Stops every player, the picture and title players and the clock, and
    // leaves the engine Stopped at position 0: the one way out of timeline
    // play, whatever comes next. The Stop command also moves the timeline
    // window's play cursor to 0; leaving the timeline for another preview
    // (or for a fresh copy) keeps the user's place there.
    enum class Cursor { ToStart, Stays };
    void Stop(Cursor cursor = Cursor::ToStart);
    // One tick of the clock; stops the timeline when every track is done.
    void Tick();
    // Moves every track to `targetMs` (clamped to the timeline). Playing, the
    // tracks go on from there; stopped or paused, the engine is left paused
    // at the target with each track's item opened and positioned, so the
    // picture there shows and Start plays on from it.
    void Seek(std::int64_t targetMs);

    int State() const { return m_state; }
    std::int64_t PlayPosition() const { return m_playPosition; }
    std::int64_t Length() const { return m_length; }
    // 0 Video, 1 picture-in-picture, 2 Music/Audio, 3 second music, 4 Title Overlay.
    int TrackCursor(int track) const;
    const std::string& PipPicturePath() const { return m_pipPicturePath; }
    const std::vector<PassOnTimeline>& Passes() const { return m_passes; }
    // The frame period of the video under the play position (ms, exact
    // rational rounded down), else one of 25 fps.
    std::int64_t FramePeriodAt(std::int64_t ms) const;

    // For the tracks.
    TimelinePlayers& Players() { return m_players; }
    ITimelineStage& Stage() { return m_stage; }
    IPreviewTimelineHost* Host() const { return m_host; }
    const Items& VideoItems() const { return m_videoItems; }
    std::string& MutableStillPath() { return m_stage.StagedStillPath(); }
    const std::string& StillPath() const { return m_stage.StagedStillPath(); }
    std::string& MutablePipPicturePath() { return m_pipPicturePath; }
    RECT PipRectInVideo() const;
    // Exclusion of the inset video's area from what the Video track draws.
    void SetExclusionRects();
    void ClearPipPicture();
    // The new Video-track player takes over the inset picture shown.
    void HandOverPipPicture();
    // The overlay title becomes what the Video track's players draw over.
    void AttachOverlayTitle();

    // The maker of the last-frame pictures a seek asks for (a test hands in
    // one it holds back). Pictures asked of the one before are dropped.
    void SetLastFramePictureMaker(CLastFramePictureMaker::MakeFunction make);
    // Waits for the last-frame pictures asked for so far and shows them as
    // their arrival does (tests; the window learns of them by a posted call).
    void FinishPendingPictures();

private:
    // A seek into a transition after a video has not played the video's end:
    // its last-frame picture, A of the transition, is asked for. It is made
    // off this thread; until it is there A is the picture the file held.
    void RequestPictureA(std::int64_t target);
    // Takes the pictures made; redraws the transition the cursor stands in
    // when its A is one of them.
    void CollectMadePictures();

    TimelinePlayers m_players;
    ITimelineStage& m_stage;
    IPreviewTimelineHost* m_host = nullptr;
    std::unique_ptr<CTimeLineZone> m_timeline;
    Items m_videoItems;
    std::vector<PassOnTimeline> m_passes;
    Items m_transitionItems;
    // The last-frame pictures made for seeks, by file, and those asked for
    // and not yet made (the newest request for a file wins).
    struct MadePicture {
        std::int64_t lengthMs = 0;
        std::vector<int> effects;
        std::filesystem::file_time_type written;
        std::uint64_t serial = 0;
    };
    std::map<std::string, MadePicture> m_madePictures;
    std::map<std::string, MadePicture> m_pendingPictures;
    // Receives the maker's posted calls on this thread; outlives the maker.
    std::unique_ptr<QObject> m_pictureContext;
    std::unique_ptr<CLastFramePictureMaker> m_pictureMaker;
    std::vector<std::unique_ptr<Track>> m_tracks;  // in the order of TrackCursor
    int m_state = TimelineState::Stopped;
    bool m_cued = false;  // paused by a seek while stopped: Start resumes every player
    std::int64_t m_playPosition = 0;
    std::int64_t m_length = 0;
    std::string m_pipPicturePath;
};

// One played track.
class CTimelineEngine::Track {
public:
    Track(CTimelineEngine& engine, Items items) : m_engine(engine), m_items(std::move(items)) {}
    virtual ~Track() = default;
    // False when the track is done; else its proposal (0 unless set).
    virtual bool Tick(std::int64_t pos, std::int64_t& proposal) = 0;
    // Repositions the track at `target`; `playing` says whether the timeline
    // plays on from there (else what the track shows is left paused).
    virtual void Seek(std::int64_t target, bool playing) = 0;
    virtual void Stop() = 0;
    // Back to before the first item.
    virtual void Rewind() = 0;
    // Resumes what a seek left paused.
    virtual void Resume() {}
    virtual int Cursor() const { return m_cursor; }
    const Items& ItemList() const { return m_items; }

protected:
    CMediaPart* Current() const;
    // The first item covering t, or -1.
    int ItemCovering(std::int64_t t) const;  // at a junction the one beginning there
    // The first item ending at or after t (the one at or after a gap), or the size.
    int ItemFrom(std::int64_t t) const;

    CTimelineEngine& m_engine;
    Items m_items;
    int m_cursor = 0;
};
