/*
 * Remembers the wizard's choices in one INI group through QSettings and works out the proposed
 * name, the size estimate and its wording. Loading and storing each open their own QSettings on
 * the given path, so no file stays open between calls. On load, a value is kept only when the
 * current choice lists still offer it. An empty path makes loading return the unchosen defaults
 * and storing return false.
 */
#include "shell/SaveFilmSettings.h"

#include "platform/ProgramFolder.h"
#include "production/FileTypeChoices.h"
#include "production/FrameSizeText.h"

#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// QSettings puts every key under this group, so the file holds them in a [savemovie] section.
constexpr char kGroup[] = "savemovie";

// Linear search, true when any element equals the value; serves both the text lists and the
// integer rate list.
template <typename List, typename Value>
bool Offered(const List& list, const Value& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string DefaultSaveFilmSettingsPath()
{
    return ProgramFolder::WritableFile("savemovie.ini");
}

SaveFilmChoices LoadSaveFilmChoices(const std::string& settingsPath)
{
    SaveFilmChoices choices;
    if (settingsPath.empty())
        return choices;
    QSettings settings(QString::fromStdString(settingsPath), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    const auto text = [&settings](const char* key) { return settings.value(QLatin1String(key)).toString().toStdString(); };
    // A value the lists no longer offer, or one edited by hand, is left empty, so the wizard falls
    // back to its first entry.
    if (const std::string code = text("type"); IsFileTypeCode(code))
        choices.fileTypeCode = code;
    if (const std::string size = text("size"); Offered(FrameSizeChoices, size))
        choices.sizeText = size;
    if (const std::string aspect = text("aspect"); Offered(AspectChoices, aspect))
        choices.aspectText = aspect;
    // toInt clears ok for a missing or non-numeric value, which would otherwise come back as 0.
    bool ok = false;
    if (const int fps = settings.value(QLatin1String("fps")).toInt(&ok); ok && Offered(FrameRateChoices, fps))
        choices.fps = fps;
    return choices;
}

bool StoreSaveFilmChoices(const std::string& settingsPath, const SaveFilmChoices& choices)
{
    if (settingsPath.empty())
        return false;
    QSettings settings(QString::fromStdString(settingsPath), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QLatin1String("type"), QString::fromStdString(choices.fileTypeCode));
    settings.setValue(QLatin1String("size"), QString::fromStdString(choices.sizeText));
    settings.setValue(QLatin1String("aspect"), QString::fromStdString(choices.aspectText));
    settings.setValue(QLatin1String("fps"), choices.fps);
    settings.endGroup();
    // sync writes the file now, so status() reports a failed write before this returns.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::string ProposedMovieName(const std::string& projectPath)
{
    const std::string stem = std::filesystem::path(projectPath).stem().string();
    // A path with no file name has an empty stem, and a path ending in "." or ".." has that as its
    // stem; all three give "movie_".
    return stem.empty() || stem == "." || stem == ".." ? std::string("movie_") : stem;
}

std::optional<std::int64_t> EstimateMovieBytes(const std::string& fileTypeCode, const std::string& movieSizeText,
                                               int fps, std::int64_t lengthMs)
{
    const auto size = ParseFrameSizeText(movieSizeText);
    if (!size || fps <= 0 || lengthMs <= 0)
        return std::nullopt;
    // The final container encodes with the tool's defaults: H.264 at its
    // default quality spends bits by picture area (about 0.08 bit a pixel of
    // every frame on camera footage); the older codecs aim at 200 kb/s and
    // overshoot at large frames.
    const bool h264 = fileTypeCode == "mp4" || fileTypeCode == "mkv" || fileTypeCode == "ipodmp4" ||
                      fileTypeCode == "mov" || fileTypeCode == "psp";
    // Example: 1280x720 at 30 fps is 27,648,000 pixels a second; H.264 gives 2,211,840 bits, plus
    // 160,000 for sound; 60,000 ms then yields 17,788,800 bytes.
    const double pixelsPerSecond = double(size->width) * size->height * fps;
    // For other types the 0.02 share only wins above 10,000,000 pixels a second; below that
    // 200,000 bits is used.
    const double videoBits = h264 ? pixelsPerSecond * 0.08 : std::max(200000.0, pixelsPerSecond * 0.02);
    const double soundBits = 160000.0;
    return static_cast<std::int64_t>((videoBits + soundBits) * double(lengthMs) / 1000.0 / 8.0);
}

std::string BytesInWords(std::int64_t bytes)
{
    // A negative count prints as "0 bytes".
    if (bytes < 1024)
        return std::to_string(std::max<std::int64_t>(bytes, 0)) + " bytes";
    const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // The unit stops at PB, so larger values stay in PB with a bigger number.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    // The threshold sits below 100 so that a value "%.1f" would round up to "100.0" prints as
    // "100" instead; 1536 bytes gives "1.5 KB".
    if (value < 99.95)
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    return text;
}
