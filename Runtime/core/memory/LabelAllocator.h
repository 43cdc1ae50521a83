#pragma once

#include <cstddef>
#include <limits>

#include "Runtime/core/memory/LabelledAllocation.h"

// The argument by which a container's element is left as its storage was
// allocated (see AppendUninitialised in LabeledArray.h).
struct LeaveUninitialised {};

// Standard-library allocator that carries a memory label, so containers take
// their storage through the engine's allocation manager.
template <class T>
class LabelAllocator {
public:
    using value_type = T;

    LabelAllocator() noexcept = default;
    explicit LabelAllocator(MemoryLabel label) noexcept : m_Label(label) {}
    template <class U>
    LabelAllocator(const LabelAllocator<U>& other) noexcept : m_Label(other.GetLabel()) {}

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* p = AllocateWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, m_Label,
                                    kAllocateOptionNone, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* ptr, size_t) noexcept { FreeWithLabel(ptr, m_Label); }

    // Writes nothing; every other construction is the standard one.
    template <class U>
    void construct(U*, const LeaveUninitialised&) noexcept
    {
    }

    MemoryLabel GetLabel() const noexcept { return m_Label; }

    template <class U>
    bool operator==(const LabelAllocator<U>& other) const noexcept { return m_Label == other.GetLabel(); }

private:
    MemoryLabel m_Label = MemoryLabel::STL;
};

// Allocator with the label fixed in the type: no per-container state.
template <class T, MemoryLabel Label>
class StaticLabelAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind { using other = StaticLabelAllocator<U, Label>; };

    StaticLabelAllocator() noexcept = default;
    template <class U>
    StaticLabelAllocator(const StaticLabelAllocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* p = AllocateWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, Label,
                                    kAllocateOptionNone, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* ptr, size_t) noexcept { FreeWithLabel(ptr, Label); }

    template <class U>
    bool operator==(const StaticLabelAllocator<U, Label>&) const noexcept { return true; }
};
