#pragma once
// One imported file of the media collection: what the collection shows and
// what a drag onto the timeline places. Kept with the project (the project
// file's collection record, ProjectFileCodec.h).
#include <cstdint>
#include <string>

struct CollectionItem {
    std::int32_t kind = 0;      // MediaKind: 1 picture, 2 video, 3 sound
    std::string mediaPath;      // the file placed on the timeline: the imported file or its converted copy
    std::string thumbPath;      // the picture shown in the list
    std::string soundPath;      // videos and sounds: the sound placed with them
    std::string name;           // file name with extension, shown under the picture
    std::int64_t lengthMs = 0;  // videos and sounds; 0 for pictures

    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};
