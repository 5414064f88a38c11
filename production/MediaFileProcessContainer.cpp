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
    return RunChecked(CommandFinalContainer(ToolPath(), stageFile, finalFile, *type), finalFile,
                      "could not write the movie")
               ? 1
               : 0;
}
