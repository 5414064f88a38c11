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
