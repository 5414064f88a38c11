#pragma once
// The playing window's picture: what the players draw and the widget shows.
// A QImage (Format_RGB32) guarded by a mutex, so any thread may draw into it;
// it keeps what was drawn until it is drawn again (transitions draw over the
// previous step). Unlocking after a change emits Changed, which the widget
// connects to (queued across threads) to repaint from Snapshot or under Lock.
#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <mutex>

class CFrameSurface : public QObject {
    Q_OBJECT
public:
    explicit CFrameSurface(int width = 0, int height = 0, QObject* parent = nullptr);

    // New size; what still fits is kept, the rest is black.
    void Resize(int width, int height);
    QSize Size() const;

    // Takes the surface for drawing; the caller must call Unlock.
    QImage& Lock();
    // Gives it back; `changed` counts a new picture and emits Changed.
    void Unlock(bool changed = true);

    // A copy of the current picture.
    QImage Snapshot() const;
    // Number of pictures drawn so far (changes notified).
    std::uint64_t Version() const { return m_version.load(); }

signals:
    void Changed();

private:
    mutable std::mutex m_lock;
    QImage m_image;
    std::atomic<std::uint64_t> m_version{0};
};

// Holds a surface locked for one drawing.
class CSurfaceLock {
public:
    explicit CSurfaceLock(CFrameSurface& surface) : m_surface(surface), m_image(surface.Lock()) {}
    ~CSurfaceLock() { m_surface.Unlock(m_changed); }
    CSurfaceLock(const CSurfaceLock&) = delete;
    CSurfaceLock& operator=(const CSurfaceLock&) = delete;
    QImage& Image() { return m_image; }
    // Unlock without announcing a new picture.
    void Unchanged() { m_changed = false; }

private:
    CFrameSurface& m_surface;
    QImage& m_image;
    bool m_changed = true;
};
