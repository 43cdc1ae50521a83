#pragma once

#include <cstddef>

namespace gaitwork::memory {

// The allocator every creation and destruction function of the runtime takes
// last. Allocate answers null when it cannot serve a request; Deallocate
// releases one allocation and may do nothing. The two are the interface's
// only virtual slots, in this order (owners destroy the concrete allocator).
class Allocator {
public:
    virtual void* Allocate(std::size_t size, std::size_t align) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    Allocator() = default;
    ~Allocator() = default;
    Allocator(const Allocator&) = default;
    Allocator& operator=(const Allocator&) = default;
};

// Allocates one T with the given alignment; null when the allocator fails.
template <class T>
T* AllocateRecord(Allocator& allocator, std::size_t align)
{
    return static_cast<T*>(allocator.Allocate(sizeof(T), align));
}

} // namespace gaitwork::memory
