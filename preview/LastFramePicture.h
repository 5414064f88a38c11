#pragma once
// The picture a transition starts from when the clip before it is a video:
// that clip's last frame (with its effects, without the inset and the overlay
// title), as playing the clip's end leaves it in "videothumb". A seek into
// the transition has not played that end, so the picture is made here: the
// last second of the clip is decoded and composed as playing composes it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes CFrameComposer::VideoThumbPath(clipPath) from the frames of the
// clip's last second up to `lengthMs` (its item's length). Synchronous; false
// when the clip cannot be read or the picture could not be written. The file
// is replaced whole: a reader sees the picture before or the new one.
bool WriteLastFramePicture(const std::string& clipPath, std::int64_t lengthMs, const std::vector<int>& effects);

// Makes last-frame pictures on a thread of its own, so a seek never waits for
// the decode of a clip's end. Requests are plain values; each gets a serial.
// Finished makes wait until the owner takes them (on its own thread); the
// owner is told of each through `notify`, called on the maker's thread.
class CLastFramePictureMaker {
public:
    struct Request {
        std::string clipPath;
        std::int64_t lengthMs = 0;
        std::vector<int> effects;
    };
    struct Finished {
        std::uint64_t serial = 0;
        std::string clipPath;
        bool made = false;
    };
    using MakeFunction = std::function<bool(const Request&)>;

    // Without a function, WriteLastFramePicture.
    explicit CLastFramePictureMaker(MakeFunction make = {}, std::function<void()> notify = {});
    // Drops what has not started and waits for the make under way.
    ~CLastFramePictureMaker();
    CLastFramePictureMaker(const CLastFramePictureMaker&) = delete;
    CLastFramePictureMaker& operator=(const CLastFramePictureMaker&) = delete;

    std::uint64_t Submit(Request request);
    std::vector<Finished> TakeFinished();
    // Returns once every request submitted so far is finished.
    void WaitIdle();

private:
    void Loop();

    MakeFunction m_make;
    std::function<void()> m_notify;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<std::uint64_t, Request>> m_queue;
    std::vector<Finished> m_finished;
    std::uint64_t m_serial = 0;
    bool m_making = false;
    bool m_quit = false;
    std::thread m_thread;  // last: started once the rest is ready
};
