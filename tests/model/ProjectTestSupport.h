#pragma once
// A timeline with its undo history laid out as the editing surface lays it
// out at a client height of 495, a prompt that records messages, and a
// timeline holding every kind of item (shared by the project file tests and
// the --info tests).
#include "model/MediaKind.h"
#include "model/MessagePrompt.h"
#include "model/MgrUndoRedo.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "model/VideoPassMediaPart.h"

#include <string>
#include <utility>
#include <vector>

namespace projecttest {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 495;

class RecordingPrompt : public IMessagePrompt {
public:
    void ShowMessage(const std::u16string& caption, const std::u16string& text) override
    {
        messages.emplace_back(caption, text);
    }
    std::vector<std::pair<std::u16string, std::u16string>> messages;
};

struct LaidOutTimeline {
    LaidOutTimeline() { LayOutTracks(timeline, kClientWidth, kClientHeight), history.ClearTimelineAndHistory(); }

    CTimeLineZonePart& Track(std::int32_t type) { return *timeline.Track(type); }
    // A point on a track's row at timeline x.
    POINT On(std::int32_t type, std::int32_t x) { return {x, Track(type).TrackRect().top + 2}; }

    CMediaPart* Picture(std::int32_t type, std::int32_t x, const std::string& name, std::int64_t ms = 20000)
    {
        return timeline.PlaceMedia("/media/" + name + ".jpg", "/thumbs/" + name + ".jpg", MediaKind::Picture,
                                   On(type, x), ms, "", false);
    }
    CMediaPart* Video(std::int32_t type, std::int32_t x, const std::string& name, std::int64_t ms)
    {
        return timeline.PlaceMedia("/media/" + name + ".mp4", "/thumbs/" + name + ".jpg", MediaKind::Video,
                                   On(type, x), ms, "/tempmedia/" + name + ".wav", false);
    }
    CMediaPart* Audio(std::int32_t x, const std::string& name, std::int64_t ms)
    {
        return timeline.PlaceMedia("/media/" + name + ".mp3", "", MediaKind::Audio, On(TrackType::Music, x), ms, "",
                                   false);
    }
    CMediaPart* Title(std::int32_t placement, std::int64_t position, std::int64_t ms, const std::u16string& first,
                      const std::u16string& second)
    {
        TitleAttributes a;
        a.placement = placement;
        a.kind = placement % 2;
        a.animation = 3 + placement;
        a.firstText = first;
        a.secondText = second;
        a.font.lfHeight = -20;
        a.font.lfWeight = FW_BOLD;
        a.font.SetFaceName(u"Asia");
        a.backgroundColour = static_cast<std::int32_t>(RGB(10, 20, 30));
        a.durationMs = static_cast<std::int32_t>(ms);
        return timeline.AddTitle(placement, a, position);
    }
    // As the editing surface drops a transition on the junction near x.
    CMediaPart* Transition(std::int32_t x, std::int32_t index, const std::string& name)
    {
        const auto junction = Track(TrackType::Video).JunctionNear(x);
        const std::int32_t at = junction ? *junction : x;
        RECT rect{};
        auto* pass = static_cast<CVideoPassMediaPart*>(timeline.AddTransition(at, &rect));
        pass->SetTransition(0, name);
        CMediaPart* before = Track(TrackType::Video).ItemAt(at - 2);
        CMediaPart* after = Track(TrackType::Video).ItemAt(rect.right);
        if (junction && before && after) {
            pass->SetTransition(index, name);
            pass->SetClipBefore(before);
            pass->SetClipAfter(after);
            before->SetNextClip(after);
            before->SetTransitionOut(pass);
            after->SetPrevClip(before);
            after->SetTransitionIn(pass);
        }
        return pass;
    }

    CTimeLineZone timeline;
    CMgrUndoRedo history{timeline};  // destroyed before the timeline
};

// Every kind of item: pictures, a video with its sound on each video track,
// audio, titles at all five placements, transitions between clips (and one
// that found no clips), effect lists.
inline void FillWithEveryKind(LaidOutTimeline& t)
{
    CMediaPart* picture = t.Picture(TrackType::Video, 0, "sunrise");            // [0,160)
    CMediaPart* videoA = t.Video(TrackType::Video, 160, "harbour", 10000);      // [160,240) + Audio1
    t.Video(TrackType::Video, 240, "market", 5000);                             // [240,280) + Audio1
    t.Title(TitlePlacement::MovieStart, 0, 3000, u"Opening", u"A film][by us][");
    t.Title(TitlePlacement::MovieEnd, 0, 2000, u"The end", u"Credits][Cast][Crew][");
    t.Title(TitlePlacement::BeforeClip, 200, 1000, u"Before", u"harbour");
    t.Title(TitlePlacement::AfterClip, 200, 1000, u"After", u"harbour done");
    CMediaPart* overlay = t.Title(TitlePlacement::OnClip, 30, 4000, u"Über \u2603", u"snow][");
    t.Video(TrackType::VideoPip, 40, "inset", 6000);                            // PIP + Audio2
    CMediaPart* insetPicture = t.Picture(TrackType::VideoPip, 100, "badge", 4000);
    t.Audio(10, "music", 7000);
    t.Transition(184, 5, "Dissolve");
    t.Transition(272, 12, "Wipe Left");
    t.Transition(700, 0, "Lonely");

    picture->AddEffect("Grayscale", 7);
    videoA->AddEffect("Blur", 2);
    videoA->AddEffect("Old Film", 11);
    overlay->AddEffect("Mirror", 4);
    insetPicture->AddEffect("Sepia", 9);
}

}  // namespace projecttest
