#pragma once
// What importing a file into the collection is made of: the file-dialog
// filter and the extensions of each kind, the name shown under a picture, the
// files derived from an imported file ("videothumb" and "tempmedia" in the
// program's writable folder), and the default-thumbnail rule.
#include <cstdint>
#include <string>
#include <vector>

namespace ImportPlan {

// The file dialog's filter of a kind (1, 2 or 3), as the dialog's resource
// text holds it: "Description(*.a;*.b)|*.a;*.b|All files(*.*)|*.*||".
const std::string& FilterText(int kind);
// The extensions of a kind (its filter's first pattern list), lower case,
// with their dot.
std::vector<std::string> Extensions(int kind);
// The kind a file of this name is imported as (by its extension, any case),
// or 0 when the collection takes no such file.
int KindForPath(const std::string& path);

// The text after the last "/" (the whole path when there is none).
std::string NameOf(const std::string& path);
// writable folder + "/videothumb/" + name + ".jpg".
std::string ThumbnailPathFor(const std::string& name);
// writable folder + "/tempmedia/" + name + ".mpg": the MPEG-2 copy of a
// video the player cannot open.
std::string Mpeg2PathFor(const std::string& name);
// writable folder + "/tempmedia/" + name + ".wav": the sound of a video, or
// the WAV copy of a RealMedia sound.
std::string WavPathFor(const std::string& name);
// The picture every sound item shows: the program folder's "miniaudio.dll".
std::string SoundThumbnailPath();
// Whether a sound must be converted to WAV first: its path, in lower case,
// holds ".rm".
bool IsRealMediaSound(const std::string& path);

// A file with bytes in it.
bool HasContent(const std::string& path);
// A thumbnail that cannot be read as a picture, or is empty, is replaced by a
// copy of the program folder's "videoThumb.dll".
void EnsureThumbnail(const std::string& path);
// Whether a path names a file directly inside the "videothumb" folder: only
// those are the import's own to replace (a project file may name any path).
bool IsOwnThumbnail(const std::string& path);
// Whether a picture file can be read (its header gives a size).
bool IsReadablePicture(const std::string& path);

}  // namespace ImportPlan
