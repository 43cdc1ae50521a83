#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ProceduralInputFuzzInput.h"

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    return 0;
}

// Packages either read, write back to the same bytes and link, or are refused;
// cache files either read a record whose byte count is its chain, or are refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedProceduralInput(data, size);
}
