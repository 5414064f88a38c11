// Feeds arbitrary bytes to the reader of the 640-byte title record of a
// title item. No input may crash or read outside the record, and what it
// reads must write and read back the same.
#include "tests/fuzz/RecordReplay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReplayTitleRecord({data, size}))
        __builtin_trap();
    return 0;
}
