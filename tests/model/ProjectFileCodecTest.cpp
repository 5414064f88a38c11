/*
 * Builds expected project files byte by byte with its own little-endian helpers, compares them
 * with what EncodeProject and EncodeTitleRecord produce, and then feeds damaged or unusual files
 * to DecodeProject to check the fault it reports and how many of the nine blocks it kept. A file,
 * as these helpers write it, is five fixed leading bytes, a 32-bit payload length, then nine
 * blocks that each carry their byte length, with an optional extension after the blocks but still
 * inside the payload. A block is a record count followed by records with no per-record length, and
 * a title record's attributes take a fixed 640 bytes. The helpers share no code with the codec, so
 * a mismatch exposes the codec's layout rather than a common writer.
 */
#include "model/MediaKind.h"
#include "model/ProjectFileCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ProjectFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v as four bytes, least significant first; going through uint32_t keeps the shift defined
// for negatives, so -1 becomes FF FF FF FF.
void PutInt32(Bytes& b, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// Reverses PutInt32; b.at throws std::out_of_range when fewer than four bytes remain, which gtest
// reports as a failed test instead of reading past the buffer.
std::int32_t Int32At(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// Length prefix then raw bytes with no terminator; an empty string is just four zero bytes.
void PutString(Bytes& b, const std::string& s)
{
    PutInt32(b, static_cast<std::int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// A whole file around the given nine block bodies (and optional tail).
Bytes FileOf(const std::array<Bytes, 9>& blocks, const Bytes& tail = {})
{
    // Each block becomes its length then its body, so nine empty bodies give 36 payload bytes and
    // a 45-byte file (5 + 4 + 36).
    Bytes payload;
    for (const auto& block : blocks) {
        PutInt32(payload, static_cast<std::int32_t>(block.size()));
        payload.insert(payload.end(), block.begin(), block.end());
    }
    // The tail lands inside the announced payload, where an extension would sit.
    payload.insert(payload.end(), tail.begin(), tail.end());
    Bytes file = {'o', 'x', 'v', 'a', 'n'};
    // The payload length is written only after the payload is complete, because it counts every
    // block length, body and the tail.
    PutInt32(file, static_cast<std::int32_t>(payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

// One non-title record.
Bytes RecordOf(std::int32_t kind, std::int32_t zoom, RECT r, const std::string& media, const std::string& thumb)
{
    // Six 32-bit fields make 24 bytes, then two length-prefixed paths; paths of 10 and 12 bytes
    // give 24 + 14 + 16 = 54 bytes.
    Bytes b;
    for (std::int32_t v : {kind, zoom, r.left, r.top, r.right, r.bottom})
        PutInt32(b, v);
    PutString(b, media);
    PutString(b, thumb);
    return b;
}

Bytes BlockOf(const std::vector<Bytes>& records)
{
    // The count is the number of records, not bytes; records follow back to back, so one that is
    // too long or too short shifts every later record.
    Bytes b;
    PutInt32(b, static_cast<std::int32_t>(records.size()));
    for (const auto& r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

ItemRecord Picture(RECT r, std::string media = "/m/pic1.jpg", std::string thumb = "/t/pic1.jpg")
{
    // zoomScale 1 is a value the decoder accepts; callers that need another kind overwrite kind
    // after the call.
    ItemRecord item;
    item.kind = MediaKind::Picture;
    item.zoomScale = 1;
    item.rect = r;
    item.mediaPath = std::move(media);
    item.thumbPath = std::move(thumb);
    return item;
}

TitleAttributes SampleTitle()
{
    // Every field gets a distinct non-default value, so a dropped or swapped field in encoding or
    // decoding changes a compared value.
    TitleAttributes t;
    t.placement = TitlePlacement::OnClip;
    t.kind = 2;
    t.animation = 7;
    t.firstText = u"Hello";
    t.secondText = u"One][Two][";
    t.font.lfHeight = -24;
    t.font.lfWeight = FW_BOLD;
    t.font.lfItalic = 1;
    t.font.lfCharSet = DEFAULT_CHARSET;
    t.font.SetFaceName(u"Asia");
    t.textColour = static_cast<std::int32_t>(RGB(255, 0, 0));
    t.textBackColour = static_cast<std::int32_t>(RGB(0, 0, 255));
    t.transparentText = 1;
    t.backgroundColour = static_cast<std::int32_t>(RGB(1, 2, 3));
    t.alignment = 2;
    t.durationMs = 5000;
    return t;
}

void ExpectSameTitle(const TitleAttributes& a, const TitleAttributes& b)
{
    EXPECT_EQ(a.placement, b.placement);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.animation, b.animation);
    EXPECT_EQ(a.firstText, b.firstText);
    EXPECT_EQ(a.secondText, b.secondText);
    // memcmp covers the whole LOGFONTW, so every byte, including face-name characters after the
    // terminator, must come back unchanged.
    EXPECT_EQ(std::memcmp(&a.font, &b.font, sizeof(LOGFONTW)), 0);
    EXPECT_EQ(a.textColour, b.textColour);
    EXPECT_EQ(a.textBackColour, b.textBackColour);
    EXPECT_EQ(a.transparentText, b.transparentText);
    EXPECT_EQ(a.backgroundColour, b.backgroundColour);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.durationMs, b.durationMs);
}

}  // namespace

TEST(ProjectFileCodec, EmptyTimelineIsFortyFiveBytes)
{
    const Bytes file = EncodeProject(Project{});
    // An empty project writes nine zero block lengths and no counts, so the payload length is 36
    // and the rest is zeros.
    Bytes expected = {'o', 'x', 'v', 'a', 'n', 36, 0, 0, 0};
    expected.resize(45, 0);
    EXPECT_EQ(file, expected);
}

TEST(ProjectFileCodec, OnePictureWithPathsOfTenAndTwelveBytes)
{
    Project project;
    project.blocks[0].push_back(Picture({50, 15, 210, 105}, "0123456789", "abcdefghijkl"));
    const Bytes file = EncodeProject(project);
    // Trace: the 54-byte record plus its 4-byte count is a 58-byte block, the payload is 4 + 58 +
    // 8 * 4 = 94, and the file is 9 + 94 = 103.
    ASSERT_EQ(file.size(), 103u);
    EXPECT_EQ(Int32At(file, 5), 94);
    EXPECT_EQ(Int32At(file, 9), 58);  // 4 + 32 + 22
    EXPECT_EQ(file,
              FileOf({BlockOf({RecordOf(1, 1, {50, 15, 210, 105}, "0123456789", "abcdefghijkl")}), {}, {}, {}, {}, {},
                      {}, {}, {}}));
}

TEST(ProjectFileCodec, TitleRecordLayout)
{
    const TitleAttributes t = SampleTitle();
    const Bytes record = EncodeTitleRecord(t);
    // Layout asserted here: placement, kind and animation at 0, 4 and 8; two texts of 128 UTF-16
    // units (256 bytes) at 12 and 268; LOGFONTW (92 bytes) at 524; four colour settings at 616 to
    // 628; alignment at 632; duration at 636.
    ASSERT_EQ(record.size(), 640u);
    EXPECT_EQ(Int32At(record, 0), 3);
    EXPECT_EQ(Int32At(record, 4), 2);
    EXPECT_EQ(Int32At(record, 8), 7);
    // Texts are stored as little-endian UTF-16, so 'H' is followed by a zero high byte.
    EXPECT_EQ(record[12], 'H');
    EXPECT_EQ(record[13], 0);
    EXPECT_EQ(record[12 + 2 * 5], 0);  // terminator after "Hello"
    EXPECT_EQ(record[268], 'O');
    EXPECT_EQ(Int32At(record, 524), -24);
    // Inside LOGFONTW, lfWeight is 16 bytes in, lfItalic 20 and the face name 28.
    EXPECT_EQ(Int32At(record, 524 + 16), FW_BOLD);
    EXPECT_EQ(record[524 + 20], 1);                // italic
    EXPECT_EQ(record[524 + 28], 'A');              // face name
    // RGB(255, 0, 0) stores red in the low byte, giving 0x0000FF.
    EXPECT_EQ(Int32At(record, 616), 0x0000FF);     // text colour
    EXPECT_EQ(Int32At(record, 628), 0x030201);     // background colour, the fourth setting
    EXPECT_EQ(Int32At(record, 632), 2);
    EXPECT_EQ(Int32At(record, 636), 5000);

    ExpectSameTitle(DecodeTitleRecord(std::span<const std::uint8_t, 640>(record.data(), 640)), t);
}

TEST(ProjectFileCodec, TitleTextsAreLimitedTo127Characters)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string expected;
    };
    // Each 128-unit field keeps one unit for the terminator, which leaves room for 127 characters.
    const std::u16string exact(127, u'x');
    std::u16string surrogateAtTheCut(126, u'y');
    surrogateAtTheCut += u"\U0001F600z";  // the pair would take units 127 and 128
    const std::vector<Case> cases = {
        {"127 characters round-trip", exact, exact},
        {"longer texts are cut", std::u16string(200, u'x'), exact},
        {"a pair is not split", surrogateAtTheCut, std::u16string(126, u'y')},
        {"non-Latin text", u"片头字幕", u"片头字幕"},
        {"empty", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleAttributes t = SampleTitle();
        t.firstText = c.text;
        t.secondText = c.text;
        const Bytes record = EncodeTitleRecord(t);
        ASSERT_EQ(record.size(), 640u);
        const TitleAttributes back = DecodeTitleRecord(std::span<const std::uint8_t, 640>(record.data(), 640));
        EXPECT_EQ(back.firstText, c.expected);
        EXPECT_EQ(back.secondText, c.expected);
        // The font offset does not move with text length, because both text fields keep their
        // fixed size.
        EXPECT_EQ(Int32At(record, 524), -24);  // the font stays in place
    }
}

TEST(ProjectFileCodec, AFieldWithoutTerminatorIsReadAs127Characters)
{
    Bytes record = EncodeTitleRecord(SampleTitle());
    // Overwrites all 128 units of the first field (bytes 12 to 267) so that no terminator is left
    // in it.
    for (std::size_t i = 12; i < 268; i += 2) {
        record[i] = 'z';
        record[i + 1] = 0;
    }
    const TitleAttributes back = DecodeTitleRecord(std::span<const std::uint8_t, 640>(record.data(), 640));
    // The decoder stops at 127 units and does not run into the second field, which still decodes
    // on its own.
    EXPECT_EQ(back.firstText, std::u16string(127, u'z'));
    EXPECT_EQ(back.secondText, u"One][Two][");
}

TEST(ProjectFileCodec, ProjectRoundTripsWithEveryKindAndTheExtension)
{
    Project project;
    // Block 0 holds the Video track's items (StoragePositionOf(1) is 0), here a picture, a video
    // and a title.
    project.blocks[0] = {Picture({0, 15, 160, 105}), Picture({160, 15, 240, 105}, "/m/clip.mp4", "/t/clip.jpg")};
    project.blocks[0][1].kind = MediaKind::Video;
    ItemRecord title;
    title.kind = MediaKind::Title;
    title.rect = {240, 15, 280, 105};
    title.title = SampleTitle();
    project.blocks[0].push_back(title);
    project.blocks[2] = {Picture({160, 226, 240, 285}, "/m/clip.wav", "/t/clip.jpg")};
    project.blocks[2][0].kind = MediaKind::Audio;
    ItemRecord transition = Picture({156, 106, 164, 135}, "", "");
    transition.kind = MediaKind::Transition;
    project.blocks[6] = {transition};
    // The extension links a transition to clips 0 and 1 of the Video block and gives effect lists
    // to item 1 of track type 1, both indexes that this project holds.
    project.extension = Extension{{{3, "Fade", 1, 156, 0, 1}}, {{1, 1, {{7, "Grayscale"}, {2, "Blur"}}}}};

    const Bytes file = EncodeProject(project);
    const DecodedProject decoded = DecodeProject(file);
    ASSERT_EQ(decoded.fault, DecodeFault::None);
    ASSERT_EQ(decoded.blocksRead, 9u);
    for (std::size_t b = 0; b < 9; ++b) {
        ASSERT_EQ(decoded.project.blocks[b].size(), project.blocks[b].size()) << b;
        for (std::size_t i = 0; i < project.blocks[b].size(); ++i) {
            const ItemRecord& want = project.blocks[b][i];
            const ItemRecord& got = decoded.project.blocks[b][i];
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.zoomScale, want.zoomScale);
            EXPECT_EQ(got.rect, want.rect);
            EXPECT_EQ(got.mediaPath, want.mediaPath);
            EXPECT_EQ(got.thumbPath, want.thumbPath);
            ASSERT_EQ(got.title.has_value(), want.title.has_value());
            if (want.title)
                ExpectSameTitle(*got.title, *want.title);
        }
    }
    EXPECT_EQ(decoded.project.extension, project.extension);

    // A title record is 668 bytes; the extension sits inside the payload.
    EXPECT_EQ(Int32At(file, 5), static_cast<std::int32_t>(file.size() - 9));
}

TEST(ProjectFileCodec, HeaderFaultsAreCorrupted)
{
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes valid = EncodeProject(Project{});
    Bytes badMagic = valid;
    badMagic[2] = 'V';
    // Header complete but announcing no payload, which is rejected as well.
    Bytes zeroPayload = {'o', 'x', 'v', 'a', 'n', 0, 0, 0, 0};
    Bytes negativePayload = {'o', 'x', 'v', 'a', 'n', 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes shortPayload = valid;
    shortPayload.pop_back();
    Bytes hugePayload = valid;
    // Raises the top byte of the payload length to 0x7F, announcing about two billion bytes in a
    // 45-byte file.
    hugePayload[8] = 0x7F;
    const std::vector<Case> cases = {
        {"nine bytes with payload 0", zeroPayload},
        {"negative payload", negativePayload},
        {"fewer than nine bytes", Bytes{'o', 'x', 'v', 'a', 'n', 36, 0, 0}},
        {"empty file", Bytes{}},
        {"wrong magic", badMagic},
        {"fewer payload bytes than announced", shortPayload},
        {"payload far beyond the file", hugePayload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedProject d = DecodeProject(c.file);
        EXPECT_EQ(d.fault, DecodeFault::Corrupted);
        // A header fault keeps no block at all.
        EXPECT_EQ(d.blocksRead, 0u);
    }
}

TEST(ProjectFileCodec, ABadBlockStopsTheReadAndKeepsTheBlocksBefore)
{
    const Bytes good = BlockOf({RecordOf(1, 1, {0, 15, 160, 105}, "/m/a.jpg", "/t/a.jpg")});
    struct Case {
        const char* name;
        Bytes block;
    };
    Bytes overrun = good;
    overrun.pop_back();
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes countTooLarge = good;
    // Raises only the low byte of the count to 2, while one record follows.
    countTooLarge[0] = 2;  // two items announced, one there
    Bytes negativePath = BlockOf({RecordOf(1, 1, {0, 15, 160, 105}, "", "")});
    // Bytes 28 to 31 of the block are the media path length (4 count bytes + 24 field bytes), set
    // here to -1.
    for (std::size_t i = 4 + 24; i < 4 + 28; ++i)
        negativePath[i] = 0xFF;
    const std::vector<Case> cases = {
        {"count larger than the records", countTooLarge},
        {"record runs past the block", overrun},
        {"bytes left after the records", trailing},
        {"path of 260 bytes", BlockOf({RecordOf(1, 1, {0, 15, 160, 105}, std::string(260, 'p'), "t")})},
        {"negative path length", negativePath},
        {"zoom scale 3", BlockOf({RecordOf(1, 3, {0, 15, 160, 105}, "a", "b")})},
        {"zoom scale 0", BlockOf({RecordOf(1, 0, {0, 15, 160, 105}, "a", "b")})},
        {"negative left edge", BlockOf({RecordOf(1, 1, {-8, 15, 160, 105}, "a", "b")})},
        {"right before left", BlockOf({RecordOf(1, 1, {160, 15, 0, 105}, "a", "b")})},
        {"edge beyond any timeline", BlockOf({RecordOf(1, 1, {0, 15, 0x7FFFFFFF, 105}, "a", "b")})},
        {"top beyond any window", BlockOf({RecordOf(1, 1, {0, 0x7FFFFFFF, 160, 105}, "a", "b")})},
        {"only part of a count", Bytes{1, 0}},
    };
    // Each damage is placed in the first, a middle and the last block; blocks before it must
    // survive whole and it and every later block stay empty.
    for (std::size_t k : {0u, 4u, 8u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in block " + std::to_string(k));
            std::array<Bytes, 9> blocks;
            for (std::size_t i = 0; i < k; ++i)
                blocks[i] = good;
            blocks[k] = c.block;
            for (std::size_t i = k + 1; i < 9; ++i)
                blocks[i] = good;
            const DecodedProject d = DecodeProject(FileOf(blocks));
            EXPECT_EQ(d.fault, DecodeFault::Corrupted);
            EXPECT_EQ(d.blocksRead, k);
            for (std::size_t i = 0; i < k; ++i)
                EXPECT_EQ(d.project.blocks[i].size(), 1u);
            for (std::size_t i = k; i < 9; ++i)
                EXPECT_TRUE(d.project.blocks[i].empty());
        }
    }
}

TEST(ProjectFileCodec, BlockLengthsAreCheckedAgainstThePayload)
{
    std::array<Bytes, 9> blocks;
    Bytes file = FileOf(blocks);
    // Block 3's length equal to the payload length.
    const std::size_t lengthOfBlock3 = 9 + 3 * 4;
    // 36 is the whole payload, yet block 3's body starts 16 bytes into it.
    file[lengthOfBlock3] = 36;
    DecodedProject d = DecodeProject(file);
    EXPECT_EQ(d.fault, DecodeFault::Corrupted);
    EXPECT_EQ(d.blocksRead, 3u);

    // Smaller than the payload but past its end.
    file[lengthOfBlock3] = 21;
    d = DecodeProject(file);
    EXPECT_EQ(d.fault, DecodeFault::Corrupted);
    EXPECT_EQ(d.blocksRead, 3u);

    // Negative.
    for (std::size_t i = 0; i < 4; ++i)
        file[lengthOfBlock3 + i] = 0xFF;
    d = DecodeProject(file);
    EXPECT_EQ(d.fault, DecodeFault::Corrupted);
    EXPECT_EQ(d.blocksRead, 3u);
}

TEST(ProjectFileCodec, AcceptedOddities)
{
    // A count that is not positive places nothing; a title record of another
    // length is skipped by its length; bytes after the announced payload and
    // foreign bytes after the blocks are not read.
    Bytes zeroCount;
    PutInt32(zeroCount, 0);
    Bytes oddTitle;
    PutInt32(oddTitle, 1);
    // Kind 6 decodes as a title; the last value, 12, is the record's length, and 12 filler bytes
    // follow instead of a 640-byte attribute body.
    for (std::int32_t v : {6, 1, 0, 406, 40, 494, 12})
        PutInt32(oddTitle, v);
    oddTitle.resize(oddTitle.size() + 12, 0xAB);
    // The 'junk' tail sits inside the payload but is not taken as an extension, and the 0xEE byte
    // after the payload is never read.
    Bytes file = FileOf({zeroCount, {}, {}, {}, {}, {}, {}, {}, oddTitle}, Bytes{'j', 'u', 'n', 'k'});
    file.push_back(0xEE);
    const DecodedProject d = DecodeProject(file);
    EXPECT_EQ(d.fault, DecodeFault::None);
    EXPECT_EQ(d.blocksRead, 9u);
    EXPECT_TRUE(d.project.blocks[0].empty());
    ASSERT_EQ(d.project.blocks[8].size(), 1u);
    EXPECT_EQ(d.project.blocks[8][0].kind, MediaKind::Title);
    // The skipped record still yields a title item, just without attributes.
    EXPECT_FALSE(d.project.blocks[8][0].title.has_value());
    EXPECT_FALSE(d.project.extension.has_value());
}

TEST(ProjectFileCodec, ExtensionIndexesMustNameRecordsOfTheFile)
{
    Project project;
    // Two Video items, so a clip index must be 0 or 1, with -1 meaning not linked.
    project.blocks[0] = {Picture({0, 15, 160, 105}), Picture({160, 15, 320, 105})};
    struct Case {
        const char* name;
        Extension extension;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"linked transition", {{{3, "Fade", 1, 156, 0, 1}}, {}}, true},
        {"unlinked transition", {{{0, "Fade", 1, 156, -1, -1}}, {}}, true},
        {"clip index past the Video block", {{{3, "Fade", 1, 156, 0, 2}}, {}}, false},
        {"clip index below -1", {{{3, "Fade", 1, 156, -2, 1}}, {}}, false},
        {"negative catalogue index", {{{-1, "Fade", 1, 156, 0, 1}}, {}}, false},
        {"zoom scale 5", {{{3, "Fade", 5, 156, 0, 1}}, {}}, false},
        {"name of 260 bytes", {{{3, std::string(260, 'n'), 1, 156, 0, 1}}, {}}, false},
        {"effects on a Video item", {{}, {{1, 1, {{7, "Grayscale"}}}}}, true},
        {"effects on an item the block lacks", {{}, {{1, 2, {{7, "Grayscale"}}}}}, false},
        {"effects on an empty track", {{}, {{3, 0, {{7, "Grayscale"}}}}}, false},
        {"effects on track type 10", {{}, {{10, 0, {{7, "Grayscale"}}}}}, false},
        {"negative effect index", {{}, {{1, 0, {{-7, "Grayscale"}}}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.extension = c.extension;
        const DecodedProject d = DecodeProject(EncodeProject(project));
        // A rejected extension never costs the blocks: all nine are still read and only the
        // extension is dropped, together with a Corrupted fault.
        EXPECT_EQ(d.blocksRead, 9u);
        EXPECT_EQ(d.fault == DecodeFault::None, c.accepted);
        EXPECT_EQ(d.project.extension.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*d.project.extension, c.extension);
        }
    }
}

TEST(ProjectFileCodec, DamagedOrFutureExtensionRecords)
{
    Project project;
    project.blocks[0] = {Picture({0, 15, 160, 105}), Picture({160, 15, 320, 105})};
    project.extension = Extension{{{3, "Fade", 1, 156, 0, 1}}, {{1, 0, {{7, "Grayscale"}}}}};
    const Bytes file = EncodeProject(project);
    // The extension is encoded last, so its bytes start at the file size minus its encoded size.
    const std::size_t tagAt = file.size() - EncodeExtension(*project.extension).size();
    ASSERT_EQ(file[tagAt], 'O');

    // Cut anywhere inside (with the payload length adjusted): corrupted.
    for (std::size_t cut = tagAt + 4; cut < file.size(); ++cut) {
        Bytes shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::int32_t payload = static_cast<std::int32_t>(cut - 9);
        for (int i = 0; i < 4; ++i)
            shorter[5 + i] = static_cast<std::uint8_t>(payload >> (8 * i));
        const DecodedProject d = DecodeProject(shorter);
        EXPECT_EQ(d.fault, DecodeFault::Corrupted) << cut;
        EXPECT_EQ(d.blocksRead, 9u);
    }

    // A later version is not applied and is no fault.
    Bytes future = file;
    // The value after those four bytes is raised to 2; the decoder keeps an empty extension,
    // applies neither list and reports no fault.
    future[tagAt + 4] = 2;
    const DecodedProject d = DecodeProject(future);
    EXPECT_EQ(d.fault, DecodeFault::None);
    ASSERT_TRUE(d.project.extension.has_value());
    EXPECT_TRUE(d.project.extension->transitions.empty());
    EXPECT_TRUE(d.project.extension->itemEffects.empty());
}

TEST(ProjectFileCodec, StoragePositions)
{
    // Pairs of track type and block position: type 3 goes to block 1, type 5 to block 6, and types
    // 0 and 10 have no block (-1).
    const std::vector<std::pair<std::int32_t, int>> table = {{1, 0}, {3, 1}, {2, 2}, {4, 3}, {7, 4},
                                                             {8, 5}, {5, 6}, {6, 7}, {9, 8}, {0, -1}, {10, -1}};
    for (const auto& [type, position] : table)
        EXPECT_EQ(StoragePositionOf(type), position) << type;
}
