#include "production/CommandTemplates.h"

std::string FillTemplate(std::string_view commandTemplate, const TemplateValues& values)
{
    // One pass from left to right: an inserted value is never searched again,
    // so a path that happens to hold "<target>" stays as it is.
    std::string text;
    for (std::size_t at = 0; at < commandTemplate.size();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (commandTemplate.substr(at, placeholder.size()) == placeholder) {
                text += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            text += commandTemplate[at++];
    }
    return text;
}

std::string JoinSourceList(const std::vector<std::string>& parts)
{
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "\"" : "+\"") + parts[i] + "\"";
    return list;
}

std::string FillCmdToMpegPs29(const std::string& tool, const std::string& source, const std::string& target)
{
    return FillTemplate(CmdToMpegPs29, {{"<ffmpeg.exe>", tool}, {"<source>", source}, {"<target>", target}});
}

std::string FillCmdToMpegPs(const std::string& tool, const std::string& source, const std::string& target)
{
    return FillTemplate(CmdToMpegPs, {{"<ffmpeg.exe>", tool}, {"<source>", source}, {"<target>", target}});
}

std::string FillCmdJoinTwo(const std::string& source1, const std::string& source2, const std::string& target)
{
    return FillTemplate(CmdJoinTwo, {{"<source1>", source1}, {"<source2>", source2}, {"<target>", target}});
}

std::string FillCmdJoinList(const std::vector<std::string>& parts, const std::string& target)
{
    return FillTemplate(CmdJoinList, {{"<source>", JoinSourceList(parts)}, {"<target>", target}});
}

std::string FillCmdMpeg4Keyframes(const std::string& tool, const std::string& source, const std::string& target,
                                  int fps)
{
    return FillTemplate(CmdMpeg4Keyframes, {{"<ffmpeg>", tool},
                                            {"<source>", source},
                                            {"<target>", target},
                                            {"<fps>", std::to_string(fps)}});
}

std::string FillCmdMpeg4Sized(const std::string& tool, const std::string& source, const std::string& target,
                              int fps, int width, int height)
{
    return FillTemplate(CmdMpeg4Sized, {{"<ffmpeg>", tool},
                                        {"<source>", source},
                                        {"<target>", target},
                                        {"<fps>", std::to_string(fps)},
                                        {"<size>", std::to_string(width) + "*" + std::to_string(height)}});
}

std::string FillCmdAc3Mp4(const std::string& tool, const std::string& source, const std::string& target)
{
    return FillTemplate(CmdAc3Mp4, {{"<ffmpeg>", tool}, {"<source>", source}, {"<target>", target}});
}

std::string FillCmdStageMp4(const std::string& tool, const std::string& source, const std::string& target, int fps)
{
    return FillTemplate(CmdStageMp4, {{"<ffmpeg>", tool},
                                      {"<source>", source},
                                      {"<target>", target},
                                      {"<fps>", std::to_string(fps)}});
}

std::string FillCmdFinalContainer(const std::string& tool, const std::string& source, const std::string& target,
                                  const ContainerType& type)
{
    const std::string extra = *type.extraOptions ? std::string(" ") + type.extraOptions : std::string();
    return FillTemplate(CmdFinalContainer, {{"<ffmpeg>", tool},
                                            {"<source>", source},
                                            {"<target>", target},
                                            {"<containertype>", type.outputFormat},
                                            {"<extraoptions>", extra}});
}

std::string FillCmdDelete(const std::string& path)
{
    return FillTemplate(CmdDelete, {{"<pathfilename>", path}});
}
