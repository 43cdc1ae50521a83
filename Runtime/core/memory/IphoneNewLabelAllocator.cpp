#include "Runtime/core/memory/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
bool IsPowerOfTwo(size_t value) { return (value & (value - 1)) == 0; }

size_t PowerOfTwoAtLeast(size_t value)
{
    size_t result = sizeof(void*);
    while (result < value && result != 0)
        result <<= 1;
    return result;
}

void* SystemAllocate(size_t size, size_t align)
{
    if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return std::malloc(size);
    if (!IsPowerOfTwo(align))
        align = PowerOfTwoAtLeast(align);
    void* result = nullptr;
    if (align == 0 || posix_memalign(&result, align, size) != 0)
        return nullptr;
    return result;
}
}  // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

IphoneNewLabelAllocator::Stripe& IphoneNewLabelAllocator::StripeOf(const void* ptr) const
{
    // Fibonacci hashing of the 16-byte granule: the top six bits pick the stripe.
    static_assert(kStripeCount == 64);
    const uint64_t granule = reinterpret_cast<uintptr_t>(ptr) >> 4;
    return m_Stripes[(granule * 0x9E3779B97F4A7C15ULL) >> 58];
}

bool IphoneNewLabelAllocator::Track(void* ptr)
{
    Stripe& stripe = StripeOf(ptr);
    std::lock_guard<std::mutex> guard(stripe.lock);
    return stripe.blocks.Insert(ptr);
}

bool IphoneNewLabelAllocator::Untrack(void* ptr)
{
    Stripe& stripe = StripeOf(ptr);
    std::lock_guard<std::mutex> guard(stripe.lock);
    return stripe.blocks.Erase(ptr);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    void* ptr = SystemAllocate(size, align);
    if (ptr != nullptr && !Track(ptr)) {
        std::free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ && size != 0) {
        return MoveToNewBlock(ptr, malloc_usable_size(ptr), size, align);
    }
    // The block leaves the set before the system may release it, so no other
    // thread can have the same address recorded in between.
    if (!Untrack(ptr))
        return nullptr;
    void* fresh = std::realloc(ptr, size != 0 ? size : 1);
    if (fresh == nullptr) {
        Track(ptr);
        return nullptr;
    }
    // Should the set be unable to grow, the block stays valid untracked: freeing
    // an unowned pointer ends at the system free, which is right for it.
    Track(fresh);
    return fresh;
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr || !Untrack(ptr))
        return false;
    std::free(ptr);
    return true;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr) { TryDeallocate(ptr); }

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    Stripe& stripe = StripeOf(ptr);
    std::lock_guard<std::mutex> guard(stripe.lock);
    return stripe.blocks.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* ptr) const
{
    return ptr != nullptr ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
