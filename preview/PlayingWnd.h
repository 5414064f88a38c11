#pragma once
// The surface video is drawn into: it erases and paints nothing of its own and
// shows what was last composed into its frame surface (the still picture, the
// caption, the picture and title players' frames, the media players' frames).
// Drawing locks the surface, so any thread may draw.
#include "preview/FrameSurface.h"

#include <QWidget>

class CPlayingWnd : public QWidget {
public:
    explicit CPlayingWnd(QWidget* parent = nullptr);

    CFrameSurface& Surface() { return m_surface; }
    // A copy of what the surface holds now.
    QImage Snapshot() const { return m_surface.Snapshot(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFrameSurface m_surface;
};
