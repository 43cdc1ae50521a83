#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "fuzz/CompressedRecordFeed.h"

namespace {

// Damaged records log an error each; the console stays quiet while fuzzing.
int SwallowConsole(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    GetAllocationManager().ThreadInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedCompressedRecord(data, size);
}
