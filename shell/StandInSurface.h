#pragma once
// The editing surface's model half without its window: the timeline laid out
// as the surface lays it out, its undo history, the project file and the
// production driver. The program runs on it until the timeline window is
// built in; the shell's tests drive real production through it.
#include "editing/EditingInterfaces.h"
#include "model/MessagePrompt.h"
#include "model/MgrUndoRedo.h"
#include "model/TimeLineZone.h"
#include "production/MediaMaker.h"

#include <memory>

class CStandInSurface : public IEditingSurface, public ITitleTarget {
public:
    explicit CStandInSurface(IMessagePrompt* prompt = nullptr, std::unique_ptr<CMediaMaker> maker = nullptr);
    ~CStandInSurface() override;

    CTimeLineZone& Timeline() { return m_timeline; }
    CMgrUndoRedo& History() { return m_history; }

    bool LoadProjectFile(const std::string& path, std::string* why) override;
    bool SaveProjectFile(const std::string& path, std::string* why) override;
    void ClearTimeline() override;
    void UndoStep() override;
    void RedoStep() override;
    int UndoCount() const override;
    int RedoCount() const override;
    bool HasVideoItems() const override;
    bool HasItems() const override;
    bool IsModified() const override;
    int ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                     const std::string& sizeText, const std::string& aspectText) override;
    int ProductionProgress() const override;
    ProductionResult ProductionOutcome() const override;
    void CancelProduction() override;

    void AddTitleAtCursor(int placement, const TitleAttributes& attributes) override;
    void ModifyTitle(CMediaPart* title, const TitleAttributes& attributes) override;

private:
    IMessagePrompt* m_prompt;
    CTimeLineZone m_timeline;
    CMgrUndoRedo m_history{m_timeline};
    std::unique_ptr<CMediaMaker> m_maker;
    std::size_t m_savedLength = 0;
    int m_savedPosition = 0;
};
