#pragma once

#include <string>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"

// The name of the allocator whose memory holds the block, or "none".
inline std::string OwnerName(const void* ptr)
{
    BaseAllocator* owner = GetAllocationManager().GetAllocatorContaining(ptr);
    return owner != nullptr ? owner->GetName() : "none";
}
