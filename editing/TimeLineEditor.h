#pragma once
// What the editing surface does, without a window: it holds the timeline, its
// undo history and the production driver, lays out the tracks, paints into a
// device context, turns mouse gestures and drags from other windows into
// edits, and keeps the hover tooltip. The widget (CTimeLiningEditEffectDialog)
// turns Qt events into these calls; tests call them directly as well.
//
// The class is written in five files, one for each part: TimeLineEditor.cpp
// (set-up, layout and view, look-ups), TimeLineEditorPaint.cpp (painting and
// the tooltip), TimeLineEditorGestures.cpp (mouse gestures, the context menu
// and its commands), TimeLineEditorDrops.cpp (drags, drops and titles) and
// TimeLineEditorProject.cpp (the project file, the history, production and
// playback).
#include "editing/EditingInterfaces.h"
#include "model/MessagePrompt.h"
#include "model/MgrUndoRedo.h"
#include "model/TimeLineZone.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"
#include "production/MediaMaker.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Context menu commands of the surface.
namespace TimeLineCommand {
constexpr int Delete = 32834;            // menu 169
constexpr int DeleteVideo = 32844;       // menu 193
constexpr int VideoEffects = 32845;      // menu 193
constexpr int ModifyTitle = 32846;       // first entry of either menu, titles only
}  // namespace TimeLineCommand

enum class SurfaceCursor { Arrow, SizeWestEast, Move, NoEntry };

struct ContextMenuEntry {
    int command = 0;
    std::u16string caption;
};

// The menu a right click opens: 169 or 193, entries top first. Empty when
// the click hit no item.
struct ContextMenu {
    int menuId = 0;
    std::vector<ContextMenuEntry> entries;
};

// A vertical line drawn in the not-xor mode over the surface: the drop marker
// of a drag from another window or the reorder marker of a drag on the surface.
struct SurfaceMarker {
    std::int32_t x = -1;  // timeline x
    int width = 0;
    std::vector<std::pair<int, int>> rows;  // (top, bottom) window y ranges
};

class CTimeLineEditor {
public:
    static constexpr int kRulerHeight = 15;
    static constexpr int kInitialLengthSeconds = 240;
    static constexpr int kTrimHandle = 10;
    static constexpr std::int64_t kTooltipSeconds = 11;

    // The active area is the one object the windows share; the production
    // driver may be a fake in tests (null: the real one).
    explicit CTimeLineEditor(CActiveArea& activeArea, std::unique_ptr<CMediaMaker> maker = nullptr);
    ~CTimeLineEditor();
    CTimeLineEditor(const CTimeLineEditor&) = delete;
    CTimeLineEditor& operator=(const CTimeLineEditor&) = delete;

    // What the editor calls (any may be null).
    void SetPreview(IPreview* preview) { m_preview = preview; }
    void SetEffectListEditor(IEffectListEditor* editor) { m_effectListEditor = editor; }
    // The collection saved and opened with the project (none: the project
    // file keeps no collection, and opening one leaves the collection alone).
    void SetCollectionStore(ICollectionStore* store) { m_collectionStore = store; }
    void SetTitleEditorOpener(ITitleEditorOpener* opener) { m_titleEditorOpener = opener; }
    void SetPrompt(IMessagePrompt* prompt) { m_prompt = prompt; }
    void SetRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }
    // The timeline window's UpdateScrollRange, after the length, the zoom or
    // (by undo and redo) the scroll offset changed.
    void SetLengthChanged(std::function<void()> changed) { m_lengthChanged = std::move(changed); }
    // Whole seconds of wall time, for the tooltip (tests hand in a fake).
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    CTimeLineZone& Timeline() { return m_timeline; }
    const CTimeLineZone& Timeline() const { return m_timeline; }
    CMgrUndoRedo& History() { return m_history; }
    CActiveArea& ActiveArea() { return m_activeArea; }

    // Layout and view.
    void Resize(int cx, int cy);
    int ClientWidth() const { return m_cx; }
    int ClientHeight() const { return m_cy; }
    bool HasLayout() const { return m_cx > 0 && m_cy > 0; }
    RECT TrackRect(std::int32_t trackType) const;
    int PixelsPerSecond() const { return kBasePixelsPerSecond * m_timeline.ZoomScale(); }
    int LengthSeconds() const { return m_lengthSeconds; }
    void SetLengthSeconds(int seconds);
    std::int64_t PlayCursor() const { return m_timeline.PlayCursor(); }
    void SetPlayCursor(std::int64_t px);
    std::int32_t ScrollOffset() const { return m_timeline.ScrollOffset(); }
    void SetScrollOffset(std::int32_t px);
    // Doubles or halves the zoom scale (1 to 8), scaling the scroll offset, the
    // play cursor and every item. No snapshot: the timeline window takes it.
    void Zoom(bool in);

    // Painting, in the order the surface is drawn; markers last, in not-xor.
    void Paint(CDC& dc);
    // The client area painted into a new picture.
    QImage Render();

    // Mouse gestures, window coordinates. Each returns the cursor to show.
    SurfaceCursor LeftButtonDown(POINT point);
    SurfaceCursor MouseMove(POINT point);
    void LeftButtonUp(POINT point);
    // The window lost the mouse mid-gesture: nothing is changed, nothing stays.
    void CancelGesture();
    ContextMenu RightButtonDown(POINT point);
    void RunCommand(int command);
    // The keyboard's Delete: the first selected item, as the menu deletes it.
    bool DeleteSelected();

    // Drags from the collection and the browsers.
    SurfaceCursor DragOver(int x, int y, int kind);
    void DragLeave();
    void SetSoundPath(const std::string& path) { m_soundPath = path; }
    void DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind, std::int64_t durationMs);
    void DropEffect(const std::string& effectName, int effectIndex);
    void DropTransition(const std::string& transitionName, int transitionIndex);

    // Titles.
    CMediaPart* AddTitleAtCursor(int placement, const TitleAttributes& attributes, bool redraw = true,
                                 std::int64_t position = 0);
    bool ModifyTitle(CMediaPart* title, const TitleAttributes& attributes);

    // Project and history.
    bool LoadProjectFile(const std::string& path, std::string* why);
    bool SaveProjectFile(const std::string& path, std::string* why);
    void ClearTimeline();
    void UndoStep();
    void RedoStep();
    int UndoCount() const { return m_history.UndoCount(); }
    int RedoCount() const { return m_history.RedoCount(); }
    bool HasVideoItems() const;
    bool HasItems() const;
    bool IsModified() const { return m_modified; }

    // Production (on its own copy of the timeline).
    int ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                     const std::string& sizeText, const std::string& aspectText);
    int ProductionProgress() const { return m_maker->GetProductionProgress(); }
    ProductionResult ProductionOutcome() const { return m_maker->GetProductionResult(); }
    void CancelProduction() { m_maker->CancelProduction(); }
    CMediaMaker& Maker() { return *m_maker; }

    // Makes the timeline what the preview shows; while it does not play, the
    // preview shows the timeline as it is now at the play cursor (a cued
    // seek, as a ruler click makes), never what it showed before.
    void ShowTimelineInPreview();

    // Playback works on a copy, so editing while the timeline plays is safe.
    std::unique_ptr<CTimeLineZone> TrackItemsForPlayback();
    // The preview's timelineLength (CTimeLineZone::PlayLengthMs), in ms.
    std::int64_t PlaybackLengthMs() const;

    // State, for the widget and the tests.
    bool MouseIsDown() const { return m_mouseDown != 0; }
    bool Moving() const { return m_moving != 0; }
    bool Trimming() const { return m_trimming != 0; }
    const RECT& TrimRect() const { return m_trimRect; }
    std::int32_t MoveTargetX() const { return m_moveTargetX; }
    const POINT& DropPoint() const { return m_dropPoint; }
    std::int32_t MarkerX() const { return m_dropMarker.x; }
    const SurfaceMarker& DropMarker() const { return m_dropMarker; }
    const SurfaceMarker& ReorderMarker() const { return m_reorderMarker; }
    bool HasMarkerOnScreen() const { return m_dropMarker.x >= 0 || m_reorderMarker.x >= 0; }
    // The tooltip's lines, when one is shown (none otherwise): the item's name
    // (a title's own lines, a transition's name), its effects when it has
    // some, and its duration.
    std::vector<std::u16string> TooltipLines() const;
    CMediaPart* HoverItem() const { return m_hoverItem; }

    // A duration as h:mm:ss.mmm; the ruler's time label of a second.
    static std::u16string DurationText(std::int64_t ms);
    static std::u16string RulerLabel(std::int64_t second);
    // The tooltip's name of an item.
    static std::u16string ItemName(const CMediaPart& part);

private:
    // An undo or a redo, with what either changes on screen.
    void StepHistory(bool (CMgrUndoRedo::*step)());
    CTimeLineZonePart& TrackOf(std::int32_t type) const { return *m_timeline.Track(type); }
    bool InTrack(std::int32_t type, POINT windowPoint) const;
    // Any item under a window point (selected or not), with its track.
    CMediaPart* ItemUnder(POINT windowPoint, CTimeLineZonePart** trackOut = nullptr) const;
    // The item under a window point on the first of `types` whose rectangle holds it.
    CMediaPart* ItemOnTracks(POINT windowPoint, std::initializer_list<std::int32_t> types) const;
    // Items learn the scroll offset when drawn; hit tests must not wait for that.
    void SyncItemScroll();
    void Redraw();
    void Changed();
    void CheckInDebugBuilds(const char* after) const;
    // Whether two clips of the Video track meet exactly at x.
    bool ClipsMeetAt(std::int32_t junction) const;
    void Lengthen(std::int64_t endPx, std::int64_t durationMs);
    void UpdateHover(CMediaPart* item, POINT point);
    void ContinueTrim(POINT point);
    void ContinueFreeMove(POINT point);
    void ContinueReorder(POINT point);
    bool FreeMoveTrack(std::int32_t type) const;
    void SetDropMarker(std::int32_t x, int width, std::initializer_list<std::int32_t> rowTypes);
    void PaintRuler(CDC& dc);
    void PaintTrackLines(CDC& dc);
    void PaintTooltip(CDC& dc);
    void PaintMarker(CDC& dc, const SurfaceMarker& marker);
    std::int64_t Now() const;

    // Declared in this order: the history attaches itself to the timeline and
    // goes before it.
    CTimeLineZone m_timeline;
    CMgrUndoRedo m_history;
    std::unique_ptr<CMediaMaker> m_maker;
    // The copy a production reads; kept until the next production starts.
    std::unique_ptr<CTimeLineZone> m_productionCopy;

    CActiveArea& m_activeArea;
    IPreview* m_preview = nullptr;
    IEffectListEditor* m_effectListEditor = nullptr;
    ICollectionStore* m_collectionStore = nullptr;
    ITitleEditorOpener* m_titleEditorOpener = nullptr;
    IMessagePrompt* m_prompt = nullptr;
    std::function<void()> m_redraw;
    std::function<void()> m_lengthChanged;
    std::function<std::int64_t()> m_clock;

    Pen m_thinPen{PenStyle::Solid, 1, RGB(0, 0, 0)};
    Pen m_cursorPen{PenStyle::Solid, 2, 0xC80000};
    LOGFONTW m_rulerFont{};

    int m_cx = 0;
    int m_cy = 0;
    int m_lengthSeconds = kInitialLengthSeconds;
    POINT m_dropPoint{};
    SurfaceMarker m_dropMarker;
    SurfaceMarker m_reorderMarker;
    int m_mouseDown = 0;
    int m_trimming = 0;
    RECT m_trimRect{};
    std::int32_t m_trimStartWidth = 0;
    int m_moving = 0;
    RECT m_moveStartRect{};
    CMediaPart* m_movedItem = nullptr;
    std::int32_t m_moveTrack = 0;
    POINT m_downPoint{-1, -1};
    std::int32_t m_moveTargetX = -1;
    POINT m_rightClickPoint{};
    std::string m_soundPath;
    bool m_modified = false;

    CMediaPart* m_hoverItem = nullptr;
    POINT m_hoverPoint{};
    RECT m_hoverRect{};
    std::int64_t m_hoverSince = 0;
};
