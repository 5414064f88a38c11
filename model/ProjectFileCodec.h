#pragma once
// The bytes of a project file (".oxvan") and the plain records they hold; no
// timeline involved. All integers are 32-bit little-endian two's complement;
// 8-bit strings are stored without terminator after their byte length.
//
//   0  5        "oxvan"
//   5  4        payload length = file size - 9
//   9  4 + L0   block 0: its length L0, then L0 bytes
//   ...         blocks 1 to 8 the same way: the tracks in storage order
//   ...         (optional) the extension record, still inside the payload
//
// A track block is empty (length 0) or an item count N >= 1 followed by N item
// records: kind, zoom scale, left, top, right, bottom, then for a title (kind
// 6) the length 640 and the 640-byte title record, for any other kind the
// media path and the thumbnail path, each after its byte length.
//
// Title record (640 bytes): placement, kind, animation; first and second text
// as UTF-16LE in 256-byte fields, zero-terminated (127 characters at most);
// the 92-byte LOGFONTW; text colour, text background colour, transparent-text
// flag, background colour, alignment; duration in ms.
//
// Extension record: transitions and effect lists, which the nine blocks do
// not carry. A reader that knows only the nine blocks stops before it:
//   4  tag "OXVX"
//   4  version, 1
//   4  byte length of the rest of the record
//   4  transition count T, then T times (Transition track order):
//        catalogue index, name, zoom scale, left edge at that zoom scale,
//        index on the Video track of the clip before and of the clip after
//        the transition (-1 when the transition has none)
//   4  count M of items with effects, then M times:
//        track type, index of the item on that track, effect count K,
//        then K times: effect catalogue index, effect name
// Names are stored like paths (byte length, then the bytes). Indexes refer
// to the records of the blocks of the same file (a track type to the block
// of its storage position).
//
// The media collection follows the extension record, as a record of its own,
// when the collection is not empty (a reader that knows only the extension
// record reads that record by its length and leaves what follows alone):
//   4  tag "OXVC"
//   4  version, 1
//   4  byte length of the rest of the record
//   4  item count C, then C times: kind (1, 2 or 3), media path, thumbnail
//        path, sound path, name (each after its byte length, at most 4096
//        bytes), length in ms as 64 bits (low half, then high half)
#include "model/CollectionItem.h"
#include "model/TitleAttributes.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ProjectFile {

constexpr std::size_t kHeaderSize = 9;
constexpr std::size_t kBlockCount = 9;
constexpr std::int32_t kTitleRecordSize = 640;
constexpr std::size_t kTitleTextBytes = 256;
constexpr std::size_t kMaxTitleChars = 127;
// Paths and names are read into 260-byte buffers with their terminator.
constexpr std::int32_t kMaxPathBytes = 259;
// Item edges and the whole loaded timeline stay within this, so that the
// 32-bit pixel arithmetic of placing and editing (an edge times a zoom factor
// of 8, sums of widths) cannot overflow; it is more than a thousand hours at
// zoom scale 8.
constexpr std::int32_t kMaxTimelinePixel = 1 << 28;
// Window y coordinates of a track; any real window is far smaller.
constexpr std::int32_t kMaxWindowCoordinate = 1 << 20;
constexpr std::int32_t kExtensionVersion = 1;
constexpr std::int32_t kCollectionVersion = 1;
// Collection paths are the user's own files, not bound to the 260-byte
// buffers of the track blocks.
constexpr std::int32_t kMaxCollectionPathBytes = 4096;

struct ItemRecord {
    std::int32_t kind = 0;
    std::int32_t zoomScale = 1;
    RECT rect{};
    std::string mediaPath;  // not for titles
    std::string thumbPath;  // not for titles
    // Kind 6 with a 640-byte title record. A title whose record has another
    // length has none and is skipped when placing.
    std::optional<TitleAttributes> title;
};

using Block = std::vector<ItemRecord>;

struct TransitionRecord {
    std::int32_t catalogueIndex = 0;
    std::string name;
    std::int32_t zoomScale = 1;
    std::int32_t left = 0;
    std::int32_t clipBefore = -1;  // index on the Video track
    std::int32_t clipAfter = -1;
    friend bool operator==(const TransitionRecord&, const TransitionRecord&) = default;
};

struct EffectRecord {
    std::int32_t effectIndex = 0;
    std::string name;
    friend bool operator==(const EffectRecord&, const EffectRecord&) = default;
};

struct ItemEffectsRecord {
    std::int32_t trackType = 0;
    std::int32_t itemIndex = 0;
    std::vector<EffectRecord> effects;
    friend bool operator==(const ItemEffectsRecord&, const ItemEffectsRecord&) = default;
};

struct Extension {
    std::vector<TransitionRecord> transitions;
    std::vector<ItemEffectsRecord> itemEffects;
    // The media collection, in list order (its own record after this one).
    std::vector<CollectionItem> collection{};
    friend bool operator==(const Extension&, const Extension&) = default;
};

struct Project {
    std::array<Block, kBlockCount> blocks;
    std::optional<Extension> extension;
};

// Storage position of a track type's block, or -1.
int StoragePositionOf(std::int32_t trackType);
bool IsValidZoomScale(std::int32_t zoomScale);

// Writing. Title texts are cut to 127 characters (never inside a surrogate
// pair); paths are written whole.
std::vector<std::uint8_t> EncodeTitleRecord(const TitleAttributes& title);
std::vector<std::uint8_t> EncodeBlock(const Block& block);
// The extension record, followed by the collection record when the
// collection is not empty.
std::vector<std::uint8_t> EncodeExtension(const Extension& extension);
std::vector<std::uint8_t> EncodeCollection(const std::vector<CollectionItem>& collection);
std::vector<std::uint8_t> EncodeProject(const Project& project);

// Reading. Nothing inside the file is trusted: every count, length, path
// length (at most 259 bytes), zoom scale (1, 2, 4 or 8), edge and index is
// checked against the bytes that hold it.
TitleAttributes DecodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize> record);
// Empty block (length 0) or a count that is not positive: no items.
std::optional<Block> DecodeBlock(std::span<const std::uint8_t> block);
// `blocks` are the blocks of the same file, for checking the indexes. A
// collection record right after the extension record is read into
// `collection`; other bytes after it are left alone.
std::optional<Extension> DecodeExtension(std::span<const std::uint8_t> bytes,
                                         const std::array<Block, kBlockCount>& blocks);

enum class DecodeFault {
    None,
    Corrupted,  // "The project file is corrupted"
};

struct DecodedProject {
    Project project;
    // Blocks read whole, in storage order; the ones after a corrupted block
    // are left empty.
    std::size_t blocksRead = 0;
    DecodeFault fault = DecodeFault::None;
};

// The collection record alone (tag first); nullopt when it is damaged, an
// empty collection when it is of a later version.
std::optional<std::vector<CollectionItem>> DecodeCollection(std::span<const std::uint8_t> bytes);

// Checks the header (magic, a positive payload length the file holds) and
// reads the blocks one after the other, stopping at the first bad one; then
// the extension record when one follows the blocks, and the collection record
// after it. A damaged extension or collection record marks the file corrupted
// but keeps the nine blocks.
DecodedProject DecodeProject(std::span<const std::uint8_t> file);

// The payload length a header announces, or nullopt when the first nine bytes
// are no project header ("oxvan" and a positive length).
std::optional<std::int32_t> PayloadLengthOf(std::span<const std::uint8_t> header);

}  // namespace ProjectFile
