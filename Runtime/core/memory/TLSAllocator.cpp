/*
 * Forwards allocation calls to a stack held in a thread-local pointer, and keeps a table of stacks
 * for the process-wide statistics. A thread must run ThreadInitialize before it can allocate here,
 * and ThreadCleanup on the same thread ends that. Calls that take a pointer consult just the
 * calling thread's stack, so a block has to be resized and freed on the thread that allocated it.
 * The table plays no part in serving memory.
 */
#include "Runtime/core/memory/TLSAllocator.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/StackAllocator.h"

namespace {
thread_local StackAllocator* t_CurrentStack = nullptr;
std::atomic<int> s_InstanceCount{0};
}  // namespace

template <class Stack>
TLSAllocator<Stack>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add answers the count before this instance: the first sees 0, a second one sees 1 and
    // reports the error.
    if (s_InstanceCount.fetch_add(1, std::memory_order_relaxed) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class Stack>
TLSAllocator<Stack>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1, std::memory_order_relaxed);
}

template <class Stack>
Stack* TLSAllocator<Stack>::GetCurrentStack() const
{
    return t_CurrentStack;
}

template <class Stack>
void* TLSAllocator<Stack>::Allocate(size_t size, size_t align)
{
    Stack* stack = t_CurrentStack;
    return stack != nullptr ? stack->Allocate(size, align) : nullptr;
}

template <class Stack>
void* TLSAllocator<Stack>::Reallocate(void* ptr, size_t size, size_t align)
{
    Stack* stack = t_CurrentStack;
    if (stack == nullptr)
        return nullptr;
    if (ptr != nullptr && !stack->Contains(ptr))
        return nullptr;
    return stack->Reallocate(ptr, size, align);
}

template <class Stack>
bool TLSAllocator<Stack>::TryDeallocate(void* ptr)
{
    Stack* stack = t_CurrentStack;
    return stack != nullptr && stack->TryDeallocate(ptr);
}

template <class Stack>
void TLSAllocator<Stack>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class Stack>
bool TLSAllocator<Stack>::Contains(const void* ptr) const
{
    Stack* stack = t_CurrentStack;
    return stack != nullptr && stack->Contains(ptr);
}

template <class Stack>
size_t TLSAllocator<Stack>::GetPtrSize(const void* ptr) const
{
    Stack* stack = t_CurrentStack;
    return stack != nullptr ? stack->GetPtrSize(ptr) : 0;
}

template <class Stack>
template <class Measure>
size_t TLSAllocator<Stack>::SumOverStacks(Measure measure) const
{
    size_t total = 0;
    for (const std::atomic<Stack*>& entry : m_Stacks) {
        // Null entries can lie anywhere in the table, as threads end in any order. The acquire
        // load pairs with the exchange in ThreadInitialize, so the construction of the stack is
        // visible to the summing thread.
        if (Stack* stack = entry.load(std::memory_order_acquire))
            total += measure(*stack);
    }
    return total;
}

template <class Stack>
size_t TLSAllocator<Stack>::GetAllocatedMemorySize() const
{
    return SumOverStacks([](const Stack& s) { return s.GetAllocatedMemorySize(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::GetTotalUsedSize() const
{
    return SumOverStacks([](const Stack& s) { return s.GetTotalUsedSize(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::GetReservedSize() const
{
    return SumOverStacks([](const Stack& s) { return s.GetReservedSize(); });
}

template <class Stack>
void TLSAllocator<Stack>::ThreadInitialize(BaseAllocator* stackAllocator)
{
    // The cast is unchecked: the caller must pass a Stack, in memory of label Manager, because
    // ThreadCleanup frees it under that label.
    Stack* stack = static_cast<Stack*>(stackAllocator);
    t_CurrentStack = stack;
    for (std::atomic<Stack*>& entry : m_Stacks) {
        // Reset for each entry, because a failed exchange overwrites expected with the pointer it
        // found, and the next one would no longer look for an empty entry.
        Stack* expected = nullptr;
        if (entry.compare_exchange_strong(expected, stack, std::memory_order_acq_rel))
            return;
    }
    // More than 128 stacks: this one works but is not counted.
}

template <class Stack>
void TLSAllocator<Stack>::ThreadCleanup()
{
    Stack* stack = t_CurrentStack;
    if (stack == nullptr)
        return;
    // Cleared first, so that a request this thread makes during the teardown gets null and not a
    // stack being destroyed.
    t_CurrentStack = nullptr;
    // A stack that found no free entry matches nothing here and is still destroyed below.
    for (std::atomic<Stack*>& entry : m_Stacks) {
        Stack* expected = stack;
        if (entry.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
            break;
    }
    stack->~Stack();
    FreeWithLabel(stack, MemoryLabel::Manager);
}

// The member bodies are in this file and the header declares the instantiation extern, so users
// link to this one. Another stack type would need a slot of its own, since t_CurrentStack points
// to a StackAllocator.
template class TLSAllocator<StackAllocator>;
