#include "Runtime/rendering/LODGroupManager.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {
LODGroupManager* s_Manager = nullptr;
}  // namespace

void CreateLODGroupManager()
{
    if (s_Manager == nullptr)
        s_Manager = ORVANE_NEW(LODGroupManager, MemoryLabel::Manager)();
}

void ReleaseLODGroupManager()
{
    ORVANE_DELETE(s_Manager, MemoryLabel::Manager);
    s_Manager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr() { return s_Manager; }
