// orvane-test: game-scripts
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ScriptFieldReadFuzzInput.h"

namespace {

// Damaged inputs log a lot; the console stays quiet while fuzzing.
int SwallowConsole(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartScriptFieldReadFuzzRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedScriptFieldReadInput(data, size);
}
