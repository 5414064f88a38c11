#include "model/TrackLayout.h"
#include "model/TrackTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Each position column names every slot once: a row edited into a taken slot
// would leave a track out of the screen, the file or the history.
TEST(TrackTable, PositionsArePermutations)
{
    std::set<int> screen, snapshot, types;
    for (const TrackRow& row : Tracks::kTable) {
        screen.insert(row.screenPosition);
        types.insert(row.type);
        if (row.snapshotPosition >= 0)
            snapshot.insert(row.snapshotPosition);
    }
    EXPECT_EQ(screen.size(), Tracks::kCount);
    EXPECT_EQ(*screen.rbegin(), static_cast<int>(Tracks::kCount) - 1);
    EXPECT_EQ(types.size(), Tracks::kCount);
    EXPECT_EQ(snapshot.size(), Tracks::kSnapshotCount);
    EXPECT_EQ(*snapshot.rbegin(), static_cast<int>(Tracks::kSnapshotCount) - 1);
}

// The layout places the tracks top to bottom in the table's screen order,
// and only the hidden tracks (no label, no snapshot) have no height.
TEST(TrackTable, ScreenOrderIsTheLayoutsOrder)
{
    const auto rects = TrackRectsForClient(800, 300);
    ASSERT_EQ(rects.size(), Tracks::kCount);
    const auto order = Tracks::ScreenOrder();
    int lastTop = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& [type, rect] = rects[i];
        EXPECT_EQ(type, order[i]) << i;
        EXPECT_GE(rect.top, lastTop) << type;
        lastTop = rect.top;
        const TrackRow* row = Tracks::RowOf(type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(rect.bottom > rect.top, !row->label.empty()) << type;
        EXPECT_EQ(row->snapshotPosition >= 0, !row->label.empty()) << type;
    }
}

TEST(TrackTable, LookUps)
{
    EXPECT_EQ(Tracks::Label(TrackType::VideoPip), "Video(Picture-in-picture)");
    EXPECT_EQ(Tracks::Label(TrackType::Hidden), "");
    EXPECT_EQ(Tracks::Label(0), "");
    EXPECT_EQ(Tracks::RowOf(10), nullptr);
    EXPECT_EQ(Tracks::PlayedAs(PreviewPlay::SecondMusic), TrackType::HiddenMusic);
    EXPECT_EQ(Tracks::PlayedAs(PreviewPlay::Transitions), TrackType::Transition);
    const auto snapshot = Tracks::SnapshotOrder();
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(),
                           std::array<std::int32_t, 7>{TrackType::Video, TrackType::VideoPip, TrackType::Transition,
                                                       TrackType::Audio1, TrackType::Audio2, TrackType::Music,
                                                       TrackType::TitleOverlay}
                               .begin()));
}

}  // namespace
