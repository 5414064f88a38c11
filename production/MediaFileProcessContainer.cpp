// The final container: the movie through a stage file into the output format
// of the chosen file type.
#include "production/MediaFileProcess.h"

#include "production/CommandTemplates.h"
#include "production/ContainerTypes.h"

int CMediaFileProcess::StageMp4(const std::string& source, const std::string& stageFile, int fps)
{
    AddTemporary(stageFile);
    return RunChecked(CommandStageMp4(ToolPath(), source, stageFile, fps), stageFile,
                      "could not write the stage file")
               ? 1
               : 0;
}

int CMediaFileProcess::FinalContainer(const std::string& stageFile, const std::string& finalFile,
                                      const std::string& fileTypeCode)
{
    const ContainerType* type = FindContainerType(fileTypeCode);
    if (!type)
        return Fail("unknown file type \"" + fileTypeCode + "\"");
    ToolCommand command = CommandFinalContainer(ToolPath(), stageFile, finalFile, *type);
    if (!m_displayAspect.empty()) {
        // Stored where the container keeps one, so players show the shape
        // chosen; the frame has that shape already, its pixels stay square.
        command.args.insert(command.args.end() - 1, {"-aspect", m_displayAspect});
        const bool endsWithTarget = command.text.size() > finalFile.size() &&
                                    command.text.compare(command.text.size() - finalFile.size(), finalFile.size(),
                                                         finalFile) == 0;
        command.text.insert(endsWithTarget ? command.text.size() - finalFile.size() - 1 : command.text.size(),
                            " -aspect " + m_displayAspect);
    }
    return RunChecked(command, finalFile, "could not write the movie")
               ? 1
               : 0;
}
