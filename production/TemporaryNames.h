#pragma once
// Names of the files of production: the parts of a movie's name and the name
// the finished movie takes from its file type. What production writes for
// itself lies in its work folder, never beside the user's media.
#include <cstdint>
#include <string>

namespace TemporaryNames {

// The path up to (not including) its last "."; the whole path when it has none.
std::string Stem(const std::string& path);
// The rest of the path from its last "." (empty when it has none).
std::string Extension(const std::string& path);
bool HasExtension(const std::string& path);
// The final movie: the target up to and including its last "." + the file
// type's extension ("ipodmp4" gives "mp4").
std::string FinalName(const std::string& target, const std::string& fileTypeCode);
std::string OutputExtension(const std::string& fileTypeCode);

// Picture A of a transition: writable folder + "/videothumb/" + file name
// with extension + ".bmp".
std::string VideoThumbPath(const std::string& clipPath);

}  // namespace TemporaryNames
