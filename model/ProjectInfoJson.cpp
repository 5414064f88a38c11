/*
 * Builds the JSON text of the info command from a timeline and an optional media collection, by
 * plain string concatenation. ProjectInfoJson walks the tracks in storage position order and
 * writes each item through ItemJson, which turns linked halves and transition neighbours into a
 * type and index by scanning every track again through Locate. Strings go through the two Quoted
 * overloads: 8-bit paths keep valid UTF-8 and replace invalid bytes, while UTF-16 title texts
 * escape each non-ASCII code unit. Everything is appended into one std::string, which is returned
 * whole.
 */
#include "model/ProjectInfoJson.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TrackTable.h"
#include "model/VideoPassMediaPart.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

void AppendEscapedCodeUnit(std::string& out, std::uint32_t c)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
    out += buffer;
}

void AppendAscii(std::string& out, char c)
{
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        if (static_cast<unsigned char>(c) < 0x20)
            AppendEscapedCodeUnit(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
}

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t cp = 0;
    // Lead bytes 0xC0 and 0xC1 fall through to the rejection because they could only start
    // overlong two-byte forms. Bytes 0xF5 and above would decode past U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, min = 0x80, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, min = 0x800, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, min = 0x10000, cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid, and this check also keeps byte()
    // from reading past the end.
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogate halves. For example, E0 80
    // 80 decodes to 0, which is below min 0x800 and so is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// 8-bit paths: UTF-8 as it is; a byte that is not valid UTF-8 becomes U+FFFD
// so the output always parses.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            AppendAscii(out, static_cast<char>(c));
            ++i;
        } else if (const std::size_t n = Utf8SequenceAt(text, i)) {
            out.append(text, i, n);
            i += n;
        } else {
            AppendEscapedCodeUnit(out, 0xFFFD);
            ++i;
        }
    }
    return out + "\"";
}

// UTF-16 texts: non-ASCII code units as \u escapes.
std::string Quoted(const std::u16string& text)
{
    std::string out = "\"";
    for (char16_t c : text) {
        if (c < 0x80)
            AppendAscii(out, static_cast<char>(c));
        else
            AppendEscapedCodeUnit(out, c);
    }
    return out + "\"";
}

// Finds `part` by pointer identity and returns its track type and index within that track. A null
// pointer, or a part on no track, gives nullopt. Each call rescans every item, so each link costs
// a full pass.
std::optional<std::pair<std::int32_t, std::size_t>> Locate(const CTimeLineZone& timeline, const CMediaPart* part)
{
    if (!part)
        return std::nullopt;
    for (std::size_t position = 0; position < CTimeLineZone::kTrackCount; ++position) {
        const CTimeLineZonePart& track = timeline.TrackAtPosition(position);
        for (std::size_t i = 0; i < track.ItemCount(); ++i)
            if (track.Item(i) == part)
                return std::make_pair(track.Type(), i);
    }
    return std::nullopt;
}

std::string PlaceOf(const CTimeLineZone& timeline, const CMediaPart* part)
{
    const auto place = Locate(timeline, part);
    if (!place)
        return "null";
    // The third item of a track of type 2, for example, gives {"type": 2, "index": 2}.
    return "{\"type\": " + std::to_string(place->first) + ", \"index\": " + std::to_string(place->second) + "}";
}

std::string ItemJson(CTimeLineZone& timeline, CMediaPart& part)
{
    const RECT& r = part.Rect();
    std::string out = "{\"kind\": " + std::to_string(part.Kind()) + ", \"left\": " + std::to_string(r.left) +
                      ", \"right\": " + std::to_string(r.right) + ", \"top\": " + std::to_string(r.top) +
                      ", \"bottom\": " + std::to_string(r.bottom) + ", \"startMs\": " + std::to_string(part.StartMs()) +
                      ", \"endMs\": " + std::to_string(part.EndMs()) + ",\n     \"media\": " + Quoted(part.MediaPath()) +
                      ", \"thumb\": " + Quoted(part.ThumbPath()) + ", \"linked\": " +
                      PlaceOf(timeline, part.LinkedPart()) + ",\n     \"effects\": [";
    bool first = true;
    for (const VideoEffectEntry& effect : part.Effects().Entries()) {
        out += first ? "" : ", ";
        first = false;
        out += "{\"id\": " + std::to_string(effect.effectIndex) + ", \"name\": " + Quoted(effect.name) + "}";
    }
    out += "],\n     \"title\": ";
    // The static casts depend on Kind() matching the concrete class. Only a Title part is treated
    // as CSubTitleMediaPart, and only a Transition part as CVideoPassMediaPart.
    if (part.Kind() == MediaKind::Title) {
        auto& title = static_cast<CSubTitleMediaPart&>(part);
        const TitleAttributes& a = title.GetTitleAttributes();
        out += "{\"placement\": " + std::to_string(title.Placement()) + ", \"kind\": " + std::to_string(a.kind) +
               ", \"animation\": " + std::to_string(a.animation) + ", \"firstText\": " + Quoted(a.firstText) +
               ", \"secondText\": " + Quoted(a.secondText) + ", \"durationMs\": " + std::to_string(a.durationMs) +
               "}";
    } else {
        out += "null";
    }
    out += ", \"transition\": ";
    if (part.Kind() == MediaKind::Transition) {
        const auto& pass = static_cast<const CVideoPassMediaPart&>(part);
        out += "{\"index\": " + std::to_string(pass.TransitionIndex()) + ", \"name\": " +
               Quoted(pass.TransitionName()) + ", \"clipBefore\": " + PlaceOf(timeline, pass.ClipBefore()) +
               ", \"clipAfter\": " + PlaceOf(timeline, pass.ClipAfter()) + "}";
    } else {
        out += "null";
    }
    return out + "}";
}

}  // namespace

std::string TrackLabel(std::int32_t trackType)
{
    return std::string(Tracks::Label(trackType));
}

std::string ProjectInfoJson(CTimeLineZone& timeline, const std::vector<CollectionItem>* collection)
{
    std::string out = "{\"zoomScale\": " + std::to_string(timeline.ZoomScale()) + ",\n \"tracks\": [";
    for (std::size_t position = 0; position < CTimeLineZone::kTrackCount; ++position) {
        CTimeLineZonePart& track = timeline.TrackAtPosition(position);
        // A separator goes before every element except the first, so no trailing commas appear and
        // an empty track prints "items": [].
        out += position == 0 ? "\n  " : ",\n  ";
        out += "{\"type\": " + std::to_string(track.Type()) + ", \"label\": " + Quoted(TrackLabel(track.Type())) +
               ", \"items\": [";
        for (std::size_t i = 0; i < track.ItemCount(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            out += ItemJson(timeline, *track.Item(i));
        }
        out += "]}";
    }
    out += "]";
    // Without a collection the key is left out entirely. A collection that is present but empty
    // gives "collection": [].
    if (collection) {
        out += ",\n \"collection\": [";
        for (std::size_t i = 0; i < collection->size(); ++i) {
            const CollectionItem& item = (*collection)[i];
            out += i == 0 ? "\n  " : ",\n  ";
            out += "{\"kind\": " + std::to_string(item.kind) + ", \"media\": " + Quoted(item.mediaPath) +
                   ", \"thumb\": " + Quoted(item.thumbPath) + ",\n   \"sound\": " + Quoted(item.soundPath) +
                   ", \"name\": " + Quoted(item.name) + ", \"lengthMs\": " + std::to_string(item.lengthMs) + "}";
        }
        out += "]";
    }
    return out + "}\n";
}
