#pragma once
// Fakes of the active area's listener, the editing surface and the title
// target for the browser, effect list and titles editor tests (with the shared
// fake of the preview): each records what it was told, in order.
#include "editing/EditingInterfaces.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"
#include "tests/support/FakePreview.h"

#include <QRect>

#include <string>
#include <vector>

class FakeActiveAreaListener : public IActiveAreaListener {
public:
    std::vector<int> modes;
    void SetActiveArea(int playerMode) override { modes.push_back(playerMode); }
};

class FakeTitleTarget : public ITitleTarget {
public:
    struct Call {
        std::string what;  // "Add" or "Modify"
        int placement;     // Add's placement
        CMediaPart* title; // Modify's item
        TitleAttributes attributes;
    };
    std::vector<Call> calls;
    bool places = true;  // false: as if no clip were under the play cursor

    bool AddTitleAtCursor(int placement, const TitleAttributes& attributes) override
    {
        calls.push_back({"Add", placement, nullptr, attributes});
        return places;
    }
    void ModifyTitle(CMediaPart* title, const TitleAttributes& attributes) override
    {
        calls.push_back({"Modify", 0, title, attributes});
    }
    // How often the timeline was made what the preview shows, and how many
    // calls had been made by then.
    std::vector<std::size_t> timelineShown;
    void ShowTimelineInPreview() override { timelineShown.push_back(calls.size()); }
};

// The surface occupies a rectangle of the screen; every call is logged as a
// line of text.
class FakeDropTarget : public ITimelineDropTarget {
public:
    QRect globalRect;
    std::vector<std::string> calls;

    void DragOver(int x, int y, int kind) override
    {
        calls.push_back("DragOver " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind));
    }
    void DragLeave() override { calls.push_back("DragLeave"); }
    void SetSoundPath(const std::string& path) override { calls.push_back("SetSoundPath " + path); }
    void DropMedia(const std::string& mediaPath, const std::string&, int kind, std::int64_t) override
    {
        calls.push_back("DropMedia " + mediaPath + " " + std::to_string(kind));
    }
    void DropEffect(const std::string& name, int index) override
    {
        calls.push_back("DropEffect " + name + " " + std::to_string(index));
    }
    void DropTransition(const std::string& name, int index) override
    {
        calls.push_back("DropTransition " + name + " " + std::to_string(index));
    }
    bool MapFromGlobal(int globalX, int globalY, int* x, int* y) const override
    {
        if (!globalRect.contains(globalX, globalY))
            return false;
        *x = globalX - globalRect.left();
        *y = globalY - globalRect.top();
        return true;
    }
};
