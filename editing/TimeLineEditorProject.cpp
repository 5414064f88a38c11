// The editing surface: the project file, the undo history, production and playback.
#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/SubjectFileManager.h"
#include "model/TimelineCopy.h"
#include "model/TrackLayout.h"
#include "platform/Utf16.h"

#include <algorithm>

bool CTimeLineEditor::LoadProjectFile(const std::string& path, std::string* why)
{
    // The file is read once, onto a timeline of its own at our zoom and
    // layout; the one on screen is replaced only when the whole read
    // succeeded. The caller tells the user why a read failed.
    CTimeLineZone loaded;
    loaded.SetZoomScale(m_timeline.ZoomScale());
    // The rows only sort the items onto their tracks; a window not yet at
    // its size reads with the rows of a usable one. The items take our rows
    // when they come over.
    LayOutTracks(loaded, std::max(m_cx, 1), std::max(m_cy, kLoadingClientHeight));
    CSubjectFileManager manager;
    std::vector<CollectionItem> collection;
    if (manager.LoadProject(path, loaded, &collection) != 1) {
        if (why)
            *why = manager.LastError();
        return false;
    }
    // Files written before transitions followed their clips may hold one
    // off its junction: it goes back onto it, or goes.
    loaded.SettleTransitions();

    CancelGesture();
    m_hoverItem = nullptr;
    // Nothing of the project before stays in the preview.
    if (m_preview)
        m_preview->ClearPreview();
    // Opening starts a new history: nothing to undo into the old project.
    m_history.ReplaceTimeline(loaded);
    m_timeline.SetPlayCursor(0);
    if (m_collectionStore)
        m_collectionStore->RestoreCollection(collection);
    // A project longer than the timeline lengthens it, as a drop would.
    std::int64_t end = 0;
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        end = std::max<std::int64_t>(end, m_timeline.TrackAtPosition(i).TrackEnd());
    if (end > 0)
        Lengthen(end, 0);
    m_modified = false;
    CheckInDebugBuilds("open");
    SyncItemScroll();
    Redraw();
    return true;
}

bool CTimeLineEditor::SaveProjectFile(const std::string& path, std::string* why)
{
    CSubjectFileManager manager(m_prompt);
    std::vector<CollectionItem> collection;
    if (m_collectionStore)
        collection = m_collectionStore->CollectionItems();
    const bool ok = manager.SaveProject(ToUtf16(path), m_timeline, m_collectionStore ? &collection : nullptr) == 1;
    if (ok)
        m_modified = false;
    else if (why)
        *why = manager.LastError();
    return ok;
}

void CTimeLineEditor::ClearTimeline()
{
    CancelGesture();
    m_hoverItem = nullptr;
    // Nothing of the project before stays in the preview.
    if (m_preview)
        m_preview->ClearPreview();
    m_history.ClearTimelineAndHistory();
    m_timeline.SetPlayCursor(0);
    m_modified = false;
    Redraw();
}

void CTimeLineEditor::UndoStep()
{
    StepHistory(&CMgrUndoRedo::UndoStep);
}

void CTimeLineEditor::RedoStep()
{
    StepHistory(&CMgrUndoRedo::RedoStep);
}

void CTimeLineEditor::StepHistory(bool (CMgrUndoRedo::*step)())
{
    CancelGesture();
    m_hoverItem = nullptr;
    if ((m_history.*step)())
        Changed();
    SyncItemScroll();
    // The zoom and the scroll offset may have come back with the snapshot.
    if (m_lengthChanged)
        m_lengthChanged();
    Redraw();
}

bool CTimeLineEditor::HasVideoItems() const
{
    return TrackOf(TrackType::Video).ItemCount() > 0;
}

bool CTimeLineEditor::HasItems() const
{
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        if (m_timeline.TrackAtPosition(i).ItemCount() > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- production, playback

int CTimeLineEditor::ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                                  const std::string& sizeText, const std::string& aspectText)
{
    // The running worker reads the copy made for it: never replace it then.
    if (m_maker->GetProductionResult().state == ProductionState::Running)
        return 0;
    m_maker->WaitForProduction();
    std::unique_ptr<CTimeLineZone> copy = CopyTimeline(m_timeline);
    if (!copy)
        return 0;
    m_productionCopy = std::move(copy);
    m_maker->LoadTracks(*m_productionCopy);
    return m_maker->StartProduction(target, fileTypeCode, fps, sizeText, aspectText);
}

void CTimeLineEditor::ShowTimelineInPreview()
{
    m_activeArea.Set(PlayerMode::Timeline);
    if (m_preview && !m_preview->IsTimelinePlaying())
        m_preview->SeekTimelineMs(m_timeline.PlayCursor() * 1000 / PixelsPerSecond());
}

std::unique_ptr<CTimeLineZone> CTimeLineEditor::TrackItemsForPlayback()
{
    return CopyTimeline(m_timeline);
}

std::int64_t CTimeLineEditor::PlaybackLengthMs() const
{
    return m_timeline.PlayLengthMs();
}
