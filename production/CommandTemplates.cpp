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

ToolCommand CommandFromArgs(std::vector<std::string> args)
{
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + (a.find(' ') != std::string::npos ? "\"" + a + "\"" : a);
    return {std::move(args), std::move(text)};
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

}  // namespace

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
    command.text = FillTemplate(CmdFinalContainer,
                                {{"<ffmpeg>", tool},
                                 {"<source>", source},
                                 {"<target>", target},
                                 {"<containertype>", type.outputFormat},
                                 {"<extraoptions>", *type.extraOptions ? std::string(" ") + type.extraOptions : ""}});
    return command;
}
