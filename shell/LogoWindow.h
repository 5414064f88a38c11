#pragma once
// The splash window: the program's picture in the middle of the screen, on
// top of other windows, hidden after three seconds.
#include <QTimer>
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
    bool TimerActive() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QTimer m_timer;
};
