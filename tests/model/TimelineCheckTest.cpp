// The timeline's self-check finds each kind of fault it is there for, and
// the settling of transitions after an edit leaves none.
#include "model/TimelineCheck.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/support/TimelineWhole.h"

#include <gtest/gtest.h>

#include <functional>

using namespace projecttest;

namespace {

// a [0,80) and b [80,160), videos with their sound, "Fade" at their junction,
// and a picture c [160,320).
class TimelineCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = t.Video(TrackType::Video, 0, "a", 10000);
        b = t.Video(TrackType::Video, 80, "b", 10000);
        c = t.Picture(TrackType::Video, 160, "c");
        fade = static_cast<CVideoPassMediaPart*>(t.timeline.AddLinkedTransition(80, 1, "Fade"));
        ASSERT_NE(fade, nullptr);
        ASSERT_TRUE(Whole(t.timeline));
    }
    void MoveTo(CMediaPart* part, int left)
    {
        const RECT r = part->Rect();
        part->SetRect({left, r.top, left + r.Width(), r.bottom}, 0, part->ZoomScale());
    }

    LaidOutTimeline t;
    CMediaPart* a = nullptr;
    CMediaPart* b = nullptr;
    CMediaPart* c = nullptr;
    CVideoPassMediaPart* fade = nullptr;
};

TEST_F(TimelineCheck, FindsEachFault)
{
    struct Case {
        const char* fault;
        const char* says;
        std::function<void()> breakIt;
    } cases[] = {
        {"overlap", "overlaps", [&] { MoveTo(c, 150); }},
        {"order", "after it in the list", [&] { MoveTo(c, 10); }},
        {"halves apart", "differ in extent", [&] { a->LinkedPart()->SetWidth(70, false); }},
        {"transition off its junction", "not on the junction", [&] { MoveTo(fade, 90); }},
        {"one-sided link", "does not link back", [&] { b->SetTransitionIn(nullptr); }},
        {"transition without clips", "does not link two clips", [&] { fade->SetClipAfter(nullptr); }},
        {"wrong row", "not on its track's row", [&] { c->SetTopBottom(0, 10); }},
        {"wrong zoom", "at zoom 2", [&] { c->Rescale(2); }},
        {"wrong track", "does not take",
         [&] {
             CTimeLineZonePart& music = t.Track(TrackType::Music);
             music.AddItem({}, {}, MediaKind::Title, {0, music.TrackRect().top, 20, music.TrackRect().bottom}, nullptr,
                           TitlePlacement::OnClip);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        // Each case breaks a fresh set-up.
        t.history.ClearTimelineAndHistory();
        SetUp();
        k.breakIt();
        const std::string problems = TimelineProblemText(t.timeline);
        EXPECT_NE(problems.find(k.says), std::string::npos) << problems;
    }
}

TEST_F(TimelineCheck, AUndoPoolHoldingAPartOnATrackIsAFault)
{
    struct Claiming : ITimelineHistory {
        void TakeSnapshot() override {}
        void AddToPool(std::unique_ptr<CMediaPart> part) override { pool.Add(std::move(part)); }
        std::unique_ptr<CMediaPart> TakeFromPool(const CMediaPart* part) override { return pool.Take(part); }
        bool PoolHolds(const CMediaPart* part) const override { return part == claimed; }
        CMediaPartPool pool;
        const CMediaPart* claimed = nullptr;
    } claiming;
    claiming.claimed = c;
    t.timeline.SetHistory(&claiming);
    EXPECT_NE(TimelineProblemText(t.timeline).find("also in the undo pool"), std::string::npos);
    t.timeline.SetHistory(&t.history);
}

TEST_F(TimelineCheck, SettlingMovesTransitionsWithTheirClipsOrTakesThemAway)
{
    // Both clips moved on together: the transition follows.
    a->MoveBy(40, true);
    b->MoveBy(40, true);
    c->MoveBy(40, true);
    t.timeline.SettleTransitions();
    EXPECT_EQ(fade->Rect().left, 120);
    EXPECT_TRUE(Whole(t.timeline));

    // The clips no longer meet: it goes, and neither clip points at it.
    b->MoveBy(10, true);
    c->MoveBy(10, true);
    t.timeline.SettleTransitions();
    EXPECT_EQ(t.Track(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(a->TransitionOut(), nullptr);
    EXPECT_EQ(b->TransitionIn(), nullptr);
    EXPECT_TRUE(t.history.InPool(fade));
    EXPECT_TRUE(Whole(t.timeline));
}

}  // namespace

// Faults the randomized editing test found, each as the smallest sequence
// that shows it.
namespace {

class RandomEditFinds : public ::testing::Test {
protected:
    LaidOutTimeline t;
    std::vector<std::pair<int, int>> Extents(std::int32_t type)
    {
        std::vector<std::pair<int, int>> out;
        for (CMediaPart* p : t.Track(type).Parts())
            out.emplace_back(p->Rect().left, p->Rect().right);
        return out;
    }
};

}  // namespace

// A long audio dropped before a short one: the item it pushes jumps past the
// short one, which began inside the new audio and must move as well.
TEST_F(RandomEditFinds, AnAudioDropPushesClearAnItemThatBeganInsideIt)
{
    t.Audio(100, "long", 12500);  // [100,200)
    t.Audio(300, "short", 1000);  // [300,308)
    t.Audio(150, "new", 106250);  // [150,1000)
    EXPECT_EQ(Extents(TrackType::Music),
              (std::vector<std::pair<int, int>>{{150, 1000}, {1000, 1100}, {1100, 1108}}));
    EXPECT_TRUE(Whole(t.timeline));
}
