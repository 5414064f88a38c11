#pragma once
// How the windows around the timeline reach the editing surface, and what the
// surface asks of them. The collection and the browsers drag onto an
// ITimelineDropTarget (model/CollectionInterfaces.h); the titles editor
// places titles through ITitleTarget; the main window and the save-movie
// wizard drive an IEditingSurface. The surface opens the effect list dialog
// and the titles editor through IEffectListEditor and ITitleEditorOpener.
#include "model/CollectionInterfaces.h"
#include "model/MediaKind.h"
#include "model/TitleAttributes.h"
#include "model/VideoEffectAttribute.h"
#include "production/ProductionResult.h"

#include <cstdint>
#include <string>
#include <vector>

class CMediaPart;

// Drag codes the browsers and the collection pass to DragOver: the kind of
// the item dragged, and effects, which are no timeline item.
namespace DragKind {
constexpr int Picture = MediaKind::Picture;
constexpr int Video = MediaKind::Video;
constexpr int Audio = MediaKind::Audio;
constexpr int Transition = MediaKind::Transition;
constexpr int Effect = 5;
static_assert(Effect != MediaKind::Title, "effects need a code of their own");
}  // namespace DragKind

class ITitleTarget {
public:
    virtual ~ITitleTarget() = default;
    // A new title at the placement (TitlePlacement), one undo step. False
    // when nothing could be placed (before or after a clip with no clip under
    // the play cursor).
    virtual bool AddTitleAtCursor(int placement, const TitleAttributes& attributes) = 0;
    // The titles editor's Done on an edited title: one undo step.
    virtual void ModifyTitle(CMediaPart* title, const TitleAttributes& attributes) = 0;
    // The timeline becomes what the preview shows: while it does not play,
    // its picture at the play cursor.
    virtual void ShowTimelineInPreview() = 0;
};

// Implemented by the effect list dialog ("add or delete video effects").
class IEffectListEditor {
public:
    virtual ~IEffectListEditor() = default;
    // Lets the user edit a copy of the list; true with the new list on OK.
    virtual bool EditEffects(const CVideoEffectAttribute& current, CVideoEffectAttribute* result) = 0;
};

// Implemented by the main window: shows the titles editor for an existing
// title ("Modify Title Or Credit").
class ITitleEditorOpener {
public:
    virtual ~ITitleEditorOpener() = default;
    virtual void OpenTitleEditor(CMediaPart* title) = 0;
};

// Implemented by the preview (ToggleFlip): the timeline window's "Vertical
// rotate Frame " turns the playing main video upside down or back.
class IPreviewFlip {
public:
    virtual ~IPreviewFlip() = default;
    virtual void ToggleFlip() = 0;
};

class IEditingSurface {
public:
    virtual ~IEditingSurface() = default;
    // Reads the file onto a timeline of its own and shows it only when the
    // whole read succeeded (the history then starts empty); on failure the
    // timeline on screen is untouched and `why` says what went wrong.
    virtual bool LoadProjectFile(const std::string& path, std::string* why) = 0;
    virtual bool SaveProjectFile(const std::string& path, std::string* why) = 0;
    virtual void ClearTimeline() = 0;
    virtual void UndoStep() = 0;
    virtual void RedoStep() = 0;
    virtual int UndoCount() const = 0;
    virtual int RedoCount() const = 0;
    virtual bool HasVideoItems() const = 0;
    // Whether any track holds an item.
    virtual bool HasItems() const = 0;
    // Whether the timeline changed since it was last saved, loaded or cleared.
    virtual bool IsModified() const = 0;
    // The save-movie wizard: starts production on a copy of the timeline.
    virtual int ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                             const std::string& sizeText, const std::string& aspectText) = 0;
    virtual int ProductionProgress() const = 0;
    virtual ProductionResult ProductionOutcome() const = 0;
    virtual void CancelProduction() = 0;
    // How long the movie would be, in ms (the save-movie wizard's estimate).
    virtual std::int64_t MovieLengthMs() const { return 0; }
};
