// Feeds arbitrary bytes to the project file reader as a whole file, then
// walks, undoes, redoes and saves whatever it placed. No input may crash, read
// outside the file or leak.
#include "tests/fuzz/ProjectFileReplay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReplayProjectFile({data, size}).savesAgain)
        __builtin_trap();
    return 0;
}
