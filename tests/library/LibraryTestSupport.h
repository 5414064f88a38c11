#pragma once
// Fakes of what the collection meets (the preview, the editing surface, the
// main window's active area and the message box) and the
// media the import tests work on, made once per test process with the
// installed ffmpeg tool.
#include "model/CollectionInterfaces.h"
#include "model/MessagePrompt.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"
#include "tests/support/FakePreview.h"

#include <QCoreApplication>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace librarytest {

// The editing surface: a rectangle of the screen, and every call in order.
class FakeSurface : public ITimelineDropTarget {
public:
    QRect globalRect{2000, 2000, 800, 300};
    std::vector<std::string> calls;

    void DragOver(int x, int y, int kind) override
    {
        calls.push_back("DragOver " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind));
    }
    void DragLeave() override { calls.push_back("DragLeave"); }
    void SetSoundPath(const std::string& path) override { calls.push_back("SetSoundPath " + path); }
    void DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                   std::int64_t durationMs) override
    {
        calls.push_back("DropMedia " + mediaPath + " " + thumbPath + " " + std::to_string(kind) + " " +
                        std::to_string(durationMs));
    }
    void DropEffect(const std::string&, int) override { calls.push_back("DropEffect"); }
    void DropTransition(const std::string&, int) override { calls.push_back("DropTransition"); }
    bool MapFromGlobal(int globalX, int globalY, int* x, int* y) const override
    {
        if (!globalRect.contains(globalX, globalY))
            return false;
        *x = globalX - globalRect.left();
        *y = globalY - globalRect.top();
        return true;
    }
    // The calls of one kind ("DragOver", "DropMedia", ...).
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call.rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }
};

class RecordingListener : public IActiveAreaListener {
public:
    void SetActiveArea(int playerMode) override { modes.push_back(playerMode); }
    std::vector<int> modes;
};

class RecordingPrompt : public IMessagePrompt {
public:
    void ShowMessage(const std::u16string& caption, const std::u16string& text) override;
    std::vector<std::pair<std::string, std::string>> messages;  // UTF-8
};

// Runs the event loop until `done` holds or `seconds` pass; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Media {
    std::string folder;
    std::string clip;       // clip.avi: test pattern with a tone, 4 s
    std::string bars;       // bars.avi: colour bars with a tone, 4 s
    std::string silent;     // silent.avi: no sound, 4 s
    std::string song;       // song.mp3, 2 s
    std::string realSong;   // song.rm, 2 s
    std::string picture;    // sun.png, 64 x 48
    std::string picture2;   // sky.jpg, 64 x 48
    std::string picture3;   // leaf.bmp, 64 x 48
    std::string notVideo;   // notes.avi: text
    std::string truncated;  // cut.mp4: the first 2000 bytes of an MP4
    std::string emptyPicture;  // empty.png: no bytes
    std::string emptyVideo;    // empty.avi: no bytes
};
const Media& TestMedia();

// Runs a program (no shell); its exit code.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace librarytest
