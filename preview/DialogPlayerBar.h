#pragma once
// The strip at the bottom of the preview: a seek slider, the transport
// buttons and the time display. It turns clicks into the preview's commands;
// the preview tells it what to show.
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;

// The preview's commands as the bar gives them.
class IPlayerBarCommands {
public:
    virtual ~IPlayerBarCommands() = default;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void PreviousFrame() = 0;
    virtual void NextFrame() = 0;
    virtual void SeekTo(float fraction) = 0;
};

namespace PlayerBarId {
constexpr int Slider = 32832;
constexpr int Play = 1001;
constexpr int PreviousFrame = 1002;
constexpr int Pause = 1003;
constexpr int Stop = 1004;
constexpr int NextFrame = 1005;
constexpr int TimeDisplay = 1054;
}  // namespace PlayerBarId

// The height the preview gives the bar.
constexpr int kPlayerBarHeight = 60;

class CDialogPlayerBar : public QWidget {
public:
    explicit CDialogPlayerBar(IPlayerBarCommands* commands, QWidget* parent = nullptr);

    // Slider := trunc(fraction x 100); display := position "/" duration.
    void SetProgress(float fraction, std::int64_t positionMs, std::int64_t durationMs);
    void ResetTime();
    // The slider, and Pause while something plays.
    void EnableSeeking(bool enable);
    // Whether something plays that Pause would pause: Pause is enabled only
    // then (and while seeking is allowed).
    void SetPlaying(bool playing);

    // The bar's text when nothing has played.
    static const char* ZeroTimeText() { return "00:00:00:000/00:00:00:000"; }
    // "position/duration" through the clock-time formatter.
    static QString TimeText(std::int64_t positionMs, std::int64_t durationMs);

    QSlider* Slider() const { return m_slider; }
    QPushButton* Button(int id) const;
    QLabel* TimeDisplay() const { return m_time; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSliderAction(int action);
    void LayOut(int cx, int cy);

    IPlayerBarCommands* m_commands;
    QSlider* m_slider;
    QPushButton* m_play;
    QPushButton* m_pause;
    QPushButton* m_stop;
    QPushButton* m_previousFrame;
    QPushButton* m_nextFrame;
    QLabel* m_time;
    bool m_seekingEnabled = true;
    bool m_playing = false;
};
