/*
 * Declares the one widget that serves three editing interfaces, so each caller can hold a narrow
 * interface pointer while all of them act on the same CTimeLineEditor. Most interface calls are
 * inline forwards to the editor. Those that need Qt work or a cursor change are defined out of
 * line. The menu presenter is a replaceable function object, so the right-click path can run
 * without a modal loop.
 */
#pragma once
// The timeline editing surface: a widget that paints the timeline through
// CTimeLineEditor and turns mouse, drag and drop events into its calls. It is
// what the collection, the browsers, the titles editor, the main window and
// the save-movie wizard reach through the editing interfaces.
#include "editing/EditingInterfaces.h"
#include "editing/TimeLineEditor.h"

#include <QWidget>

#include <functional>
#include <memory>

class CTimeLiningEditEffectDialog : public QWidget,
                                    public ITimelineDropTarget,
                                    public ITitleTarget,
                                    public IEditingSurface {
public:
    // Shows a context menu at a global point; returns the chosen command or 0.
    using MenuPresenter = std::function<int(const ContextMenu& menu, const QPoint& globalPos)>;

    // The maker, null by default, is moved straight into the editor.
    explicit CTimeLiningEditEffectDialog(CActiveArea& activeArea, QWidget* parent = nullptr,
                                         std::unique_ptr<CMediaMaker> maker = nullptr);
    ~CTimeLiningEditEffectDialog() override;

    // Gives direct access to the editor for callers that need more than the interfaces offer.
    CTimeLineEditor& Editor() { return m_editor; }
    const CTimeLineEditor& Editor() const { return m_editor; }
    // Tests answer the menu without a modal loop.
    void SetMenuPresenter(MenuPresenter presenter) { m_menuPresenter = std::move(presenter); }

    // ITimelineDropTarget
    void DragOver(int x, int y, int kind) override;
    void DragLeave() override;
    // Passed straight through; the widget itself keeps no sound path.
    void SetSoundPath(const std::string& path) override { m_editor.SetSoundPath(path); }
    void DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                   std::int64_t durationMs) override;
    void DropEffect(const std::string& effectName, int effectIndex) override;
    void DropTransition(const std::string& transitionName, int transitionIndex) override;
    // Converts a screen point to widget coordinates and reports whether it falls inside the
    // widget; the browsers use this to decide whether a drag is over the timeline.
    bool MapFromGlobal(int globalX, int globalY, int* x, int* y) const override;

    // ITitleTarget
    bool AddTitleAtCursor(int placement, const TitleAttributes& attributes) override;
    void ModifyTitle(CMediaPart* title, const TitleAttributes& attributes) override;
    void ShowTimelineInPreview() override { m_editor.ShowTimelineInPreview(); }

    // IEditingSurface
    bool LoadProjectFile(const std::string& path, std::string* why) override;
    bool SaveProjectFile(const std::string& path, std::string* why) override;
    void ClearTimeline() override { m_editor.ClearTimeline(); }
    void UndoStep() override { m_editor.UndoStep(); }
    void RedoStep() override { m_editor.RedoStep(); }
    // Counts are read from the editor on each call and never cached here.
    int UndoCount() const override { return m_editor.UndoCount(); }
    int RedoCount() const override { return m_editor.RedoCount(); }
    bool HasVideoItems() const override { return m_editor.HasVideoItems(); }
    bool HasItems() const override { return m_editor.HasItems(); }
    bool IsModified() const override { return m_editor.IsModified(); }
    int ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                     const std::string& sizeText, const std::string& aspectText) override;
    int ProductionProgress() const override { return m_editor.ProductionProgress(); }
    ProductionResult ProductionOutcome() const override { return m_editor.ProductionOutcome(); }
    void CancelProduction() override { m_editor.CancelProduction(); }
    // The movie length reported to callers is the timeline's playback length in milliseconds.
    std::int64_t MovieLengthMs() const override { return m_editor.PlaybackLengthMs(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Overridden only to watch for the mouse grab being taken away; every event still reaches
    // QWidget::event.
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowCursor(SurfaceCursor cursor);
    // Static so it can serve as the default presenter without a widget instance.
    static int ShowMenu(const ContextMenu& menu, const QPoint& globalPos);

    // Held by value, so the editor lives exactly as long as the widget.
    CTimeLineEditor m_editor;
    // Null disables context menus; mousePressEvent checks it before calling.
    MenuPresenter m_menuPresenter;
};
