#include "preview/PlayingWnd.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

CPlayingWnd::CPlayingWnd(QWidget* parent) : QWidget(parent)
{
    // Nothing is erased: what was drawn stays until it is drawn again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_surface = QImage(1, 1, QImage::Format_RGB32);
    m_surface.fill(Qt::black);
}

QImage& CPlayingWnd::Acquire()
{
    m_lock.lock();
    return m_surface;
}

void CPlayingWnd::Release()
{
    m_lock.unlock();
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QImage CPlayingWnd::Snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_surface.copy();
}

void CPlayingWnd::ResizeSurface(int width, int height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (width <= 0 || height <= 0 || (m_surface.width() == width && m_surface.height() == height))
        return;
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_surface);
    painter.end();
    m_surface = std::move(resized);
}

void CPlayingWnd::resizeEvent(QResizeEvent* event)
{
    ResizeSurface(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CPlayingWnd::paintEvent(QPaintEvent*)
{
    const QImage picture = Snapshot();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}
