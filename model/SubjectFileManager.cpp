/*
 * Turns a timeline into a project file and back again. Saving checks the path and collection
 * limits, then builds a Project. ProjectOf encodes each track as a block and gathers effects,
 * transitions and the collection into an optional extension. The encoded bytes are decoded again
 * as a check and then written through WriteFileReplacing. Loading checks the name and size, reads
 * the header and payload, and decodes them. Blocks are placed in storage order through a shared
 * Placement, which records the part each record became. Finally ApplyExtension uses those parts to
 * link transitions and restore effects. Every failure sets m_lastError and returns 0.
 */
#include "model/SubjectFileManager.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/VideoPassMediaPart.h"
#include "platform/SafeFileWrite.h"
#include "platform/Utf16.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

using namespace ProjectFile;

namespace {

// Edges and sums of widths the loaded timeline may reach at the current zoom
// scale: what a file may hold, so what was loaded can always be saved again.
constexpr std::int64_t kMaxLoadedExtent = kMaxTimelinePixel;

// Storage positions of the blocks whose videos pair with a sound block.
constexpr std::size_t kVideoBlock = 0;
constexpr std::size_t kPipBlock = 1;
constexpr std::size_t kAudio1Block = 2;
constexpr std::size_t kAudio2Block = 3;

// An edge saved at one zoom scale expressed at another (64 bits: up to eight
// times the largest edge a file holds).
std::int64_t Scaled(std::int32_t x, std::int32_t savedZoom, std::int32_t currentZoom)
{
    // The zoom ratio is applied in double and truncated toward zero; for example, edge 100 saved
    // at zoom 2 becomes 150 at zoom 3.
    const double f = static_cast<double>(currentZoom) / static_cast<double>(savedZoom);
    return static_cast<std::int64_t>(std::trunc(f * x));
}

bool IsValidPlacement(std::int32_t placement)
{
    return placement >= TitlePlacement::MovieStart && placement <= TitlePlacement::MovieEnd;
}

std::string Utf8(const char16_t* text)
{
    return ToUtf8(std::u16string(text));
}

// Finds a part by identity with a linear scan; it returns -1 for null or for a part not on this
// track.
int IndexOn(const CTimeLineZonePart& track, const CMediaPart* part)
{
    if (!part)
        return -1;
    for (std::size_t i = 0; i < track.ItemCount(); ++i)
        if (track.Item(i) == part)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// What one load has read and placed so far.
struct CSubjectFileManager::Placement {
    // One Placement lives for one LoadProjectBytes call, and LoadBlock and ApplyExtension share
    // it.
    Placement(CTimeLineZone& timeline, const Project& project) : timeline(timeline), project(project) {}

    CTimeLineZone& timeline;
    const Project& project;
    // Blocks read whole: a video pairs with sounds from these only.
    std::size_t blocksReadable = 0;
    // The part each record became (null when it placed nothing).
    std::array<std::vector<CMediaPart*>, kBlockCount> placed;
    // Sound records already placed with their video.
    std::array<std::vector<bool>, kBlockCount> pairedAway;
};

CSubjectFileManager::CSubjectFileManager(IMessagePrompt* prompt) : m_prompt(prompt) {}

// Refuse marks the failure as one the user was told about, though the prompt is shown only when
// one was supplied.
int CSubjectFileManager::Refuse(const char16_t* caption, const char16_t* text)
{
    m_lastError = Utf8(text);
    m_refusedWithMessage = true;
    if (m_prompt)
        m_prompt->ShowMessage(caption, text);
    return 0;
}

// Fail is the quiet failure path: the reason is kept but nothing is shown and the message flag is
// cleared.
int CSubjectFileManager::Fail(const std::string& reason)
{
    m_lastError = reason;
    m_refusedWithMessage = false;
    return 0;
}

// A title record carries its settings, while every other kind carries its media and thumbnail
// paths.
std::vector<std::uint8_t> CSubjectFileManager::SaveBlock(CTimeLineZonePart& track)
{
    Block block;
    for (std::size_t i = 0; i < track.ItemCount(); ++i) {
        CMediaPart* part = track.Item(i);
        ItemRecord record;
        record.kind = part->Kind();
        // Each part states the zoom scale its rectangle is expressed at.
        record.zoomScale = part->ZoomScale();
        record.rect = part->Rect();
        if (part->Kind() == MediaKind::Title) {
            // This cast assumes that a part reporting the Title kind is a CSubTitleMediaPart.
            auto& title = static_cast<CSubTitleMediaPart&>(*part);
            // GetTitleAttributes refreshes durationMs from the item's current length first.
            TitleAttributes attributes = title.GetTitleAttributes();
            // The item's own placement is what places it again.
            attributes.placement = title.Placement();
            record.title = std::move(attributes);
        } else {
            record.mediaPath = part->MediaPath();
            record.thumbPath = part->ThumbPath();
        }
        block.push_back(std::move(record));
    }
    return EncodeBlock(block);
}

Project CSubjectFileManager::ProjectOf(CTimeLineZone& timeline, const std::vector<CollectionItem>* collection)
{
    Project project;
    Extension extension;
    const CTimeLineZonePart& video = *timeline.Track(TrackType::Video);
    for (std::size_t position = 0; position < kBlockCount; ++position) {
        CTimeLineZonePart& track = timeline.TrackAtPosition(position);
        const std::vector<std::uint8_t> bytes = SaveBlock(track);
        // Each block goes through the same encoding and decoding the file uses, so the project
        // holds exactly what a reader would see.
        auto block = DecodeBlock(bytes);
        // SaveBlock's bytes always decode unless a record breaks the file's
        // limits; SaveProject checks those before writing.
        if (block)
            project.blocks[position] = std::move(*block);
        else
            project.blocks[position].clear();

        for (std::size_t i = 0; i < track.ItemCount(); ++i) {
            CMediaPart* part = track.Item(i);
            if (!part->Effects().IsEmpty()) {
                // Effects are keyed by track type and item index, which is how ApplyExtension
                // finds the reloaded part.
                ItemEffectsRecord effects{track.Type(), static_cast<std::int32_t>(i), {}};
                for (const VideoEffectEntry& entry : part->Effects().Entries())
                    effects.effects.push_back({entry.effectIndex, entry.name});
                extension.itemEffects.push_back(std::move(effects));
            }
            if (track.Type() == TrackType::Transition && part->Kind() == MediaKind::Transition) {
                const auto& pass = static_cast<const CVideoPassMediaPart&>(*part);
                // The neighbouring clips are stored as indices on the video track, or -1 when a
                // transition has no such clip there.
                extension.transitions.push_back({pass.TransitionIndex(), pass.TransitionName(), pass.ZoomScale(),
                                                 pass.Rect().left, IndexOn(video, pass.ClipBefore()),
                                                 IndexOn(video, pass.ClipAfter())});
            }
        }
    }
    if (collection)
        extension.collection = *collection;
    // The extension is attached only when it has something to keep.
    if (!extension.transitions.empty() || !extension.itemEffects.empty() || !extension.collection.empty())
        project.extension = std::move(extension);
    return project;
}

int CSubjectFileManager::SaveProject(const std::u16string& path, CTimeLineZone& timeline,
                                     const std::vector<CollectionItem>* collection)
{
    // The error state is reset so that a successful save leaves no stale message.
    m_lastError.clear();
    m_refusedWithMessage = false;
    // A file the reader would refuse is not written: name what does not fit.
    for (std::size_t position = 0; position < kBlockCount; ++position) {
        CTimeLineZonePart& track = timeline.TrackAtPosition(position);
        for (std::size_t i = 0; i < track.ItemCount(); ++i) {
            const CMediaPart* part = track.Item(i);
            // Both paths of every item are checked against the 259-byte slot limit before anything
            // is encoded.
            for (const std::string* p : {&part->MediaPath(), &part->ThumbPath()})
                if (p->size() > static_cast<std::size_t>(kMaxPathBytes))
                    return Fail("a project file keeps paths of at most 259 bytes; this one is longer: " + *p);
        }
    }
    if (collection) {
        for (const CollectionItem& item : *collection) {
            // A collection item's kind must lie between Picture and Audio, and its length must not
            // be negative.
            if (item.kind < MediaKind::Picture || item.kind > MediaKind::Audio || item.lengthMs < 0)
                return Fail("the collection item " + item.name + " has a kind or length a project file cannot keep");
            for (const std::string* p : {&item.mediaPath, &item.thumbPath, &item.soundPath, &item.name})
                if (p->size() > static_cast<std::size_t>(kMaxCollectionPathBytes))
                    return Fail("a project file keeps collection paths of at most 4096 bytes; this one is longer: " +
                                *p);
        }
    }
    const Project project = ProjectOf(timeline, collection);
    const std::vector<std::uint8_t> bytes = EncodeProject(project);
    // Decoding the fresh bytes catches records the reader would refuse; nothing is written unless
    // all blocks decode without a fault.
    const DecodedProject check = DecodeProject(bytes);
    if (check.fault != DecodeFault::None || check.blocksRead != kBlockCount) {
        // blocksRead is the first block that did not decode. When every block decoded but a fault
        // remains, the last position is named instead; for example, blocksRead 2 names the track
        // at position 2.
        std::size_t offender = check.blocksRead < kBlockCount ? check.blocksRead : kBlockCount - 1;
        return Fail("the track of type " + std::to_string(timeline.TrackAtPosition(offender).Type()) +
                    " holds an item a project file cannot keep (its place or length is out of range)");
    }
    std::string reason;
    // The target is replaced whole or not at all, and the writer's reason becomes m_lastError.
    if (!WriteFileReplacing(ToUtf8(path), bytes, &reason))
        return Fail(reason);
    return 1;
}

int CSubjectFileManager::LoadProject(const std::u16string& path, CTimeLineZone& timeline,
                                     std::vector<CollectionItem>* collection)
{
    return LoadProject(ToUtf8(path), timeline, collection);
}

int CSubjectFileManager::LoadProject(const std::string& file, CTimeLineZone& timeline,
                                     std::vector<CollectionItem>* collection)
{
    // The collection is emptied first, so a failed load never returns a stale one.
    if (collection)
        collection->clear();
    m_lastError.clear();
    m_refusedWithMessage = false;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return Refuse(ProjectMessages::kCaption, ProjectMessages::kMissingFile);
    // Case-sensitive, anywhere but at the very start.
    const std::size_t extension = file.find(".oxvan");
    if (extension == std::string::npos || extension == 0)
        return Refuse(ProjectMessages::kExtensionCaption, ProjectMessages::kNotProjectFile);

    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail("cannot open " + file + ": " + std::strerror(errno));
    // The closer shuts the descriptor on every return below, successful or not.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // The size is taken from the open descriptor; only a regular file has a size that can bound
    // the payload.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Fail("cannot read " + file + ": not a regular file");

    // It retries after EINTR and stops early at end of file or on an error, returning how many
    // bytes arrived.
    auto readFully = [fd](std::uint8_t* into, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(fd, into + done, count - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    };

    std::vector<std::uint8_t> bytes(kHeaderSize);
    if (readFully(bytes.data(), kHeaderSize) < kHeaderSize)
        return Refuse(ProjectMessages::kCaption, ProjectMessages::kCorrupted);
    // PayloadLengthOf reads the announced length from the header and gives nothing when the header
    // is unusable.
    const auto payloadLength = PayloadLengthOf(bytes);
    // The announced payload must be in the file before any memory is taken
    // for it.
    if (!payloadLength || static_cast<std::uint64_t>(*payloadLength) + kHeaderSize >
                              static_cast<std::uint64_t>(info.st_size))
        return Refuse(ProjectMessages::kCaption, ProjectMessages::kCorrupted);
    bytes.resize(kHeaderSize + static_cast<std::size_t>(*payloadLength));
    // A file that shrinks between fstat and this read still fails here as corrupted.
    if (readFully(bytes.data() + kHeaderSize, static_cast<std::size_t>(*payloadLength)) <
        static_cast<std::size_t>(*payloadLength))
        return Refuse(ProjectMessages::kCaption, ProjectMessages::kCorrupted);
    return LoadProjectBytes(bytes, timeline, collection);
}

int CSubjectFileManager::LoadProjectBytes(std::span<const std::uint8_t> file, CTimeLineZone& timeline,
                                          std::vector<CollectionItem>* collection)
{
    // The state is reset again because callers may pass in-memory bytes here directly.
    if (collection)
        collection->clear();
    m_lastError.clear();
    m_refusedWithMessage = false;
    const DecodedProject decoded = DecodeProject(file);
    Placement placement(timeline, decoded.project);

    // Blocks are placed in order up to the first bad one. A block is also bad
    // when placing it could take the timeline beyond what its pixel
    // arithmetic holds: each item may at worst start at the furthest end and
    // push everything after it by its width.
    const std::int32_t zoom = timeline.ZoomScale();
    // Only blocks that decoded whole may supply sounds to pair with videos.
    placement.blocksReadable = decoded.blocksRead;
    for (std::size_t position = 0; position < kBlockCount; ++position) {
        // The bookkeeping is sized for every block, even unread ones, so index lookups never go
        // past the end.
        placement.placed[position].assign(decoded.project.blocks[position].size(), nullptr);
        placement.pairedAway[position].assign(decoded.project.blocks[position].size(), false);
    }
    std::size_t blocksToPlace = 0;
    for (; blocksToPlace < decoded.blocksRead; ++blocksToPlace) {
        // Each block starts from the furthest end already reached on any track, including blocks
        // placed earlier in this load.
        std::int64_t extent = 0;
        for (std::size_t position = 0; position < kBlockCount; ++position)
            extent = std::max<std::int64_t>(extent, timeline.TrackAtPosition(position).TrackEnd());
        bool fits = true;
        for (const ItemRecord& item : decoded.project.blocks[blocksToPlace]) {
            const std::int64_t left = Scaled(item.rect.left, item.zoomScale, zoom);
            const std::int64_t width = item.title ? WidthForDuration(item.title->durationMs, zoom)
                                                  : Scaled(item.rect.right, item.zoomScale, zoom) - left;
            // Every item is assumed to start at the running extent at the earliest. For example,
            // extent 1000 with left 400 and width 300 gives 1300; a negative width adds nothing.
            extent = std::max(extent, left) + std::max<std::int64_t>(width, 0);
            if (extent > kMaxLoadedExtent) {
                fits = false;
                break;
            }
        }
        if (!fits)
            break;
        // A block is placed before the next one is measured, so the next measurement sees its
        // items in the track ends.
        LoadBlock(placement, blocksToPlace);
    }
    // Load fails unless the decode had no fault and all blocks passed the extent check.
    if (decoded.fault != DecodeFault::None || blocksToPlace < kBlockCount)
        return Refuse(ProjectMessages::kCaption, ProjectMessages::kCorrupted);
    // Transitions are one second long from their left edge.
    if (decoded.project.extension) {
        for (const TransitionRecord& t : decoded.project.extension->transitions)
            if (Scaled(t.left, t.zoomScale, zoom) + kBasePixelsPerSecond * zoom > kMaxLoadedExtent)
                return Refuse(ProjectMessages::kCaption, ProjectMessages::kCorrupted);
    }
    ApplyExtension(placement);
    // The collection is filled only on success, and only when the file carries an extension.
    if (collection && decoded.project.extension)
        *collection = decoded.project.extension->collection;
    return 1;
}

void CSubjectFileManager::LoadBlock(Placement& placement, std::size_t position)
{
    CTimeLineZone& timeline = placement.timeline;
    const std::int32_t zoom = timeline.ZoomScale();
    const Block& block = placement.project.blocks[position];
    const CTimeLineZonePart& blockTrack = timeline.TrackAtPosition(position);
    // Where a video's sound half was saved, if this block holds videos.
    std::size_t soundBlock = kBlockCount;
    // A video block pairs with its sound block: video with the first audio block, and
    // picture-in-picture with the second. Other blocks keep kBlockCount, which means no pairing.
    if (position == kVideoBlock)
        soundBlock = kAudio1Block;
    else if (position == kPipBlock)
        soundBlock = kAudio2Block;
    // A sound block that did not decode whole is never searched, so its records cannot be consumed
    // by videos.
    const bool soundBlockReadable = soundBlock < placement.blocksReadable;

    for (std::size_t i = 0; i < block.size(); ++i) {
        const ItemRecord& item = block[i];
        // A sound record already placed together with a video is skipped so it is not placed
        // twice.
        if (placement.pairedAway[position][i])
            continue;
        // Within the int32 range: the blocks placed passed the extent check.
        const auto left = static_cast<std::int32_t>(Scaled(item.rect.left, item.zoomScale, zoom));

        if (item.kind == MediaKind::Title) {
            // Placed at its saved left edge: the placing rules of a new title
            // (at the start, before or after the clip under the cursor) would
            // move it, or drop it when the clip it followed is not loaded yet.
            if (!item.title || item.title->durationMs <= 0 || !IsValidPlacement(item.title->placement))
                continue;
            const std::int32_t placementCode = item.title->placement;
            // Only titles placed on a clip go to the Title Overlay track; all others go to the
            // Video track.
            CTimeLineZonePart& track = *timeline.Track(
                placementCode == TitlePlacement::OnClip ? TrackType::TitleOverlay : TrackType::Video);
            const std::int32_t width = WidthForDuration(item.title->durationMs, zoom);
            CMediaPart* part = nullptr;
            track.AddItem({}, {}, MediaKind::Title,
                          {left, track.TrackRect().top, left + width, track.TrackRect().bottom}, &part, placementCode,
                          &*item.title);
            placement.placed[position][i] = part;
            // A snapshot is taken after each title that is placed.
            if (part)
                timeline.TakeSnapshot();
            continue;
        }

        const auto right = static_cast<std::int32_t>(Scaled(item.rect.right, item.zoomScale, zoom));
        // One second spans 8 times the zoom in pixels; for example, 160 pixels at zoom 2 is 10000
        // ms.
        const auto durationMs = static_cast<std::int64_t>(std::trunc((right - left) * 1000.0 / (8.0 * zoom)));
        // The item goes to the row of the track it was saved on, whatever the
        // height of the window it was saved from.
        const RECT& trackRect = blockTrack.TrackRect();
        // The saved top is used only when the track has no rectangle yet.
        const POINT point{left, trackRect.IsEmpty() ? item.rect.top : trackRect.top};

        std::string soundPath;
        std::size_t soundIndex = 0;
        bool paired = false;
        if (item.kind == MediaKind::Video && soundBlockReadable) {
            const Block& sounds = placement.project.blocks[soundBlock];
            for (std::size_t j = 0; j < sounds.size(); ++j) {
                // Pairing uses the first unpaired audio record with the same saved left edge and
                // zoom scale, compared before any scaling.
                if (!placement.pairedAway[soundBlock][j] && sounds[j].kind == MediaKind::Audio &&
                    sounds[j].rect.left == item.rect.left && sounds[j].zoomScale == item.zoomScale) {
                    soundPath = sounds[j].mediaPath;
                    soundIndex = j;
                    paired = true;
                    break;
                }
            }
        }
        CMediaPart* part =
            timeline.PlaceMedia(item.mediaPath, item.thumbPath, item.kind, point, durationMs, soundPath, false);
        placement.placed[position][i] = part;
        if (paired) {
            placement.pairedAway[soundBlock][soundIndex] = true;
            // The sound record maps to the video's linked part, so effects saved for the audio
            // item find it.
            placement.placed[soundBlock][soundIndex] = part ? part->LinkedPart() : nullptr;
        }
    }
}

void CSubjectFileManager::ApplyExtension(Placement& placement)
{
    if (!placement.project.extension)
        return;
    CTimeLineZone& timeline = placement.timeline;
    const Extension& extension = *placement.project.extension;
    const auto& videoParts = placement.placed[kVideoBlock];
    auto videoPart = [&](std::int32_t index) -> CMediaPart* {
        // An index of -1, or any index past the placed videos, gives null.
        return index >= 0 && static_cast<std::size_t>(index) < videoParts.size()
                   ? videoParts[static_cast<std::size_t>(index)]
                   : nullptr;
    };

    bool transitionsPlaced = false;
    for (const TransitionRecord& record : extension.transitions) {
        // A transition that the timeline will not add at this position is skipped, and so is
        // everything recorded for it.
        CMediaPart* part = timeline.AddTransition(
            static_cast<std::int32_t>(Scaled(record.left, record.zoomScale, timeline.ZoomScale())));
        if (!part)
            continue;
        transitionsPlaced = true;
        auto& pass = static_cast<CVideoPassMediaPart&>(*part);
        pass.SetTransition(record.catalogueIndex, record.name);
        CMediaPart* before = videoPart(record.clipBefore);
        CMediaPart* after = videoPart(record.clipAfter);
        // Clips are linked both ways only when both were placed and are distinct parts.
        if (before && after && before != after) {
            pass.SetClipBefore(before);
            pass.SetClipAfter(after);
            before->SetNextClip(after);
            before->SetTransitionOut(&pass);
            after->SetPrevClip(before);
            after->SetTransitionIn(&pass);
        }
    }
    for (const ItemEffectsRecord& record : extension.itemEffects) {
        // A track type with no storage position gives a negative value, and its effects are
        // dropped.
        const int position = StoragePositionOf(record.trackType);
        if (position < 0)
            continue;
        const auto& parts = placement.placed[static_cast<std::size_t>(position)];
        if (record.itemIndex < 0 || static_cast<std::size_t>(record.itemIndex) >= parts.size())
            continue;
        // A record that placed nothing has a null part here, so its effects are skipped.
        CMediaPart* part = parts[static_cast<std::size_t>(record.itemIndex)];
        if (!part)
            continue;
        for (const EffectRecord& effect : record.effects)
            part->AddEffect(effect.name, effect.effectIndex);
    }
    // The transitions are part of the loaded state an undo comes back to.
    if (transitionsPlaced)
        timeline.TakeSnapshot();
}
