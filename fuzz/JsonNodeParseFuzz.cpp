// orvane-test: game-scripts
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/FuzzScriptRuntime.h"
#include "fuzz/JsonNodeParseFuzzInput.h"

namespace {

// The warnings of unreadable texts would flood the output.
int Quiet(int, const char*, va_list) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&Quiet);
    const int result = FeedJsonNodeInput(data, size);
    // The nodes, their texts and the warnings' script strings.
    CollectFuzzScriptGarbage();
    return result;
}
