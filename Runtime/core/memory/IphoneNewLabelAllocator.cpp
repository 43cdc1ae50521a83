#include "Runtime/core/memory/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kPlainAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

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
    if (align <= kPlainAlign)
        return std::malloc(size);
    if (!IsPowerOfTwo(align))
        align = PowerOfTwoAtLeast(align);
    void* result = nullptr;
    if (align == 0 || posix_memalign(&result, align, size) != 0)
        return nullptr;
    return result;
}

// A block of usable size u is parked in bin (u + 8) / 16 (see BinOfRequest).
size_t BinOfBlock(size_t usable)
{
    const size_t bin = (usable + 8) / ThreadCache::kGranule;
    return usable >= 24 && bin < ThreadCache::kBinCount ? bin : 0;
}
}  // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name), m_CacheIndex(ThreadCache::AcquireIndex())
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    const auto drop = [](void* block, void*) { std::free(block); };
    ThreadCache::ReleaseIndex(m_CacheIndex, drop, nullptr);
    m_Depot.Drain(drop, nullptr);
}

void IphoneNewLabelAllocator::Retire()
{
    ThreadCache::ReleaseIndex(m_CacheIndex, &ReleaseParkedBlock, this);
    m_CacheIndex = -1;
    m_Depot.Drain(&ReleaseParkedBlock, this);
}

void IphoneNewLabelAllocator::ReleaseParkedBlock(void* block, void* self)
{
    static_cast<IphoneNewLabelAllocator*>(self)->m_Blocks.Release(block);
    std::free(block);
}

void IphoneNewLabelAllocator::DetachThreadCache(ThreadCache& cache) { cache.Drain(&ReleaseParkedBlock, this); }

// The block is recorded with its cache bin as its tag.
bool IphoneNewLabelAllocator::Track(void* ptr)
{
    const size_t bin = BinOfBlock(malloc_usable_size(ptr));
    const uint8_t tag = bin != 0 ? static_cast<uint8_t>(bin) : BlockAddressMap::kNoTag;
    return m_Blocks.Add(ptr, tag) == BlockAddressMap::AddResult::kAdded;
}

// The block leaves the map before the system may release it, so no other
// thread can have the same address recorded in between.
bool IphoneNewLabelAllocator::Untrack(void* ptr)
{
    if (m_Blocks.TakeLive(ptr) == 0)
        return false;
    m_Blocks.Release(ptr);
    return true;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    if (align <= kPlainAlign && m_CacheIndex >= 0) {
        // The thread's caches are set up on its first release of a block.
        if (ThreadCache* caches = ThreadCache::CurrentSet()) {
            if (void* parked = AllocateParked(size, caches))
                return parked;
            // An empty bin of an attached cache takes a batch from the depot.
            const size_t bin = BinOfRequest(size);
            ThreadCache& cache = caches[m_CacheIndex];
            if (bin != 0 && cache.IsAttachedTo(this) && m_Depot.Refill(cache, bin)) {
                if (void* parked = AllocateParked(size, caches))
                    return parked;
            }
        }
    }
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
    if (align > kPlainAlign && size != 0) {
        return MoveToNewBlock(ptr, malloc_usable_size(ptr), size, align);
    }
    if (!Untrack(ptr))
        return nullptr;
    void* fresh = std::realloc(ptr, size != 0 ? size : 1);
    if (fresh == nullptr) {
        Track(ptr);
        return nullptr;
    }
    // Should the map be unable to grow, the block stays valid untracked: freeing
    // an unowned pointer ends at the system free, which is right for it.
    Track(fresh);
    return fresh;
}

bool IphoneNewLabelAllocator::FreeLive(ThreadCache& cache, void* ptr)
{
    const uint8_t tag = m_Blocks.TakeLive(ptr, cache.mapHint);
    if (tag == 0)
        return false;
    if (tag != BlockAddressMap::kNoTag && m_Depot.Park(cache, tag, ptr, &ReleaseParkedBlock, this))
        return true;
    m_Blocks.Release(ptr);
    std::free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::FreeWithCache(void* ptr, ThreadCache* caches)
{
    if (m_CacheIndex < 0 || (reinterpret_cast<uintptr_t>(ptr) & (ThreadCache::kGranule - 1)) != 0)
        return false;
    ThreadCache& cache = caches[m_CacheIndex];
    return cache.IsAttachedTo(this) && FreeLive(cache, ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & (ThreadCache::kGranule - 1)) != 0)
        return false;
    if (m_CacheIndex >= 0) {
        if (ThreadCache* caches = ThreadCache::CurrentSet(); caches != nullptr && FreeToCache(ptr, caches))
            return true;
    }
    if (ThreadCache* cache = CurrentCache())
        return FreeLive(*cache, ptr);
    if (!Untrack(ptr))
        return false;
    std::free(ptr);
    return true;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr) { TryDeallocate(ptr); }

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    // System blocks start on 16-byte boundaries; the map knows granules.
    return ptr != nullptr && (reinterpret_cast<uintptr_t>(ptr) & (ThreadCache::kGranule - 1)) == 0 && m_Blocks.IsLive(ptr);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* ptr) const
{
    return ptr != nullptr ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
