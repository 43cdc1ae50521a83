/*
 * Hands each libFuzzer input unchanged to the shared Tintscript feeding routine.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/TintscriptParseFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedTintscriptInput(data, size);
}
