#include "production/CommandTemplates.h"

#include "production/CommandLineSplitter.h"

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

ToolCommand CommandFromTemplate(std::string_view commandTemplate, const TemplateValues& values)
{
    ToolCommand command;
    for (const std::string& token : SplitCommandLine(std::string(commandTemplate)))
        command.args.push_back(FillTemplate(token, values));
    command.text = FillTemplate(commandTemplate, values);
    return command;
}

std::string JoinSourceList(const std::vector<std::string>& parts)
{
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "\"" : "+\"") + parts[i] + "\"";
    return list;
}

namespace {

TemplateValues ToolSourceTarget(const char* toolPlaceholder, const std::string& tool, const std::string& source,
                                const std::string& target)
{
    return {{toolPlaceholder, tool}, {"<source>", source}, {"<target>", target}};
}

TemplateValues WithFps(TemplateValues values, int fps)
{
    values.emplace_back("<fps>", std::to_string(fps));
    return values;
}

TemplateValues SizedValues(const std::string& tool, const std::string& source, const std::string& target, int fps,
                           int width, int height)
{
    TemplateValues values = WithFps(ToolSourceTarget("<ffmpeg>", tool, source, target), fps);
    values.emplace_back("<size>", std::to_string(width) + "*" + std::to_string(height));
    return values;
}

}  // namespace

std::string FillCmdToMpegPs29(const std::string& tool, const std::string& source, const std::string& target)
{
    return FillTemplate(CmdToMpegPs29, ToolSourceTarget("<ffmpeg.exe>", tool, source, target));
}

std::string FillCmdToMpegPs(const std::string& tool, const std::string& source, const std::string& target)
{
    return FillTemplate(CmdToMpegPs, ToolSourceTarget("<ffmpeg.exe>", tool, source, target));
}

ToolCommand CommandToMpegPs29(const std::string& tool, const std::string& source, const std::string& target)
{
    return CommandFromTemplate(CmdToMpegPs29, ToolSourceTarget("<ffmpeg.exe>", tool, source, target));
}

ToolCommand CommandToMpegPs(const std::string& tool, const std::string& source, const std::string& target)
{
    return CommandFromTemplate(CmdToMpegPs, ToolSourceTarget("<ffmpeg.exe>", tool, source, target));
}

ToolCommand CommandMpeg4Keyframes(const std::string& tool, const std::string& source, const std::string& target,
                                  int fps)
{
    return CommandFromTemplate(CmdMpeg4Keyframes, WithFps(ToolSourceTarget("<ffmpeg>", tool, source, target), fps));
}

ToolCommand CommandMpeg4Sized(const std::string& tool, const std::string& source, const std::string& target, int fps,
                              int width, int height)
{
    return CommandFromTemplate(CmdMpeg4Sized, SizedValues(tool, source, target, fps, width, height));
}

ToolCommand CommandAc3Mp4(const std::string& tool, const std::string& source, const std::string& target)
{
    return CommandFromTemplate(CmdAc3Mp4, ToolSourceTarget("<ffmpeg>", tool, source, target));
}

ToolCommand CommandStageMp4(const std::string& tool, const std::string& source, const std::string& target, int fps)
{
    return CommandFromTemplate(CmdStageMp4, WithFps(ToolSourceTarget("<ffmpeg>", tool, source, target), fps));
}

ToolCommand CommandFinalContainer(const std::string& tool, const std::string& source, const std::string& target,
                                  const ContainerType& type)
{
    // The container's extra options are the program's own words: each is an
    // argument of its own.
    ToolCommand command = CommandFromTemplate(
        CmdFinalContainer,
        {{"<ffmpeg>", tool}, {"<source>", source}, {"<target>", target}, {"<containertype>", type.outputFormat},
         {"<extraoptions>", ""}});
    const std::vector<std::string> extra = SplitCommandLine(type.extraOptions);
    command.args.insert(command.args.end() - 1, extra.begin(), extra.end());
    command.text = FillCmdFinalContainer(tool, source, target, type);
    return command;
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
    return FillTemplate(CmdMpeg4Sized, SizedValues(tool, source, target, fps, width, height));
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
