/*
 * Keeps the shared picture as an RGB32 image behind a mutex. Resize, Size and Snapshot hold the
 * lock briefly, while Lock and Unlock bracket a caller's drawing. Each change bumps the version
 * and emits Changed only after the mutex is released.
 */
#include "preview/FrameSurface.h"

#include <QPainter>

CFrameSurface::CFrameSurface(int width, int height, QObject* parent) : QObject(parent)
{
    // A zero or negative size leaves the image null.
    if (width > 0 && height > 0) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
}

void CFrameSurface::Resize(int width, int height)
{
    {
        std::lock_guard lock(m_lock);
        if (m_image.width() == width && m_image.height() == height)
            return;
        QImage resized;
        if (width > 0 && height > 0) {
            resized = QImage(width, height, QImage::Format_RGB32);
            resized.fill(Qt::black);
            if (!m_image.isNull()) {
                QPainter painter(&resized);
                // Source mode copies the old pixels without blending. A larger old picture is
                // clipped at the new edges.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(0, 0, m_image);
            }
        }
        m_image = resized;
        ++m_version;
    }
    // Emitted outside the lock, so a directly connected slot can call Snapshot without deadlocking
    // on the non-recursive mutex.
    emit Changed();
}

QSize CFrameSurface::Size() const
{
    std::lock_guard lock(m_lock);
    return m_image.size();
}

QImage& CFrameSurface::Lock()
{
    m_lock.lock();
    return m_image;
}

void CFrameSurface::Unlock(bool changed)
{
    if (changed)
        ++m_version;
    m_lock.unlock();
    if (changed)
        emit Changed();
}

QImage CFrameSurface::Snapshot() const
{
    std::lock_guard lock(m_lock);
    // A deep copy, so later drawing under Lock does not change it.
    return m_image.copy();
}
