#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/core/memory/LabelledAllocation.h"

// Allocator of the temporary native arrays of script-field transfers: storage
// aligned to 16 under the "TempAlloc" label, at most kMaxElements elements
// whatever the element size.
template <class T>
class TempAllocator {
public:
    using value_type = T;
    static constexpr size_t kMaxElements = 0x7fffffff;

    TempAllocator() noexcept = default;
    template <class U>
    TempAllocator(const TempAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > kMaxElements)
            throw std::bad_array_new_length();
        void* p = AllocateWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, MemoryLabel::TempAlloc,
                                    kAllocateOptionNone, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* pointer, size_t) noexcept { FreeWithLabel(pointer, MemoryLabel::TempAlloc); }
    size_t max_size() const noexcept { return kMaxElements; }

    template <class U>
    bool operator==(const TempAllocator<U>&) const noexcept { return true; }
};

// The temporary native copy of one script array, alive for one run of one
// array command (on its stack). Growing by k elements without room gives a
// capacity of size + max(size, k), clamped to kMaxElements; shrinking keeps
// the capacity. Never shared or cached.
template <class T>
using TempVector = std::vector<T, TempAllocator<T>>;

// Largest element count a TempVector holds.
constexpr int64_t kTempVectorMaxElements = 0x7fffffff;

// Resizes to n elements (new ones default) and leaves the capacity exactly n:
// a growing vector whose capacity already is n grows in place, any other
// change of size moves the elements into fresh storage of n. The same size
// changes nothing. A negative n or one beyond kTempVectorMaxElements is
// refused before anything is touched: returns false, the vector unchanged.
template <class T>
bool ResizeTrimmed(TempVector<T>& vector, int64_t n)
{
    if (n < 0 || n > kTempVectorMaxElements)
        return false;
    const size_t count = static_cast<size_t>(n);
    if (count == vector.size())
        return true;
    if (count > vector.size() && vector.capacity() == count) {
        vector.resize(count);
        return true;
    }
    TempVector<T> fresh;
    fresh.reserve(count);
    const size_t kept = count < vector.size() ? count : vector.size();
    fresh.insert(fresh.end(), vector.begin(), vector.begin() + static_cast<ptrdiff_t>(kept));
    fresh.resize(count);
    vector.swap(fresh);
    return true;
}
