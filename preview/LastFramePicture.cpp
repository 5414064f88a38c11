#include "preview/LastFramePicture.h"

#include "preview/FrameComposer.h"
#include "preview/MediaDecoder.h"
#include "preview/SnapshotWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

bool WriteLastFramePicture(const std::string& clipPath, std::int64_t lengthMs, const std::vector<int>& effects)
{
    CMediaDecoder decoder;
    if (lengthMs <= 0 || !decoder.Open(clipPath) || !decoder.HasVideo())
        return false;
    const int frameMs = static_cast<int>(decoder.FramePeriodSeconds() * 1000.0);
    // The end fades count their steps over the last second: it is composed
    // frame by frame, as playing composes it.
    const double end = double(lengthMs) / 1000.0;
    const double from = std::max(0.0, end - 1.0);
    if (!decoder.SeekKeyFrame(from))
        return false;
    decoder.SkipUnreferencedBefore(from);

    const std::string target = CFrameComposer::VideoThumbPath(clipPath);
    // A picture of the clip that played may still be on its way to the same
    // file: it goes first, so this one is the one left.
    CSnapshotWriter::Shared().Flush();
    // The picture shown meanwhile stays until the new one replaces it; the
    // last write tells whether the file now holds this clip end's picture.
    bool written = false;
    bool composed = false;
    {
        CSnapshotWriter writer([&written](const CxImage& picture, const std::string& path) {
            written = CFrameComposer::WriteBitmapFile(picture, path);
            return written;
        });
        CFrameComposer composer;
        composer.SetSnapshotWriter(&writer);
        composer.Reset(clipPath, 0, decoder.Width(), decoder.Height(), std::max(0, frameMs), true);
        composer.SetFrameRect({0, 0, decoder.Width(), decoder.Height()});
        composer.SetDisplayRect({0, 0, decoder.Width(), decoder.Height()});
        composer.SetEffects(effects, lengthMs);
        for (CMediaDecoder::Item item = decoder.Next(); item != CMediaDecoder::Item::End; item = decoder.Next()) {
            if (item != CMediaDecoder::Item::Video)
                continue;
            const double at = decoder.PictureSeconds();
            if (static_cast<std::int64_t>(at * 1000) > lengthMs)
                break;
            if (at + 1e-6 < from)
                continue;
            const CxImage* picture = decoder.Picture();
            if (picture == nullptr || !picture->IsValid())
                continue;
            CxImage frame = *picture;
            composer.OnFrame(at, frame, nullptr);
            composed = true;
        }
        writer.Flush();
    }
    return composed && written;
}

CLastFramePictureMaker::CLastFramePictureMaker(MakeFunction make, std::function<void()> notify)
    : m_make(make ? std::move(make)
                  : MakeFunction([](const Request& r) { return WriteLastFramePicture(r.clipPath, r.lengthMs, r.effects); })),
      m_notify(std::move(notify)),
      m_thread([this] { Loop(); })
{
}

CLastFramePictureMaker::~CLastFramePictureMaker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

std::uint64_t CLastFramePictureMaker::Submit(Request request)
{
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_mutex);
        serial = ++m_serial;
        m_queue.emplace_back(serial, std::move(request));
    }
    m_wake.notify_one();
    return serial;
}

std::vector<CLastFramePictureMaker::Finished> CLastFramePictureMaker::TakeFinished()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_finished, {});
}

void CLastFramePictureMaker::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_making; });
}

void CLastFramePictureMaker::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit)
            break;
        auto [serial, request] = std::move(m_queue.front());
        m_queue.pop_front();
        m_making = true;
        lock.unlock();
        // No exception may leave this thread: a picture that could not be
        // made is a make that failed, and the transition keeps the old A.
        bool made = false;
        try {
            made = m_make(request);
        } catch (...) {
            made = false;
        }
        lock.lock();
        m_finished.push_back({serial, request.clipPath, made});
        // Told before it counts as idle: whoever waited for it finds the
        // news posted.
        if (m_notify) {
            lock.unlock();
            m_notify();
            lock.lock();
        }
        m_making = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
}
