#include "production/ToolOperations.h"

#include "platform/ProgramFolder.h"
#include "production/TimeTexts.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// For the operations that run without a recipient.
ToolRunOptions WithoutRecipient(const ToolRunOptions& options)
{
    ToolRunOptions quiet = options;
    quiet.recipient = nullptr;
    return quiet;
}

// The position of the extension's "." in the file name, or npos.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The tool creates its output file before it knows whether it can fill it:
// an empty result is no result.
bool HasContent(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::string PercentName(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos)
        return path + "%";
    return path.substr(0, dot) + "%" + path.substr(dot);
}

std::string MakeThumbnailCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return tool + " -i \"" + source + "\" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 \"" + target + "\"";
}

int MakeThumbnail(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunTool(MakeThumbnailCommand(ToolPath(), source, target), WithoutRecipient(options));
}

std::string ConvertToWavCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return tool + " -i \"" + source + "\" -y -ar 44100 -ac 2 -ab 192 -f wav \"" + target + "\"";
}

int ConvertToWav(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunTool(ConvertToWavCommand(ToolPath(), source, target), WithoutRecipient(options));
}

std::string ConvertToMpeg2Command(const std::string& tool, const std::string& source, const std::string& target)
{
    return tool + " -y  -i \"" + source + "\" -q:v 2 -vcodec mpeg2video -r 29 \"" + target + "\"";
}

int ConvertToMpeg2(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunTool(ConvertToMpeg2Command(ToolPath(), source, target), WithoutRecipient(options));
}

std::string ReencodeVideoCommand(const std::string& tool, const std::string& target, const std::string& source,
                                 const std::string& size, const std::string& codec, const std::string& fps)
{
    return tool + " -y  -i \"" + source + "\" -r " + fps + " -s " + size + " -vcodec " + codec
           + " -q:v 2 -acodec ac3 \"" + target + "\"";
}

int ReencodeVideo(std::string target, std::string source, std::string size, std::string codec, std::string fps,
                  const ToolRunOptions& options)
{
    return RunTool(ReencodeVideoCommand(ToolPath(), target, source, size, codec, fps), WithoutRecipient(options));
}

std::string CutClipCommand(const std::string& tool, const std::string& source, const std::string& target,
                           std::int64_t startMs, std::int64_t endMs)
{
    return tool + " -y -ss " + FormatCutTime(startMs) + " -t " + FormatCutTime(endMs - startMs) + " -i \"" + source
           + "\" -vcodec copy -acodec copy \"" + target + "\"";
}

int CutClip(std::string source, std::string target, std::int64_t startMs, std::int64_t endMs,
            const ToolRunOptions& options)
{
    return RunTool(CutClipCommand(ToolPath(), source, target, startMs, endMs), options);
}

std::string MuxAc3AudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                               const std::string& audio)
{
    return tool + " -y  -i \"" + video + "\" -i \"" + audio + "\" -vcodec copy -acodec ac3 -map 0:0 -map 1:0 \""
           + target + "\"";
}

int MuxAc3Audio(std::string target, std::string video, std::string audio, const ToolRunOptions& options)
{
    return RunTool(MuxAc3AudioCommand(ToolPath(), target, video, audio), options);
}

std::string MuxCopyAudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                                const std::string& audio)
{
    return tool + " -y  -i \"" + video + "\" -i \"" + audio + "\" -vcodec copy -acodec copy -map 0:0 -map 1:0 \""
           + target + "\"";
}

int MuxCopyAudio(std::string target, std::string video, std::string audio, const ToolRunOptions& options)
{
    return RunTool(MuxCopyAudioCommand(ToolPath(), target, video, audio), options);
}

std::string ExtractStreamCommand(const std::string& tool, const std::string& source, const std::string& target,
                                 int which)
{
    if (which == 1)
        return tool + " -i \"" + source + "\" -vcodec copy -an -y \"" + target + "\"";
    return tool + " -i \"" + source + "\" -vn -acodec copy -y \"" + target + "\"";
}

int ExtractStream(std::string source, std::string target, int which, const ToolRunOptions& options)
{
    return RunTool(ExtractStreamCommand(ToolPath(), source, target, which), options);
}

std::string OverlayPictureCommand(const std::string& tool, const std::string& mainName,
                                  const std::string& pictureName, const std::string& resultName)
{
    return tool + " -y  -i " + mainName + " -vf \"movie=" + pictureName
           + "[mv];[in][mv] overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2[out]\" -q:v 2 " + resultName;
}

int OverlayPicture(std::string mainPath, std::string picturePath, const ToolRunOptions& options)
{
    const std::string resultPath = PercentName(mainPath);
    const std::string mainName = fs::path(mainPath).filename().string();
    const std::string pictureName = fs::path(picturePath).filename().string();
    const std::string resultName = fs::path(resultPath).filename().string();

    // The tool reads and writes bare names in the folder the program writes
    // its own files to; it runs there, the process's own folder stays.
    const std::string folder = ProgramFolder::WritablePath();
    const std::string mainCopy = folder + "/" + mainName;
    const std::string pictureCopy = folder + "/" + pictureName;
    const std::string resultCopy = folder + "/" + resultName;
    RemoveFile(resultPath);  // a result of an earlier run must not pass for this one
    std::vector<std::string> copies;  // only what this call made there
    for (const auto& [from, to] : {std::pair{picturePath, pictureCopy}, std::pair{mainPath, mainCopy}}) {
        if (SameFile(from, to))
            continue;
        std::error_code ec;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (!ec)
            copies.push_back(to);
    }

    ToolRunOptions inFolder = options;
    inFolder.workingFolder = folder;
    const int result = RunTool(OverlayPictureCommand(ToolPath(), mainName, pictureName, resultName), inFolder);

    if (!HasContent(resultCopy))
        RemoveFile(resultCopy);
    else if (!SameFile(resultCopy, resultPath)) {
        std::error_code ec;
        fs::copy_file(resultCopy, resultPath, fs::copy_options::overwrite_existing, ec);
        RemoveFile(resultCopy);
    }
    for (const std::string& copy : copies)
        RemoveFile(copy);

    if (HasContent(resultPath)) {
        RemoveFile(mainPath);
        std::error_code ec;
        fs::rename(resultPath, mainPath, ec);
    }
    return result;
}

std::string MixConvertCommand(const std::string& tool, const std::string& second, const std::string& converted)
{
    return tool + " -y  -i \"" + second + "\" -acodec ac3 -f mp4 \"" + converted + "\"";
}

std::string MixAudioCommand(const std::string& mixTool, const std::string& main, const std::string& second,
                            const std::string& mixOutput)
{
    return mixTool + " -i \"" + main + "\" -i \"" + second
           + "\" -filter_complex amix=inputs=2:duration=first:dropout_transition=2  -acodec ac3 -y \"" + mixOutput
           + "\"";
}

int MixAudio(std::string mainPath, std::string secondPath, const ToolRunOptions& options)
{
    const std::size_t dot = ExtensionDot(mainPath);
    if (dot == std::string::npos)
        return 0;
    const std::string mixOutput = mainPath.substr(0, dot) + "_temp" + mainPath.substr(dot);
    const std::size_t secondDot = ExtensionDot(secondPath);
    const std::string converted =
        (secondDot == std::string::npos ? secondPath : secondPath.substr(0, secondDot)) + "temp." + "mp4";

    // A file left by an earlier run must not pass for this conversion.
    RemoveFile(converted);
    RunTool(MixConvertCommand(ToolPath(), secondPath, converted), options);
    const bool convertedMade = HasContent(converted);
    const std::string second = convertedMade ? converted : secondPath;

    RemoveFile(mixOutput);
    const int result = RunTool(MixAudioCommand(MixToolPath(), mainPath, second, mixOutput), options);
    if (IsFile(converted))
        RemoveFile(converted);
    // The main file is given up only for a mix that exists.
    if (result != 1 || !HasContent(mixOutput)) {
        RemoveFile(mixOutput);
        return 0;
    }
    RemoveFile(mainPath);
    std::error_code ec;
    fs::rename(mixOutput, mainPath, ec);
    return ec ? 0 : 1;
}
