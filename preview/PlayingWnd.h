#pragma once
// The surface video is drawn into: it erases and paints nothing of its own and
// shows what was last composed into its backing surface (the still picture,
// the caption, the picture and title players' frames, the video players'
// frames). Drawing locks the surface; any thread may draw.
#include <QImage>
#include <QWidget>

#include <mutex>

class CPlayingWnd : public QWidget {
public:
    explicit CPlayingWnd(QWidget* parent = nullptr);

    // Locks the surface and gives it for drawing; Release unlocks it and asks
    // for a repaint (from any thread).
    QImage& Acquire();
    void Release();
    // A copy of what the surface holds now.
    QImage Snapshot() const;
    // Makes the surface w x h; what fits of the old picture stays.
    void ResizeSurface(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    mutable std::mutex m_lock;
    QImage m_surface;
};
