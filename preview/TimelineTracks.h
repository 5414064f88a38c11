#pragma once
// The five played tracks of the timeline engine.
#include "preview/TimelineEngine.h"

// Video track ("video1", the picture player, the title clip player).
class CVideoTrackPlay : public CTimelineEngine::Track {
public:
    using Track::Track;
    bool Tick(std::int64_t pos, std::int64_t& proposal) override;
    void Seek(std::int64_t target, bool playing) override;
    void Stop() override;
    void Rewind() override;
    void Resume() override;
    // Draws the item at the cursor once more, at `target`, once every track
    // has handed it what it draws over its picture: the video's frame asked
    // for again, the picture or the title drawn.
    void RepeatSeek(std::int64_t target);

private:
    // Starts the item at timeline time `pos` (positioned inside it when `pos`
    // lies past its start); `run` false leaves it paused on that frame.
    std::int64_t StartItem(CMediaPart& item, std::int64_t pos, bool run);
    void OpenTitleClip(CMediaPart& item);
    bool m_started = false;
};

// Video(Picture-in-picture) track ("video3", or an inset picture).
class CPipTrackPlay : public CTimelineEngine::Track {
public:
    using Track::Track;
    bool Tick(std::int64_t pos, std::int64_t& proposal) override;
    void Seek(std::int64_t target, bool playing) override;
    void Stop() override;
    void Rewind() override;
    // Asks the inset video at the cursor once more for its frame at `target`,
    // over the stage drawn afresh.
    void RepeatSeek(std::int64_t target);

private:
    std::int64_t StartItem(CMediaPart& item, std::int64_t pos, bool run);
    void ClearInset();
    bool m_started = false;
};

// Title Overlay track; its cursor starts before the first item (-1).
class CTitleTrackPlay : public CTimelineEngine::Track {
public:
    CTitleTrackPlay(CTimelineEngine& engine, CTimelineEngine::Items items) : Track(engine, std::move(items))
    {
        m_cursor = -1;
    }
    bool Tick(std::int64_t pos, std::int64_t& proposal) override;
    void Seek(std::int64_t target, bool playing) override;
    void Stop() override;
    void Rewind() override;
    void Resume() override;

private:
    void OpenOverlayTitle(CMediaPart& item);
};

// Music/Audio and the hidden music track. The file's position 0 lies at the
// anchor on the timeline: the item's start, or the time the first item's
// file was started again.
class CMusicTrackPlay : public CTimelineEngine::Track {
public:
    CMusicTrackPlay(CTimelineEngine& engine, CTimelineEngine::Items items, IMediaPlayer& player)
        : Track(engine, std::move(items)), m_player(player)
    {
    }
    bool Tick(std::int64_t pos, std::int64_t& proposal) override;
    void Seek(std::int64_t target, bool playing) override;
    void Stop() override;
    void Rewind() override;

private:
    IMediaPlayer& m_player;
    std::int64_t m_anchor = 0;
    bool m_firstItemStarted = false;
};
