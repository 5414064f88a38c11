// The last frame a transition starts from is written on a thread of its own:
// the decode thread that hands it over never waits on the disk.
#include "preview/FrameComposer.h"
#include "preview/SnapshotWriter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A write that stays blocked until released, recording what and where it wrote.
class BlockedDisk {
public:
    CSnapshotWriter::WriteFunction Function()
    {
        return [this](const CxImage& picture, const std::string& path) {
            std::unique_lock lock(m_mutex);
            m_writes.push_back({path, picture.GetWidth(), std::this_thread::get_id()});
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            return true;
        };
    }
    void WaitForWrites(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_writes.size() >= n; });
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    struct Write {
        std::string path;
        int width;
        std::thread::id thread;
    };
    std::vector<Write> Writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    std::vector<Write> m_writes;
};

CxImage PictureOfWidth(int width)
{
    CxImage picture(width, 4);
    picture.Clear(static_cast<std::uint8_t>(width));
    return picture;
}

TEST(SnapshotWriter, HandingOverNeverWaitsAndOnlyTheNewestWaitingPictureIsWritten)
{
    BlockedDisk disk;
    CSnapshotWriter writer(disk.Function());
    writer.Submit("/a.bmp", PictureOfWidth(1));
    disk.WaitForWrites(1);
    // The disk is stuck on the first: the next pictures of the same file
    // replace each other, the caller goes on.
    for (int width = 2; width <= 5; ++width)
        writer.Submit("/a.bmp", PictureOfWidth(width));
    writer.Submit("/b.bmp", PictureOfWidth(9));
    disk.Open();
    writer.Flush();
    const auto writes = disk.Writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].width, 1);
    EXPECT_EQ(writes[1].path, "/a.bmp");
    EXPECT_EQ(writes[1].width, 5);
    EXPECT_EQ(writes[2].path, "/b.bmp");
    for (const auto& w : writes)
        EXPECT_NE(w.thread, std::this_thread::get_id());
}

TEST(SnapshotWriter, TheComposerHandsTheLastHalfSecondOverAndGoesOn)
{
    BlockedDisk disk;
    CSnapshotWriter writer(disk.Function());
    CFrameComposer composer;
    composer.SetSnapshotWriter(&writer);
    composer.Reset("/clips/end.mp4", 0, 8, 4, 40, true);
    composer.SetFrameRect({0, 0, 8, 4});
    composer.SetDisplayRect({0, 0, 8, 4});
    composer.SetEffects({}, 1000);
    CxImage frame = PictureOfWidth(8);
    composer.OnFrame(0.52, frame, nullptr);
    disk.WaitForWrites(1);
    // The write is stuck; frames go on being composed, the composer's lock is free.
    CxImage next = PictureOfWidth(8);
    composer.OnFrame(0.96, next, nullptr);
    EXPECT_EQ(composer.FrameMs(), 40);
    disk.Open();
    composer.FlushSnapshots();
    const auto writes = disk.Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].path, CFrameComposer::VideoThumbPath("/clips/end.mp4"));
    EXPECT_NE(writes[1].thread, std::this_thread::get_id());
}

TEST(SnapshotWriter, WhatIsWaitingIsWrittenBeforeTheWriterGoes)
{
    const std::string path = testenv::TempDir() + "/snapshots/last.bmp";
    {
        CSnapshotWriter writer;
        writer.Submit(path, PictureOfWidth(8));
    }
    CxImage written;
    ASSERT_TRUE(written.Load(path, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(written, PictureOfWidth(8));
}

}  // namespace
