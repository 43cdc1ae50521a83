/*
 * Instantiates the heap template for LowLevelAllocator, emitting the members its header only
 * declares.
 */
#include "Runtime/core/memory/DynamicHeapAllocator.h"

#include "Runtime/core/memory/DynamicHeapAllocator.inl"
#include "Runtime/core/memory/LowLevelAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
