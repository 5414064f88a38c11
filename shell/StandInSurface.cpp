/*
 * Wraps a timeline, its undo history and a movie maker behind the editing-surface and title-target
 * interfaces, without a window. Load, save and clear each record the history's length and position
 * as saved marks, which IsModified compares against. Production reads the timeline's tracks afresh
 * on each start, and is cancelled and waited for before destruction.
 */
#include "shell/StandInSurface.h"

#include "model/SubTitleMediaPart.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZonePart.h"
#include "model/TrackLayout.h"
#include "platform/Utf16.h"

namespace {
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 495;
}  // namespace

// A null maker is replaced by a default one, so m_maker is never null in the methods below.
CStandInSurface::CStandInSurface(IMessagePrompt* prompt, std::unique_ptr<CMediaMaker> maker)
    : m_prompt(prompt), m_maker(maker ? std::move(maker) : std::make_unique<CMediaMaker>())
{
    LayOutTracks(m_timeline, kClientWidth, kClientHeight);
    m_timeline.SetZoomScale(1);
    // Clearing also sets the saved marks, so a new surface starts out unmodified.
    ClearTimeline();
}

CStandInSurface::~CStandInSurface()
{
    m_maker->CancelProduction();
    m_maker->WaitForProduction();
}

bool CStandInSurface::LoadProjectFile(const std::string& path, std::string* why)
{
    CSubjectFileManager manager(m_prompt);
    // Only a result of 1 counts as loaded; otherwise LastError supplies the reason.
    const bool loaded = manager.LoadProject(path, m_timeline) == 1;
    if (!loaded && why)
        *why = manager.LastError();
    // The marks are taken even when loading fails, so the timeline then reads as unmodified.
    m_savedLength = m_history.HistoryLength();
    m_savedPosition = m_history.Position();
    return loaded;
}

bool CStandInSurface::SaveProjectFile(const std::string& path, std::string* why)
{
    CSubjectFileManager manager(m_prompt);
    if (manager.SaveProject(ToUtf16(path), m_timeline) != 1) {
        if (why)
            *why = manager.LastError();
        return false;
    }
    // Only a successful save moves the marks; after a failure IsModified keeps its previous
    // answer.
    m_savedLength = m_history.HistoryLength();
    m_savedPosition = m_history.Position();
    return true;
}

void CStandInSurface::ClearTimeline()
{
    m_history.ClearTimelineAndHistory();
    m_savedLength = m_history.HistoryLength();
    m_savedPosition = m_history.Position();
}

void CStandInSurface::UndoStep()
{
    m_history.UndoStep();
}

void CStandInSurface::RedoStep()
{
    m_history.RedoStep();
}

int CStandInSurface::UndoCount() const
{
    return m_history.UndoCount();
}

int CStandInSurface::RedoCount() const
{
    return m_history.RedoCount();
}

bool CStandInSurface::HasVideoItems() const
{
    return m_timeline.Track(TrackType::Video)->ItemCount() != 0;
}

bool CStandInSurface::HasItems() const
{
    // Checks track positions 0 to 8 and stops at the first one holding an item.
    for (std::size_t i = 0; i < 9; ++i)
        if (m_timeline.TrackAtPosition(i).ItemCount() != 0)
            return true;
    return false;
}

bool CStandInSurface::IsModified() const
{
    // Either mark differing counts, so a change that restores only one of them is still caught.
    return m_history.Position() != m_savedPosition || m_history.HistoryLength() != m_savedLength;
}

int CStandInSurface::ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                                  const std::string& sizeText, const std::string& aspectText)
{
    // The tracks are reloaded on each start, so production reads the timeline as it is now.
    m_maker->LoadTracks(m_timeline);
    return m_maker->StartProduction(target, fileTypeCode, fps, sizeText, aspectText);
}

int CStandInSurface::ProductionProgress() const
{
    return m_maker->GetProductionProgress();
}

ProductionResult CStandInSurface::ProductionOutcome() const
{
    return m_maker->GetProductionResult();
}

void CStandInSurface::CancelProduction()
{
    m_maker->CancelProduction();
    m_maker->WaitForProduction();
}

void CStandInSurface::AddTitleAtCursor(int placement, const TitleAttributes& attributes)
{
    m_timeline.AddTitle(placement, attributes, 0);
}

void CStandInSurface::ModifyTitle(CMediaPart* title, const TitleAttributes& attributes)
{
    // Parts that are not subtitles are ignored; a subtitle is changed first, so the snapshot
    // records the new attributes.
    if (auto* subtitle = dynamic_cast<CSubTitleMediaPart*>(title)) {
        subtitle->SetTitle(attributes.placement, attributes);
        m_timeline.TakeSnapshot();
    }
}
