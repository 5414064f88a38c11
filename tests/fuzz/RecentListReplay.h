#pragma once
// What the recent-list fuzzer does with one input; the regression test
// replays the kept inputs through the same steps: read the bytes as
// "recentfilesaver.bin", check what was read, save it again, read that back,
// and use the list as the File menu does.
#include "model/RecentFileManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include <unistd.h>

struct RecentReplayResult {
    int loaded = 0;
    bool withinLimits = true;  // at most eight paths, each within its slot
    bool savesAgain = true;    // what was read saves and reads back the same
};

inline std::string RecentReplayFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/oxv-recent-replay-" + std::to_string(::getpid());
}

inline RecentReplayResult ReplayRecentList(std::span<const std::uint8_t> bytes, const std::string& stem)
{
    RecentReplayResult result;
    const std::string input = stem + ".bin";
    const std::string again = stem + "-again.bin";
    if (FILE* f = std::fopen(input.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    } else {
        return result;
    }
    CRecentFileManager list;
    result.loaded = list.Load(input);
    if (result.loaded != list.Count() || list.Count() > CRecentFileManager::kMaxPaths)
        result.withinLimits = false;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string path = list.PathAt(i);
        // A slot without a terminating zero reads as a path filling it.
        if (path.size() > static_cast<std::size_t>(CRecentFileManager::kSlotSize) ||
            path.find('\0') != std::string::npos)
            result.withinLimits = false;
    }
    if (list.Count() > 0) {
        CRecentFileManager reread;
        if (list.Save(again) != 1 || reread.Load(again) != list.Count())
            result.savesAgain = false;
        for (int i = 0; i < list.Count() && result.savesAgain; ++i)
            result.savesAgain = reread.PathAt(i) == list.PathAt(i);
        // The File menu: every command id, touched, then a new project.
        for (int id = CRecentFileManager::kFirstCommandId - 1; id <= CRecentFileManager::kFirstCommandId + 9; ++id)
            (void)list.PathForCommand(id, 1);
        list.Add("/projects/new.oxvan");
        if (list.Count() > CRecentFileManager::kMaxPaths || list.PathAt(list.Count() - 1) != "/projects/new.oxvan")
            result.withinLimits = false;
        list.Remove(list.PathAt(0));
    }
    std::remove(input.c_str());
    std::remove(again.c_str());
    return result;
}
