// Feeds arbitrary bytes to the reader of the extension record (tag first),
// whose indexes refer to the blocks of a fixed timeline. No input may crash,
// read outside the bytes or leak, and a record it accepts must write and read
// back the same.
#include "tests/fuzz/RecordReplay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReplayExtensionRecord({data, size}))
        __builtin_trap();
    return 0;
}
