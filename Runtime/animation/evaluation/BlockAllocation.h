#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"

// How the creation functions take their records and arrays from an allocator.
// Each answers failure instead of handing on a null allocation, so a creation
// function can release what it made and return null.
namespace gaitwork::memory {

// A zeroed record; null when the allocator fails.
template <class Block>
Block* AllocateZeroedRecord(Allocator& allocator, std::size_t align)
{
    void* memory = allocator.Allocate(sizeof(Block), align);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(Block));
    return static_cast<Block*>(memory);
}

// Points array at count copies of value (nothing for a count of 0); false
// when the allocator fails, the pointer then left null.
template <class T>
bool AllocateArray(OffsetPtr<T>& array, uint32_t count, const T& value, std::size_t align, Allocator& allocator)
{
    array.Set(nullptr);
    if (count == 0)
        return true;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, align));
    if (elements == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        new (&elements[i]) T(value);
    array.Set(elements);
    return true;
}

// Points array at count zeroed elements (nothing for a count of 0), for
// records and pointers that are filled afterwards; false when the allocator
// fails, the pointer then left null.
template <class T>
bool AllocateZeroedArray(OffsetPtr<T>& array, uint32_t count, std::size_t align, Allocator& allocator)
{
    array.Set(nullptr);
    if (count == 0)
        return true;
    void* elements = allocator.Allocate(sizeof(T) * count, align);
    if (elements == nullptr)
        return false;
    std::memset(elements, 0, sizeof(T) * count);
    array.Set(static_cast<T*>(elements));
    return true;
}

template <class T>
void DeallocateArray(OffsetPtr<T>& array, Allocator& allocator)
{
    if (T* elements = array.Get())
        allocator.Deallocate(elements);
}

} // namespace gaitwork::memory
