#pragma once
// What a timeline holds, as JSON for people and scripts (the --info command):
//   {"zoomScale": Z, "tracks": [ {"type": T, "label": L, "items": [ ... ]}, ... ]}
// with the nine tracks in storage order. Each item: kind, left, right, top,
// bottom, startMs, endMs, media, thumb, linked ({"type", "index"} of the other
// half or null), effects ([{"id", "name"}]), title ({"placement", "kind",
// "animation", "firstText", "secondText", "durationMs"} or null) and
// transition ({"index", "name", "clipBefore", "clipAfter"} or null).
// With a collection, a further key "collection": [ {"kind", "media", "thumb",
// "sound", "name", "lengthMs"}, ... ] in list order.
#include "model/CollectionItem.h"

#include <cstdint>
#include <string>
#include <vector>

class CTimeLineZone;

// The screen label of a track type ("" for the hidden ones).
std::string TrackLabel(std::int32_t trackType);
// Ends with a newline.
std::string ProjectInfoJson(CTimeLineZone& timeline, const std::vector<CollectionItem>* collection = nullptr);
