/*
 * Reads and writes the binary project file: five magic bytes, an int32 payload length, then one
 * length-prefixed block of item records per track. An optional extension record (transitions and
 * effects per item) follows the blocks, and an optional collection record follows the extension.
 * Every integer is little-endian, and every string is an int32 byte length followed by its bytes.
 * Encoding builds each record's body first so its length can be written ahead of it. Decoding
 * reads through ByteReader, whose failure sticks, and checks each count against the bytes left
 * before it reserves or loops.
 */
#include "model/ProjectFileCodec.h"

#include "model/MediaKind.h"
#include "model/TrackTable.h"

#include <algorithm>
#include <cstring>

namespace ProjectFile {

// Blocks are indexed by a track's storage position, so the file holds exactly one block per track.
static_assert(kBlockCount == Tracks::kCount, "one block per track");

namespace {

// The file starts with these five bytes; PayloadLengthOf compares against them.
constexpr char kMagic[5] = {'o', 'x', 'v', 'a', 'n'};
// A record is only decoded when its bytes open with its tag, which is how the decoder tells that
// the record is present.
constexpr char kExtensionTag[4] = {'O', 'X', 'V', 'X'};
constexpr char kCollectionTag[4] = {'O', 'X', 'V', 'C'};

class ByteWriter {
public:
    void Int32(std::int32_t value)
    {
        // The value goes through uint32 so that shifting a negative value is well defined: -2 is
        // written as FE FF FF FF.
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Uint16(std::uint16_t value)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Byte(std::uint8_t value) { m_bytes.push_back(value); }
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Bytes(std::span<const std::uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void String(const std::string& text)
    {
        // No terminator is written; the length counts the bytes only.
        Int32(static_cast<std::int32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    std::size_t Size() const { return m_bytes.size(); }
    // Moves the buffer out; it is called once, when the record is complete.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Every read is checked against the end; after the first failed read every
// later read fails too, so a record can be read straight through and checked
// once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    // A failed reader reports nothing left, so any size check made against it refuses further
    // reads.
    std::size_t Remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }
    // A reader that failed midway is never at its end, so a decoder that ends with an AtEnd check
    // rejects the record.
    bool AtEnd() const { return m_ok && m_pos == m_bytes.size(); }

    std::int32_t Int32()
    {
        const auto bytes = Take(4);
        // Returns 0 on failure; callers test Ok afterwards rather than the value.
        if (bytes.empty())
            return 0;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                         (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                         (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                         (static_cast<std::uint32_t>(bytes[3]) << 24));
    }
    std::uint16_t Uint16()
    {
        const auto bytes = Take(2);
        if (bytes.empty())
            return 0;
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    std::uint8_t Byte()
    {
        const auto bytes = Take(1);
        return bytes.empty() ? 0 : bytes[0];
    }
    // A string after its byte length, at most `maxBytes` long.
    std::string String(std::int32_t maxBytes)
    {
        const std::int32_t length = Int32();
        // The length is checked before Take, so a negative length, or one above maxBytes, fails
        // without touching the bytes. For example, -1 or maxBytes + 1 both fail.
        if (length < 0 || length > maxBytes) {
            m_ok = false;
            return {};
        }
        const auto bytes = Take(static_cast<std::size_t>(length));
        return {bytes.begin(), bytes.end()};
    }
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        // The test is count > size - pos, which cannot overflow because pos only grows by counts
        // that fit; an addition pos + count could.
        if (!m_ok || count > m_bytes.size() - m_pos) {
            m_ok = false;
            return {};
        }
        // The span only views the caller's bytes, so what Take returns is valid only while that
        // buffer lives.
        const auto out = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return out;
    }
    void Fail() { m_ok = false; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// At most 127 UTF-16 units, not ending inside a surrogate pair.
std::u16string CutTitleText(const std::u16string& text)
{
    // When the 127th unit is a high surrogate and the text goes on, the cut moves back to 126
    // units so the pair stays whole.
    std::size_t n = std::min(text.size(), kMaxTitleChars);
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    std::u16string out = text.substr(0, n);
    // A text holds no zero: the field ends at the first one.
    const auto zero = out.find(u'\0');
    if (zero != std::u16string::npos)
        out.resize(zero);
    return out;
}

void WriteTitleText(ByteWriter& out, const std::u16string& text)
{
    const std::u16string cut = CutTitleText(text);
    for (char16_t c : cut)
        out.Uint16(static_cast<std::uint16_t>(c));
    // The field always takes kTitleTextBytes: a 5-unit text writes 10 bytes of text, then zeros to
    // fill the rest.
    out.Zeros(kTitleTextBytes - 2 * cut.size());
}

std::u16string ReadTitleText(ByteReader& in)
{
    std::u16string text;
    bool ended = false;
    // Every unit is read, even after the terminator, so the reader lands on the next field.
    for (std::size_t i = 0; i < kTitleTextBytes / 2; ++i) {
        const std::uint16_t c = in.Uint16();
        if (c == 0)
            ended = true;
        // Units after the first zero, or past kMaxTitleChars, are read but not kept.
        if (!ended && text.size() < kMaxTitleChars)
            text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

void WriteFont(ByteWriter& out, const LOGFONTW& font)
{
    // The layout is five int32 values, eight single bytes and 32 face-name units: 92 bytes in all.
    out.Int32(font.lfHeight);
    out.Int32(font.lfWidth);
    out.Int32(font.lfEscapement);
    out.Int32(font.lfOrientation);
    out.Int32(font.lfWeight);
    for (std::uint8_t b : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                           font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        out.Byte(b);
    for (char16_t c : font.lfFaceName)
        out.Uint16(static_cast<std::uint16_t>(c));
}

LOGFONTW ReadFont(ByteReader& in)
{
    LOGFONTW font;
    font.lfHeight = in.Int32();
    font.lfWidth = in.Int32();
    font.lfEscapement = in.Int32();
    font.lfOrientation = in.Int32();
    font.lfWeight = in.Int32();
    font.lfItalic = in.Byte();
    font.lfUnderline = in.Byte();
    font.lfStrikeOut = in.Byte();
    font.lfCharSet = in.Byte();
    font.lfOutPrecision = in.Byte();
    font.lfClipPrecision = in.Byte();
    font.lfQuality = in.Byte();
    font.lfPitchAndFamily = in.Byte();
    for (char16_t& c : font.lfFaceName)
        c = static_cast<char16_t>(in.Uint16());
    // The face name is read as a zero-terminated string: keep one terminator.
    font.lfFaceName[31] = 0;
    return font;
}

bool IsPlausibleRect(const RECT& r)
{
    // Top and bottom are each bounded but not compared with each other. A left edge equal to the
    // right edge, which is a zero-width item, passes.
    return r.left >= 0 && r.left <= r.right && r.right <= kMaxTimelinePixel && r.top >= -kMaxWindowCoordinate &&
           r.top <= kMaxWindowCoordinate && r.bottom >= -kMaxWindowCoordinate && r.bottom <= kMaxWindowCoordinate;
}

std::optional<ItemRecord> ReadItem(ByteReader& in)
{
    ItemRecord item;
    // A fixed 24-byte head comes first: the kind, the zoom scale and the four edges.
    item.kind = in.Int32();
    item.zoomScale = in.Int32();
    item.rect.left = in.Int32();
    item.rect.top = in.Int32();
    item.rect.right = in.Int32();
    item.rect.bottom = in.Int32();
    // The head is checked before anything that depends on the kind is read.
    if (!in.Ok() || !IsValidZoomScale(item.zoomScale) || !IsPlausibleRect(item.rect))
        return std::nullopt;
    if (item.kind == MediaKind::Title) {
        const std::int32_t length = in.Int32();
        if (length < 0)
            return std::nullopt;
        const auto record = in.Take(static_cast<std::size_t>(length));
        if (!in.Ok())
            return std::nullopt;
        // A title record of any other length is skipped whole, and the item loads without title
        // settings.
        if (length == kTitleRecordSize) {
            TitleAttributes title = DecodeTitleRecord(record.first<kTitleRecordSize>());
            if (title.durationMs < 0)
                return std::nullopt;
            item.title = std::move(title);
        }
        return item;
    }
    // Every kind other than Title carries two paths, each at most kMaxPathBytes long.
    item.mediaPath = in.String(kMaxPathBytes);
    item.thumbPath = in.String(kMaxPathBytes);
    if (!in.Ok())
        return std::nullopt;
    return item;
}

void WriteItem(ByteWriter& out, const ItemRecord& item)
{
    out.Int32(item.kind);
    out.Int32(item.zoomScale);
    out.Int32(item.rect.left);
    out.Int32(item.rect.top);
    out.Int32(item.rect.right);
    out.Int32(item.rect.bottom);
    if (item.kind == MediaKind::Title) {
        out.Int32(kTitleRecordSize);
        // A title without settings writes the defaults, so its record is always kTitleRecordSize
        // bytes, the one size ReadItem decodes.
        out.Bytes(EncodeTitleRecord(item.title.value_or(TitleAttributes{})));
        return;
    }
    out.String(item.mediaPath);
    out.String(item.thumbPath);
}

bool IsIndexIn(const Block& block, std::int32_t index)
{
    // The sign is tested first, so the cast to size_t only ever sees a non-negative index.
    return index >= 0 && static_cast<std::size_t>(index) < block.size();
}

}  // namespace

int StoragePositionOf(std::int32_t trackType)
{
    // A negative result means the track type has no block; DecodeExtension refuses such an item.
    return Tracks::StoragePositionOf(trackType);
}

bool IsValidZoomScale(std::int32_t zoomScale)
{
    // Only these four scales are accepted in a file, for items and transitions alike.
    return zoomScale == 1 || zoomScale == 2 || zoomScale == 4 || zoomScale == 8;
}

std::vector<std::uint8_t> EncodeTitleRecord(const TitleAttributes& title)
{
    ByteWriter out;
    // The field order here must match DecodeTitleRecord exactly.
    out.Int32(title.placement);
    out.Int32(title.kind);
    out.Int32(title.animation);
    WriteTitleText(out, title.firstText);
    WriteTitleText(out, title.secondText);
    WriteFont(out, title.font);
    out.Int32(title.textColour);
    out.Int32(title.textBackColour);
    out.Int32(title.transparentText);
    out.Int32(title.backgroundColour);
    out.Int32(title.alignment);
    out.Int32(title.durationMs);
    return out.Take();
}

TitleAttributes DecodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize> record)
{
    // The span has the fixed record size, so every read stays inside the record.
    ByteReader in(record);
    TitleAttributes title;
    title.placement = in.Int32();
    title.kind = in.Int32();
    title.animation = in.Int32();
    title.firstText = ReadTitleText(in);
    title.secondText = ReadTitleText(in);
    title.font = ReadFont(in);
    title.textColour = in.Int32();
    title.textBackColour = in.Int32();
    title.transparentText = in.Int32();
    title.backgroundColour = in.Int32();
    title.alignment = in.Int32();
    title.durationMs = in.Int32();
    return title;
}

std::vector<std::uint8_t> EncodeBlock(const Block& block)
{
    // An empty block encodes to no bytes at all rather than a count of 0. DecodeBlock reads zero
    // bytes back as an empty block, and EncodeProject still writes the length 0.
    if (block.empty())
        return {};
    ByteWriter out;
    out.Int32(static_cast<std::int32_t>(block.size()));
    for (const ItemRecord& item : block)
        WriteItem(out, item);
    return out.Take();
}

std::optional<Block> DecodeBlock(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return Block{};
    ByteReader in(bytes);
    const std::int32_t count = in.Int32();
    if (!in.Ok())
        return std::nullopt;
    // A count of zero or less gives an empty block, whatever bytes follow it.
    if (count <= 0)
        return Block{};
    // Every record takes at least 32 bytes: a count the block cannot hold is
    // refused before anything is read.
    if (static_cast<std::uint64_t>(count) * 32 > in.Remaining())
        return std::nullopt;
    Block block;
    // The reservation is bounded by the check above: at most one slot for every 32 bytes of the
    // block.
    block.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto item = ReadItem(in);
        if (!item)
            return std::nullopt;
        block.push_back(std::move(*item));
    }
    // The records fill the block exactly.
    if (!in.AtEnd())
        return std::nullopt;
    return block;
}

std::vector<std::uint8_t> EncodeExtension(const Extension& extension)
{
    ByteWriter body;
    // The body is built first, so its length can precede it in the record.
    body.Int32(static_cast<std::int32_t>(extension.transitions.size()));
    for (const TransitionRecord& t : extension.transitions) {
        body.Int32(t.catalogueIndex);
        body.String(t.name);
        body.Int32(t.zoomScale);
        body.Int32(t.left);
        body.Int32(t.clipBefore);
        body.Int32(t.clipAfter);
    }
    body.Int32(static_cast<std::int32_t>(extension.itemEffects.size()));
    for (const ItemEffectsRecord& item : extension.itemEffects) {
        body.Int32(item.trackType);
        body.Int32(item.itemIndex);
        body.Int32(static_cast<std::int32_t>(item.effects.size()));
        for (const EffectRecord& e : item.effects) {
            body.Int32(e.effectIndex);
            body.String(e.name);
        }
    }
    const std::vector<std::uint8_t> rest = body.Take();
    ByteWriter out;
    // The length covers the body only; the collection record is appended after it, outside that
    // length.
    out.Bytes(kExtensionTag, sizeof kExtensionTag);
    out.Int32(kExtensionVersion);
    out.Int32(static_cast<std::int32_t>(rest.size()));
    out.Bytes(rest);
    if (!extension.collection.empty())
        out.Bytes(EncodeCollection(extension.collection));
    return out.Take();
}

std::vector<std::uint8_t> EncodeCollection(const std::vector<CollectionItem>& collection)
{
    ByteWriter body;
    body.Int32(static_cast<std::int32_t>(collection.size()));
    for (const CollectionItem& item : collection) {
        body.Int32(item.kind);
        body.String(item.mediaPath);
        body.String(item.thumbPath);
        body.String(item.soundPath);
        body.String(item.name);
        // The value is split into unsigned halves, low half first: 5,000,000,000 ms is written as
        // 705032704 and then 1.
        const auto length = static_cast<std::uint64_t>(item.lengthMs);
        body.Int32(static_cast<std::int32_t>(static_cast<std::uint32_t>(length)));
        body.Int32(static_cast<std::int32_t>(static_cast<std::uint32_t>(length >> 32)));
    }
    const std::vector<std::uint8_t> rest = body.Take();
    ByteWriter out;
    out.Bytes(kCollectionTag, sizeof kCollectionTag);
    out.Int32(kCollectionVersion);
    out.Int32(static_cast<std::int32_t>(rest.size()));
    out.Bytes(rest);
    return out.Take();
}

std::optional<std::vector<CollectionItem>> DecodeCollection(std::span<const std::uint8_t> bytes)
{
    ByteReader head(bytes);
    const auto tag = head.Take(sizeof kCollectionTag);
    const std::int32_t version = head.Int32();
    const std::int32_t length = head.Int32();
    // Ok is tested first, so the tag is only compared when its four bytes were read.
    if (!head.Ok() || std::memcmp(tag.data(), kCollectionTag, sizeof kCollectionTag) != 0 || length < 0)
        return std::nullopt;
    // The body reader sees only the declared length, so a body cannot run into the bytes after it.
    ByteReader in(head.Take(static_cast<std::size_t>(length)));
    if (!head.Ok())
        return std::nullopt;
    // An unknown version skips its body and yields an empty collection, which still counts as
    // success.
    if (version != kCollectionVersion)
        return std::vector<CollectionItem>{};
    const std::int32_t count = in.Int32();
    // An item takes at least 28 bytes.
    if (!in.Ok() || count < 0 || static_cast<std::uint64_t>(count) * 28 > in.Remaining())
        return std::nullopt;
    std::vector<CollectionItem> collection;
    collection.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CollectionItem item;
        item.kind = in.Int32();
        item.mediaPath = in.String(kMaxCollectionPathBytes);
        item.thumbPath = in.String(kMaxCollectionPathBytes);
        item.soundPath = in.String(kMaxCollectionPathBytes);
        item.name = in.String(kMaxCollectionPathBytes);
        const auto low = static_cast<std::uint32_t>(in.Int32());
        const auto high = static_cast<std::uint32_t>(in.Int32());
        // The halves are rejoined as unsigned values; a value with its high bit set turns negative
        // and is refused below.
        item.lengthMs = static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
        // Only kinds from Picture to Audio are accepted.
        if (!in.Ok() || item.kind < MediaKind::Picture || item.kind > MediaKind::Audio || item.lengthMs < 0)
            return std::nullopt;
        collection.push_back(std::move(item));
    }
    // The items must use up the body exactly.
    if (!in.AtEnd())
        return std::nullopt;
    return collection;
}

std::optional<Extension> DecodeExtension(std::span<const std::uint8_t> bytes,
                                         const std::array<Block, kBlockCount>& blocks)
{
    ByteReader head(bytes);
    const auto tag = head.Take(sizeof kExtensionTag);
    const std::int32_t version = head.Int32();
    const std::int32_t length = head.Int32();
    if (!head.Ok() || std::memcmp(tag.data(), kExtensionTag, sizeof kExtensionTag) != 0 || length < 0)
        return std::nullopt;
    const auto body = head.Take(static_cast<std::size_t>(length));
    // A later version is for a later reader: nothing of it is applied (but
    // the record's length is known, so what follows it still is).
    if (!head.Ok() && version != kExtensionVersion)
        return Extension{};
    if (!head.Ok())
        return std::nullopt;

    Extension extension;
    // The collection record, when one follows.
    const auto after = head.Take(head.Remaining());
    if (after.size() >= sizeof kCollectionTag && std::memcmp(after.data(), kCollectionTag, sizeof kCollectionTag) == 0) {
        auto collection = DecodeCollection(after);
        if (!collection)
            return std::nullopt;
        extension.collection = std::move(*collection);
    }
    // For another version only the collection is kept, and the body is not parsed.
    if (version != kExtensionVersion)
        return extension;
    ByteReader in(body);

    // The clip indices of a transition count items in blocks[0].
    const Block& videoBlock = blocks[0];
    const std::int32_t transitionCount = in.Int32();
    // A transition record takes at least 24 bytes.
    if (!in.Ok() || transitionCount < 0 || static_cast<std::uint64_t>(transitionCount) * 24 > in.Remaining())
        return std::nullopt;
    for (std::int32_t i = 0; i < transitionCount; ++i) {
        TransitionRecord t;
        t.catalogueIndex = in.Int32();
        t.name = in.String(kMaxPathBytes);
        t.zoomScale = in.Int32();
        t.left = in.Int32();
        t.clipBefore = in.Int32();
        t.clipAfter = in.Int32();
        // A clip index of -1 means no clip there; any other value must name an item of the video
        // block. The left edge has the same bounds as an item's.
        if (!in.Ok() || t.catalogueIndex < 0 || !IsValidZoomScale(t.zoomScale) || t.left < 0 ||
            t.left > kMaxTimelinePixel || (t.clipBefore != -1 && !IsIndexIn(videoBlock, t.clipBefore)) ||
            (t.clipAfter != -1 && !IsIndexIn(videoBlock, t.clipAfter)))
            return std::nullopt;
        extension.transitions.push_back(std::move(t));
    }
    const std::int32_t itemCount = in.Int32();
    // 12 bytes is the track type, the item index and the effect count; each effect then takes at
    // least 8 bytes.
    if (!in.Ok() || itemCount < 0 || static_cast<std::uint64_t>(itemCount) * 12 > in.Remaining())
        return std::nullopt;
    for (std::int32_t i = 0; i < itemCount; ++i) {
        ItemEffectsRecord item;
        item.trackType = in.Int32();
        item.itemIndex = in.Int32();
        const std::int32_t effectCount = in.Int32();
        const int position = StoragePositionOf(item.trackType);
        // The storage position picks the block whose size bounds itemIndex, and an unknown track
        // type is refused.
        if (!in.Ok() || position < 0 || !IsIndexIn(blocks[static_cast<std::size_t>(position)], item.itemIndex) ||
            effectCount < 0 || static_cast<std::uint64_t>(effectCount) * 8 > in.Remaining())
            return std::nullopt;
        for (std::int32_t k = 0; k < effectCount; ++k) {
            EffectRecord e;
            e.effectIndex = in.Int32();
            e.name = in.String(kMaxPathBytes);
            if (!in.Ok() || e.effectIndex < 0)
                return std::nullopt;
            item.effects.push_back(std::move(e));
        }
        extension.itemEffects.push_back(std::move(item));
    }
    // The transitions and effects must use up the body exactly.
    if (!in.AtEnd())
        return std::nullopt;
    return extension;
}

std::vector<std::uint8_t> EncodeProject(const Project& project)
{
    ByteWriter payload;
    for (const Block& block : project.blocks) {
        const std::vector<std::uint8_t> bytes = EncodeBlock(block);
        // Every block has its length field, even an empty one, so the decoder always finds
        // kBlockCount lengths.
        payload.Int32(static_cast<std::int32_t>(bytes.size()));
        payload.Bytes(bytes);
    }
    if (project.extension)
        payload.Bytes(EncodeExtension(*project.extension));
    const std::vector<std::uint8_t> body = payload.Take();
    ByteWriter out;
    out.Bytes(kMagic, sizeof kMagic);
    // The payload length counts neither the magic bytes nor itself.
    out.Int32(static_cast<std::int32_t>(body.size()));
    out.Bytes(body);
    return out.Take();
}

std::optional<std::int32_t> PayloadLengthOf(std::span<const std::uint8_t> header)
{
    // The span must hold at least kHeaderSize bytes and open with the magic bytes.
    if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    ByteReader in(header.subspan(sizeof kMagic, 4));
    const std::int32_t length = in.Int32();
    // Zero or a negative length is refused, since a payload holds at least the length fields of
    // the blocks.
    if (length <= 0)
        return std::nullopt;
    return length;
}

DecodedProject DecodeProject(std::span<const std::uint8_t> file)
{
    DecodedProject result;
    const auto payloadLength = PayloadLengthOf(file);
    // PayloadLengthOf has already checked that the file holds kHeaderSize bytes, so the
    // subtraction cannot wrap. Bytes after the payload are never read.
    if (!payloadLength || static_cast<std::size_t>(*payloadLength) > file.size() - kHeaderSize) {
        result.fault = DecodeFault::Corrupted;
        return result;
    }
    const auto payload = file.subspan(kHeaderSize, static_cast<std::size_t>(*payloadLength));
    ByteReader in(payload);
    for (std::size_t i = 0; i < kBlockCount; ++i) {
        const std::int32_t length = in.Int32();
        // A block never reaches the payload's length (its own length field is
        // inside the payload) nor past the payload's end.
        if (!in.Ok() || length < 0 || length >= *payloadLength ||
            static_cast<std::size_t>(length) > in.Remaining()) {
            result.fault = DecodeFault::Corrupted;
            return result;
        }
        auto block = DecodeBlock(in.Take(static_cast<std::size_t>(length)));
        if (!block) {
            result.fault = DecodeFault::Corrupted;
            return result;
        }
        result.project.blocks[i] = std::move(*block);
        // blocksRead counts only the blocks fully decoded, so after a failure the caller can tell
        // how many blocks were filled: a failure in the third block leaves 2.
        result.blocksRead = i + 1;
    }
    if (in.Remaining() > 0) {
        const auto rest = in.Take(in.Remaining());
        // Bytes after the blocks that do not start with the extension's tag
        // are not ours: they are left alone, as a nine-block reader does.
        if (rest.size() >= sizeof kExtensionTag && std::memcmp(rest.data(), kExtensionTag, sizeof kExtensionTag) == 0) {
            result.project.extension = DecodeExtension(rest, result.project.blocks);
            // A failed extension sets Corrupted, but the blocks stay decoded and blocksRead stays
            // at kBlockCount.
            if (!result.project.extension)
                result.fault = DecodeFault::Corrupted;
        }
    }
    return result;
}

}  // namespace ProjectFile
