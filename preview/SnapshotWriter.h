#pragma once
// Writes the last-frame pictures a transition starts from, on a thread of its
// own: the decode thread hands over a copy and goes on decoding, never
// waiting on the disk under its locks. A picture handed over for a file
// whose previous picture is not yet written replaces it (only the newest
// frame of a clip's end matters).
#include "platform/CxImage.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class CSnapshotWriter {
public:
    // Writes one picture to one file; false when it could not.
    using WriteFunction = std::function<bool(const CxImage&, const std::string&)>;

    // Without a function, CFrameComposer::WriteBitmapFile.
    explicit CSnapshotWriter(WriteFunction write = {});
    // Writes what is still waiting, then ends the thread.
    ~CSnapshotWriter();
    CSnapshotWriter(const CSnapshotWriter&) = delete;
    CSnapshotWriter& operator=(const CSnapshotWriter&) = delete;

    void Submit(const std::string& path, CxImage picture);
    // Returns once every picture handed over so far is written (or failed).
    void Flush();

    // The one the players share.
    static CSnapshotWriter& Shared();

private:
    void Loop();

    WriteFunction m_write;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<std::string, CxImage> m_pending;
    bool m_writing = false;
    bool m_quit = false;
    std::thread m_thread;  // last: started once the rest is ready
};
