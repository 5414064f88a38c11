#include "preview/PlayingWnd.h"

#include <QPainter>
#include <QResizeEvent>

CPlayingWnd::CPlayingWnd(QWidget* parent) : QWidget(parent), m_surface(1, 1)
{
    // Nothing is erased: what was drawn stays until it is drawn again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Frames may come from a decode thread: the repaint is queued to ours.
    QObject::connect(&m_surface, &CFrameSurface::Changed, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void CPlayingWnd::resizeEvent(QResizeEvent* event)
{
    m_surface.Resize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CPlayingWnd::paintEvent(QPaintEvent*)
{
    const QImage picture = m_surface.Snapshot();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}
