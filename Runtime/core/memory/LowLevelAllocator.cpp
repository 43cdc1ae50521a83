/*
 * Converts between the caller's address and the raw one 16 bytes before it: Publish records the
 * size and steps forward, RawOf steps back before the system heap sees the pointer.
 */
#include "Runtime/core/memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr size_t kPrefix = 16;

void* Publish(void* raw, size_t size)
{
    if (raw == nullptr)
        return nullptr;
    *static_cast<size_t*>(raw) = size;
    return static_cast<char*>(raw) + kPrefix;
}
void* RawOf(void* ptr) { return static_cast<char*>(ptr) - kPrefix; }
}  // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > SIZE_MAX - kPrefix)
        return nullptr;
    return Publish(std::malloc(size + kPrefix), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing avoids the overflow that multiplying first would hide; size 0 is let through
    // because it cannot be a divisor.
    if (size != 0 && count > (SIZE_MAX - kPrefix) / size)
        return nullptr;
    const size_t bytes = count * size;
    return Publish(std::calloc(1, bytes + kPrefix), bytes);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefix)
        return nullptr;
    // When realloc fails, Publish passes the null on and the old block keeps its recorded size.
    return Publish(std::realloc(RawOf(ptr), size + kPrefix), size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr != nullptr)
        std::free(RawOf(ptr));
}
