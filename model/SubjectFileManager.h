#pragma once
// Writes the timeline's nine tracks to a project file (".oxvan") and reads one
// back onto the timeline (the byte layout is in ProjectFileCodec.h). Holds no
// timeline state: one is made for each save or load.
//
// Loading adds to what the timeline holds (the caller clears it first) and
// places every item through the timeline's placing rules, so each placed item
// is one undo step. A video from the Video (Video(Picture-in-picture)) block
// is placed again with the item of equal left edge from the Audio1 (Audio2)
// block as its sound, as one video drop. Titles go back to the place they were
// saved at. Transitions and effect lists come back from the extension record
// when the file has one.
//
// The media collection is kept in the same file: the windows hand it to
// SaveProject and take it back from LoadProject (an empty one from a file
// that has none).
#include "model/CollectionItem.h"
#include "model/MessagePrompt.h"
#include "model/ProjectFileCodec.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CTimeLineZone;
class CTimeLineZonePart;

namespace ProjectMessages {
inline constexpr char16_t kCaption[] = u"ostrel vezud ozuvo";
inline constexpr char16_t kExtensionCaption[] = u"提示信息";
inline constexpr char16_t kMissingFile[] = u"To open the project file does not exist, please check the path";
inline constexpr char16_t kNotProjectFile[] =
    u"the file that you want to open is not a project file, project file extension is \"oxvan\"";
inline constexpr char16_t kCorrupted[] = u"    The project file is corrupted    ";
}  // namespace ProjectMessages

class CSubjectFileManager {
public:
    // `prompt` receives the reader's messages; without one they are only kept
    // in LastError().
    explicit CSubjectFileManager(IMessagePrompt* prompt = nullptr);
    virtual ~CSubjectFileManager() = default;

    // 1 when the whole file was written; 0 otherwise (LastError() says why).
    // An existing file is replaced in one step, never left half written.
    // `collection` (optional) is written with the timeline.
    int SaveProject(const std::u16string& path, CTimeLineZone& timeline,
                    const std::vector<CollectionItem>* collection = nullptr);
    // 1 when the file was read and placed; 0 otherwise. Refusals show their
    // message through the prompt; a file that cannot be opened fails without
    // a message. `collection` (optional) receives the file's collection: set
    // on success, emptied on failure.
    int LoadProject(const std::u16string& path, CTimeLineZone& timeline,
                    std::vector<CollectionItem>* collection = nullptr);
    // The same with the 8-bit path the file is opened by (any bytes a file
    // name may hold).
    int LoadProject(const std::string& path, CTimeLineZone& timeline,
                    std::vector<CollectionItem>* collection = nullptr);
    // The reader's steps after the file was read into memory: header, blocks,
    // extension, placing. Same result and messages as LoadProject.
    int LoadProjectBytes(std::span<const std::uint8_t> file, CTimeLineZone& timeline,
                         std::vector<CollectionItem>* collection = nullptr);

    // Why the last call failed (UTF-8): the message shown, or the system's
    // reason when no message was shown. Empty after a success.
    const std::string& LastError() const { return m_lastError; }
    // Whether the last failure was a refusal shown through the prompt.
    bool RefusedWithMessage() const { return m_refusedWithMessage; }

    // A track's block bytes (empty for an empty track).
    static std::vector<std::uint8_t> SaveBlock(CTimeLineZonePart& track);
    // The records the timeline saves as (the extension only when some item
    // has effects, some transition is on the Transition track or the
    // collection is not empty).
    static ProjectFile::Project ProjectOf(CTimeLineZone& timeline,
                                          const std::vector<CollectionItem>* collection = nullptr);

private:
    struct Placement;

    int Refuse(const char16_t* caption, const char16_t* text);
    int Fail(const std::string& reason);
    // Places one block's records (storage position `position`).
    void LoadBlock(Placement& placement, std::size_t position);
    void ApplyExtension(Placement& placement);

    IMessagePrompt* m_prompt = nullptr;
    std::string m_lastError;
    bool m_refusedWithMessage = false;
};
