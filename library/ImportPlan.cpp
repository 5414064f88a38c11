#include "library/ImportPlan.h"

#include "model/MediaKind.h"
#include "platform/ProgramFolder.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace ImportPlan {

namespace {

// The dialog filters are the one table of what each kind takes: the types
// the FFmpeg libraries and the picture readers take, then "All files" (a file
// of another name is tried as the dialog's kind).
const std::array<std::string, 3> kFilters = {
    "Image File(*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.tif;*.tiff)|"
    "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.tif;*.tiff|All files(*.*)|*.*||",
    "Video File(*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf;*.mov;*.m4v;*.webm;*.3gp;*.ts;*.mts;"
    "*.m2ts;*.ogv)|*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf;*.mov;*.m4v;*.webm;*.3gp;*.ts;*.mts;"
    "*.m2ts;*.ogv|All files(*.*)|*.*||",
    "Audio file(*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;*.ogg;*.oga;*.flac;*.opus)|"
    "*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;*.ogg;*.oga;*.flac;*.opus|All files(*.*)|*.*||",
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WritableIn(const std::string& folder, const std::string& name)
{
    const std::string dir = ProgramFolder::WritablePath() + "/" + folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir + "/" + name;
}

}  // namespace

const std::string& FilterText(int kind)
{
    static const std::string none;
    if (kind < MediaKind::Picture || kind > MediaKind::Audio)
        return none;
    return kFilters[static_cast<std::size_t>(kind - 1)];
}

std::vector<std::string> Extensions(int kind)
{
    // The patterns of the first pair: "Description|*.a;*.b|All files|*.*||".
    const std::string& filter = FilterText(kind);
    const std::size_t bar = filter.find('|');
    if (bar == std::string::npos)
        return {};
    const std::string patterns = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        const std::string pattern = patterns.substr(start, end - start);
        if (pattern.size() > 1 && pattern[0] == '*')
            out.push_back(Lower(pattern.substr(1)));
        start = end + 1;
    }
    return out;
}

int KindForPath(const std::string& path)
{
    const std::string name = Lower(NameOf(path));
    // A sound ".rm" is also a video ".rm": a dropped one is taken as a video,
    // as the video dialog lists it first.
    for (int kind : {MediaKind::Video, MediaKind::Picture, MediaKind::Audio})
        for (const std::string& extension : Extensions(kind))
            if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(),
                                                                extension) == 0)
                return kind;
    return 0;
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ThumbnailPathFor(const std::string& name)
{
    return WritableIn("videothumb", name + ".jpg");
}

std::string Mpeg2PathFor(const std::string& name)
{
    return WritableIn("tempmedia", name + ".mpg");
}

std::string WavPathFor(const std::string& name)
{
    return WritableIn("tempmedia", name + ".wav");
}

std::string SoundThumbnailPath()
{
    return ProgramFolder::DataFile("miniaudio.dll");
}

bool IsRealMediaSound(const std::string& path)
{
    return Lower(path).find(".rm") != std::string::npos;
}

bool HasContent(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool IsOwnThumbnail(const std::string& path)
{
    const fs::path folder = fs::path(ProgramFolder::WritablePath() + "/videothumb").lexically_normal();
    const fs::path file = fs::path(path).lexically_normal();
    return file.has_filename() && file.parent_path() == folder;
}

bool IsReadablePicture(const std::string& path)
{
    if (!HasContent(path))
        return false;
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && !size.isEmpty();
}

void EnsureThumbnail(const std::string& path)
{
    if (IsReadablePicture(path))
        return;
    std::error_code ec;
    fs::remove(path, ec);
    // The thumbnail folder may have been cleared away with its pictures.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Not over an existing file (the removal above may have failed).
    fs::copy_file(ProgramFolder::DataFile("videoThumb.dll"), path, fs::copy_options::skip_existing, ec);
}

}  // namespace ImportPlan
