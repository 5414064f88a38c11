#pragma once
// The nine tracks of the timeline in one table: every part of the program
// that walks tracks (the timeline, the project file, the undo history, the
// editing surface, timeline play, production) reads its order and its rules
// here. Rows are in storage order: the order in which the timeline holds,
// draws and searches the tracks and writes them to the project file.
#include "model/MediaKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Which part of timeline play plays a track's items.
enum class PreviewPlay {
    None,
    Video,        // the main video with its pictures and titles
    Inset,        // the picture-in-picture window
    Music,        // the first music player
    SecondMusic,  // the second music player
    Title,        // the title drawn over the video
    Transitions,  // the passes between the main video's clips
};

struct TrackRow {
    std::int32_t type;
    std::string_view label;  // empty for the two hidden tracks
    int screenPosition;      // top to bottom; the hidden tracks have zero height
    int snapshotPosition;    // in an undo snapshot; -1 when the history leaves it out
    bool rescaled;           // its items follow the zoom scale
    bool lined;              // the surface draws a line under it
    PreviewPlay preview;
    bool produced;           // production loads its items
    bool countsInLength;     // the timeline plays on to the end of its last item
};

namespace Tracks {

inline constexpr std::size_t kCount = 9;
inline constexpr std::size_t kSnapshotCount = 7;

inline constexpr std::array<TrackRow, kCount> kTable = {{
    {TrackType::Video, "Video", 0, 0, true, true, PreviewPlay::Video, true, true},
    {TrackType::VideoPip, "Video(Picture-in-picture)", 2, 1, true, true, PreviewPlay::Inset, true, true},
    {TrackType::Audio1, "Audio1", 4, 3, true, true, PreviewPlay::None, true, false},
    {TrackType::Audio2, "Audio2", 5, 4, true, true, PreviewPlay::None, true, false},
    {TrackType::Music, "Music/Audio", 6, 5, true, true, PreviewPlay::Music, true, true},
    {TrackType::HiddenMusic, "", 7, -1, false, true, PreviewPlay::SecondMusic, true, false},
    {TrackType::Transition, "Transition", 1, 2, true, true, PreviewPlay::Transitions, true, false},
    {TrackType::Hidden, "", 3, -1, false, true, PreviewPlay::None, false, false},
    {TrackType::TitleOverlay, "Title Overlay", 8, 6, true, false, PreviewPlay::Title, true, true},
}};

// The row of a track type; null for a type no track has.
constexpr const TrackRow* RowOf(std::int32_t type)
{
    for (const TrackRow& row : kTable)
        if (row.type == type)
            return &row;
    return nullptr;
}

// -1 for a type no track has.
constexpr int StoragePositionOf(std::int32_t type)
{
    for (std::size_t i = 0; i < kCount; ++i)
        if (kTable[i].type == type)
            return static_cast<int>(i);
    return -1;
}

constexpr std::string_view Label(std::int32_t type)
{
    for (const TrackRow& row : kTable)
        if (row.type == type)
            return row.label;
    return {};
}

constexpr std::array<std::int32_t, kCount> StorageOrder()
{
    std::array<std::int32_t, kCount> order{};
    for (std::size_t i = 0; i < kCount; ++i)
        order[i] = kTable[i].type;
    return order;
}

constexpr std::array<std::int32_t, kCount> ScreenOrder()
{
    std::array<std::int32_t, kCount> order{};
    for (const TrackRow& row : kTable)
        order[static_cast<std::size_t>(row.screenPosition)] = row.type;
    return order;
}

constexpr std::array<std::int32_t, kSnapshotCount> SnapshotOrder()
{
    std::array<std::int32_t, kSnapshotCount> order{};
    for (const TrackRow& row : kTable)
        if (row.snapshotPosition >= 0)
            order[static_cast<std::size_t>(row.snapshotPosition)] = row.type;
    return order;
}

// The track played as `play`; 0 when none is.
constexpr std::int32_t PlayedAs(PreviewPlay play)
{
    for (const TrackRow& row : kTable)
        if (row.preview == play)
            return row.type;
    return 0;
}

}  // namespace Tracks
