// The process-wide operator new and delete: every form goes through the
// allocation manager under label NewDelete with 16-byte alignment (or more when
// asked). The throwing forms never return null: after the one out-of-memory
// report they run the new-handler, if any, and otherwise throw std::bad_alloc.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {
constexpr const char* kNewFile = "Overloaded New";
constexpr const char* kNewArrayFile = "Overloaded New[]";

void* Allocate(size_t size, size_t align, const char* file) noexcept
{
    return AllocateWithLabel(size, align, MemoryLabel::NewDelete, kAllocateOptionNone, file, 0);
}

// After a first attempt gave null: the new-handler's turns, without further reports.
[[gnu::noinline]] void* RetryOrThrow(size_t size, size_t align, const char* file)
{
    void* ptr = nullptr;
    while (ptr == nullptr) {
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
        ptr = AllocateWithLabel(size, align, MemoryLabel::NewDelete, kAllocateOptionReturnNullIfOutOfMemory, file, 0);
    }
    return ptr;
}

inline void* AllocateOrThrow(size_t size, size_t align, const char* file)
{
    if (size == 0)
        size = 4;
    void* ptr = Allocate(size, align, file);
    if (ptr != nullptr) [[likely]]
        return ptr;
    return RetryOrThrow(size, align, file);
}

void Free(void* ptr) noexcept { FreeWithLabel(ptr, MemoryLabel::NewDelete); }

size_t AlignOf(std::align_val_t align) { return static_cast<size_t>(align); }

// Clang's address sanitizer poisons the element count that an array of
// objects with destructors keeps in front of its elements (in the first
// max(alignment, 8) bytes of the block), and only the sanitizer's own
// allocator lifts that on free. The engine's heap reuses the block's bytes, so
// the array forms of delete lift it before handing the block back (without
// the sanitizer, or under GCC's, this does nothing).
void FreeArray(void* ptr, size_t size, size_t align) noexcept
{
    if (ptr != nullptr)
        ASAN_UNPOISON_MEMORY_REGION(ptr, std::min(size, std::max(align, sizeof(size_t))));
    Free(ptr);
}
constexpr size_t kUnknownSize = ~size_t{0};
}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size, 16, kNewFile); }
void* operator new[](size_t size) { return AllocateOrThrow(size, 16, kNewArrayFile); }
void* operator new(size_t size, std::align_val_t align) { return AllocateOrThrow(size, AlignOf(align), kNewFile); }
void* operator new[](size_t size, std::align_val_t align)
{
    return AllocateOrThrow(size, AlignOf(align), kNewArrayFile);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 16, kNewFile); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 16, kNewArrayFile); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return Allocate(size, AlignOf(align), kNewFile);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return Allocate(size, AlignOf(align), kNewArrayFile);
}

void operator delete(void* ptr) noexcept { Free(ptr); }
void operator delete[](void* ptr) noexcept { FreeArray(ptr, kUnknownSize, 16); }
void operator delete(void* ptr, size_t) noexcept { Free(ptr); }
void operator delete[](void* ptr, size_t size) noexcept { FreeArray(ptr, size, 16); }
void operator delete(void* ptr, std::align_val_t) noexcept { Free(ptr); }
void operator delete[](void* ptr, std::align_val_t align) noexcept { FreeArray(ptr, kUnknownSize, AlignOf(align)); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { Free(ptr); }
void operator delete[](void* ptr, size_t size, std::align_val_t align) noexcept
{
    FreeArray(ptr, size, AlignOf(align));
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept { Free(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { FreeArray(ptr, kUnknownSize, 16); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Free(ptr); }
void operator delete[](void* ptr, std::align_val_t align, const std::nothrow_t&) noexcept
{
    FreeArray(ptr, kUnknownSize, AlignOf(align));
}
