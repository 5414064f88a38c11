/*
 * Splits paths into stem and extension at a dot in the last path component, names the finished
 * movie from a file type code, and places video thumbnails in the program's writable folder.
 */
#include "production/TemporaryNames.h"

#include "platform/ProgramFolder.h"

namespace TemporaryNames {

namespace {

// For "/a.b/clip" it returns npos; for "/a/clip.mp4" it returns the dot's position, so Stem gives
// "/a/clip" and Extension gives ".mp4".
std::string::size_type LastDot(const std::string& path)
{
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot inside a folder name is not an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

}  // namespace

std::string Stem(const std::string& path)
{
    const auto dot = LastDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string Extension(const std::string& path)
{
    const auto dot = LastDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool HasExtension(const std::string& path)
{
    return LastDot(path) != std::string::npos;
}

std::string OutputExtension(const std::string& fileTypeCode)
{
    return fileTypeCode == "ipodmp4" ? std::string("mp4") : fileTypeCode;
}

std::string FinalName(const std::string& target, const std::string& fileTypeCode)
{
    // For example, "out.avi" with "ipodmp4" gives "out.mp4".
    return Stem(target) + "." + OutputExtension(fileTypeCode);
}

std::string VideoThumbPath(const std::string& clipPath)
{
    const auto slash = clipPath.rfind('/');
    // For "/x/clip.mp4" this gives "/videothumb/clip.mp4.bmp" under the writable folder.
    const std::string fileName = slash == std::string::npos ? clipPath : clipPath.substr(slash + 1);
    return ProgramFolder::WritablePath() + "/videothumb/" + fileName + ".bmp";
}

}  // namespace TemporaryNames
