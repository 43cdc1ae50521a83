/*
 * Two separate process-wide atomic counters supply texture ids and compute-buffer ids through one
 * shared increment.
 */
#include "Runtime/devices/TextureID.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_LastTextureID{10};
std::atomic<int32_t> g_LastComputeBufferID{0};

// The counter's new 32-bit value, sign-extended.
int64_t Increment(std::atomic<int32_t>& counter)
{
    // fetch_add returns the value before the addition, so 1 is added again: 10 gives 11.
    return static_cast<int64_t>(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace

TextureID CreateTextureID()
{
    return Increment(g_LastTextureID);
}

ComputeBufferID CreateComputeBufferID()
{
    return Increment(g_LastComputeBufferID);
}
