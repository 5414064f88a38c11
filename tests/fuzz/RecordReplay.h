#pragma once
// What the fuzzers of the project file's own records (the 640-byte title
// record, the collection record, the extension record) do with one input; the
// regression test replays the kept inputs through the same steps. A record the
// reader accepts must write and read back as the same record.
#include "model/ProjectFileCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The title record is always 640 bytes: a shorter input is padded with zeros,
// a longer one cut. Whatever it holds reads as settings that write 640 bytes
// which read as the same settings.
inline bool ReplayTitleRecord(std::span<const std::uint8_t> input)
{
    std::array<std::uint8_t, ProjectFile::kTitleRecordSize> record{};
    std::copy_n(input.begin(), std::min(input.size(), record.size()), record.begin());
    const auto once = ProjectFile::EncodeTitleRecord(ProjectFile::DecodeTitleRecord(record));
    if (once.size() != record.size())
        return false;
    const auto twice = ProjectFile::EncodeTitleRecord(
        ProjectFile::DecodeTitleRecord(std::span<const std::uint8_t, ProjectFile::kTitleRecordSize>(once.data(), once.size())));
    return once == twice;
}

inline bool ReplayCollectionRecord(std::span<const std::uint8_t> input)
{
    const auto collection = ProjectFile::DecodeCollection(input);
    if (!collection)
        return true;
    const auto again = ProjectFile::DecodeCollection(ProjectFile::EncodeCollection(*collection));
    return again && *again == *collection;
}

// The blocks the extension record's indexes refer to: a timeline with items
// on every track, a few more on the Video track.
inline const std::array<ProjectFile::Block, ProjectFile::kBlockCount>& ExtensionReplayBlocks()
{
    static const auto blocks = [] {
        std::array<ProjectFile::Block, ProjectFile::kBlockCount> made;
        for (std::size_t b = 0; b < made.size(); ++b) {
            const int count = b == 0 ? 5 : 2;
            for (int i = 0; i < count; ++i) {
                ProjectFile::ItemRecord item;
                item.kind = 2;
                item.rect = RECT{i * 100, 0, i * 100 + 100, 20};
                item.mediaPath = "/m.mp4";
                made[b].push_back(item);
            }
        }
        return made;
    }();
    return blocks;
}

inline bool ReplayExtensionRecord(std::span<const std::uint8_t> input)
{
    const auto& blocks = ExtensionReplayBlocks();
    const auto extension = ProjectFile::DecodeExtension(input, blocks);
    if (!extension)
        return true;
    const auto again = ProjectFile::DecodeExtension(ProjectFile::EncodeExtension(*extension), blocks);
    return again && *again == *extension;
}
