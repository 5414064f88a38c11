#pragma once
// Names of the intermediate files of production. Each is made by inserting a
// marker before the extension of the file it derives from, so a person who
// finds one left behind can tell where it came from. All of them lie in the
// production's work folder, never beside the user's media.
#include <cstdint>
#include <string>

namespace TemporaryNames {

// The path up to (not including) its last "."; the whole path when it has none.
std::string Stem(const std::string& path);
// The rest of the path from its last "." (empty when it has none).
std::string Extension(const std::string& path);
bool HasExtension(const std::string& path);
// stem + marker + extension ("clip.mpg", "%" gives "clip%.mpg").
std::string WithMarker(const std::string& path, const std::string& marker);

// stem + "_video" + extension and stem + "_audio" + ".mp4".
std::string VideoStreamName(const std::string& movie);
std::string AudioStreamName(const std::string& movie);
// audio stem + k + ".mp4" (k from 1).
std::string AudioSegmentName(const std::string& audio, int k);
// stem + "$" + extension: a later piece of the main video.
std::string PieceName(const std::string& target);
// stem + "$%" + ".mp4": the stage file of the final container.
std::string StageName(const std::string& target);
// The final movie: the target up to and including its last "." + the file
// type's extension ("ipodmp4" gives "mp4").
std::string FinalName(const std::string& target, const std::string& fileTypeCode);
std::string OutputExtension(const std::string& fileTypeCode);

// Picture A of a transition: writable folder + "/videothumb/" + file name
// with extension + ".bmp".
std::string VideoThumbPath(const std::string& clipPath);

}  // namespace TemporaryNames
