/*
 * Answers the --info command without a display. A message prompt that stores text stands in for
 * message boxes, and a timeline is laid out as for loading. The project reader fills that timeline
 * and a collection, and their JSON goes to `out`.
 */
#include "shell/ProjectInfoMode.h"

#include "model/MessagePrompt.h"
#include "model/ProjectInfoJson.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "platform/Utf16.h"
#include "production/SourceChecks.h"

#include <ostream>

namespace {

// The reader's messages, kept for standard error instead of a message box.
class CollectingPrompt : public IMessagePrompt {
public:
    // Only the text is kept, as UTF-8; the caption is dropped.
    void ShowMessage(const std::u16string&, const std::u16string& text) override { messages.push_back(ToUtf8(text)); }
    std::vector<std::string> messages;
};

}  // namespace

int RunProjectInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || args.front().empty()) {
        err << "oxv+: --info takes exactly one project file: oxv+ --info FILE\n";
        return 2;
    }
    const std::string& path = args.front();

    CTimeLineZone timeline;
    LayOutTracks(timeline, kLoadingClientWidth, kLoadingClientHeight);
    timeline.SetZoomScale(1);
    CollectingPrompt prompt;
    CSubjectFileManager manager(&prompt);
    std::vector<CollectionItem> collection;
    // A result of 1 is the only success; anything else falls through to the two failure cases
    // below.
    if (manager.LoadProject(path, timeline, &collection) == 1) {
        out << ProjectInfoJson(timeline, &collection);
        out.flush();
        // Read whole, but not producible as it stands: said beside the JSON.
        for (const std::string& unknown : UnknownCatalogueEntries(timeline))
            err << "oxv+: " << unknown << "; the movie cannot be made until it is replaced\n";
        // Status 2 when writing the JSON left the stream failed.
        return out ? 0 : 2;
    }
    // A refusal prints only the messages the reader gave through the prompt.
    if (manager.RefusedWithMessage()) {
        for (const std::string& message : prompt.messages)
            err << message << "\n";
        return 1;
    }
    err << "oxv+: cannot read " << path << ": " << manager.LastError() << "\n";
    return 2;
}
