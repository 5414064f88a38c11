#pragma once
// The splash window: the program's picture in the middle of the screen, on
// top of other windows, hidden after three seconds.
#include "preview/TimerTable.h"

#include <QImage>
#include <QWidget>

class CLogoWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    explicit CLogoWindow(QWidget* parent = nullptr);
    // Centres, shows and starts the timer.
    void ShowCentred();
    // The timer's tick: stops it and hides the window.
    void Tick();
    bool TimerActive() const { return m_timers.IsRunning(kHideTimer); }
    // The hiding timer; a test steps it on its virtual clock.
    CTimerTable& Timers() { return m_timers; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    static constexpr int kHideTimer = 1;
    CTimerTable m_timers{[this](int) { Tick(); }};
};
