// Feeds arbitrary bytes to the reader of the collection record (tag first).
// No input may crash, read outside the bytes or leak, and a record it accepts
// must write and read back as the same collection.
#include "tests/fuzz/RecordReplay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ReplayCollectionRecord({data, size}))
        __builtin_trap();
    return 0;
}
