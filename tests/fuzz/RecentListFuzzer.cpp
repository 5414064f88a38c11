// Feeds arbitrary bytes to the recent-projects reader as "recentfilesaver.bin"
// and uses what it read as the File menu does. No input may crash, leak, give
// more than eight paths or a path that does not fit a slot, or read as a list
// that does not save and read back the same.
#include "tests/fuzz/RecentListReplay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string stem = RecentReplayFolder();
    const RecentReplayResult result = ReplayRecentList({data, size}, stem);
    if (!result.withinLimits || !result.savesAgain)
        __builtin_trap();
    return 0;
}
