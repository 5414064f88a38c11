#pragma once
// The timeline window: the buttons on top (zoom, rewind, play, flip, length),
// the track labels on the left, the editing surface and its horizontal scroll
// bar. It owns the scroll position and hands the transport over to the
// preview.
#include "editing/EditingInterfaces.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"

#include <QEvent>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollBar;

// Message 0x605 of the preview: lParam > 0 while its main video plays.
class CMainVideoPlayingEvent : public QEvent {
public:
    static constexpr int kType = 0x605;
    CMainVideoPlayingEvent(int wParam, int lParam)
        : QEvent(static_cast<QEvent::Type>(kType)), m_wParam(wParam), m_lParam(lParam)
    {
    }
    int WParam() const { return m_wParam; }
    int LParam() const { return m_lParam; }

private:
    int m_wParam;
    int m_lParam;
};

// Control ids of the timeline window.
namespace TimeLineControl {
constexpr int ZoomIn = 1003;
constexpr int ZoomOut = 1004;
constexpr int Rewind = 1005;
constexpr int Play = 1006;
constexpr int ScrollBar = 1007;
constexpr int HiddenLow = 1014;
constexpr int HiddenHigh = 1016;
constexpr int IncreaseLength = 1017;
constexpr int Pause = 1018;
constexpr int Flip = 1071;
constexpr int LabelVideo = 1060;
constexpr int LabelTransition = 1061;
constexpr int LabelPip = 1062;
constexpr int LabelAudio1 = 1063;
constexpr int LabelAudio2 = 1064;
constexpr int LabelMusic = 1065;
constexpr int LabelTitleOverlay = 1066;
}  // namespace TimeLineControl

// Where the track labels go for a surface laid out by the editor; y in the
// timeline window's coordinates (the surface's top is 25).
struct TrackLabelPlaces {
    // Video, Transition, Video(Picture-in-picture), Audio1, Audio2, Music/Audio, Title Overlay.
    std::array<int, 7> labels{};
    int hiddenHigh = 0;  // control 1016
    int hiddenLow = 0;   // control 1014
};
TrackLabelPlaces PlaceTrackLabels(const CTimeLineEditor& editor, int labelHeight);

class CTimeLineDialog : public QWidget, public IPreviewTimelineHost {
public:
    static constexpr int kSurfaceLeft = 125;
    static constexpr int kSurfaceTop = 25;
    static constexpr int kScrollPage = 200;
    static constexpr COLORREF kBackground = 0xFAFAFA;

    explicit CTimeLineDialog(CActiveArea& activeArea, QWidget* parent = nullptr,
                             std::unique_ptr<CMediaMaker> maker = nullptr);
    ~CTimeLineDialog() override;

    CTimeLiningEditEffectDialog& Surface() { return *m_surface; }
    CTimeLineEditor& Editor() { return m_surface->Editor(); }
    void SetPreview(IPreview* preview);
    void SetFlip(IPreviewFlip* flip) { m_flip = flip; }

    QPushButton* Button(int id) const;
    QLabel* Label(int id) const;
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    QWidget* HiddenControl(int id) const;
    int ScrollLimit() const { return m_scrollLimit; }

    // Commands of the buttons.
    void Zoom(bool in);
    void IncreaseLength();
    void Rewind();
    void Play();
    void PauseTimeline();
    // End: the play cursor to the end of the timeline; Left/Right: one frame
    // back or forward while the timeline does not play.
    void GoToEnd();
    void StepFrame(int direction);
    void ToggleFlip();
    // Space: pause a playing timeline, else play it.
    void PlayOrPause();

    void UpdateScrollRange();
    void ScrollBy(std::int64_t delta);
    // One step of the scroll bar (QAbstractSlider::SliderAction).
    void ScrollAction(int action);

    // IPreviewTimelineHost
    std::unique_ptr<CTimeLineZone> TrackItemsForPlayback() override;
    void SetPlayCursorMs(std::int64_t ms) override;
    void SetMainVideoPlaying(bool playing) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The timeline becomes what the preview shows (its picture at the play
    // cursor when it came from another pane's preview).
    void EnterTimeline();
    void LayOut(int cx, int cy);
    void SetScrollRange(int clientWidth);
    void PlaceLabels();
    void ApplyScrollPosition(int position);
    int Step() const;

    CActiveArea& m_activeArea;
    CTimeLiningEditEffectDialog* m_surface = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, QLabel*> m_labels;
    std::map<int, QWidget*> m_hidden;
    IPreview* m_preview = nullptr;
    IPreviewFlip* m_flip = nullptr;
    int m_scrollLimit = 0;
    int m_scrollPosition = 0;
    bool m_settingScroll = false;
};
