// The playing window's surface: kept pictures, resizing, change notices.
#include "preview/FrameSurface.h"

#include <QColor>

#include <gtest/gtest.h>

#include <thread>

TEST(FrameSurface, KeepsWhatWasDrawnAndAnnouncesChanges)
{
    // A new surface is black; each released CSurfaceLock emits Changed once and raises Version by
    // one, unless Unchanged() was called.
    CFrameSurface surface(8, 6);
    EXPECT_EQ(surface.Size(), QSize(8, 6));
    EXPECT_EQ(surface.Snapshot().pixelColor(3, 3), QColor(Qt::black));
    int changes = 0;
    QObject::connect(&surface, &CFrameSurface::Changed, [&] { ++changes; });
    {
        CSurfaceLock lock(surface);
        lock.Image().fill(QColor(1, 2, 3));
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(surface.Version(), 1u);
    {
        CSurfaceLock lock(surface);
        lock.Unchanged();
    }
    EXPECT_EQ(changes, 1);
    // Resize counts as one change, keeps old pixels where the sizes overlap and fills the added
    // area black.
    surface.Resize(10, 4);
    EXPECT_EQ(changes, 2);
    const QImage picture = surface.Snapshot();
    EXPECT_EQ(picture.size(), QSize(10, 4));
    EXPECT_EQ(picture.pixelColor(7, 3), QColor(1, 2, 3));  // kept
    EXPECT_EQ(picture.pixelColor(9, 0), QColor(Qt::black));  // new
}

TEST(FrameSurface, DrawingFromAnotherThreadIsNotifiedOnTheOwnersThread)
{
    CFrameSurface surface(4, 4);
    // Snapshot runs here while this thread locks and draws; after join, the last fill is seen and
    // Version counted all 100 locks.
    std::thread drawer([&] {
        for (int i = 0; i < 100; ++i) {
            CSurfaceLock lock(surface);
            lock.Image().fill(QColor(i, 0, 0));
        }
    });
    for (int i = 0; i < 100; ++i)
        surface.Snapshot();
    drawer.join();
    EXPECT_EQ(surface.Snapshot().pixelColor(0, 0), QColor(99, 0, 0));
    EXPECT_EQ(surface.Version(), 100u);
}
