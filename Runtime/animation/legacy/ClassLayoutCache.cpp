#include "Runtime/animation/legacy/ClassLayoutCache.h"

#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"

namespace {

ClassLayoutCache* s_Cache = nullptr;

// Also reached from GetClassLayoutCache before the start-up callbacks ran
// (tools, tests): a cache made then is kept.
void CreateClassLayoutCache()
{
    if (s_Cache == nullptr)
        s_Cache = new ClassLayoutCache();
}

void DestroyClassLayoutCache()
{
    delete s_Cache;
    s_Cache = nullptr;
}

[[maybe_unused]] const bool s_Registered =
    (AddRuntimeInitCleanupCallbacks(CreateClassLayoutCache, DestroyClassLayoutCache, 0), true);

}  // namespace

ClassLayoutCache::~ClassLayoutCache() { Clear(); }

const TypeTree& ClassLayoutCache::LayoutOf(Object& object)
{
    // Keyed by the object's own class: two classes bound through one base
    // class id have different layouts.
    const int32_t classID = static_cast<int32_t>(object.GetClassID());
    auto found = m_Layouts.find(classID);
    if (found != m_Layouts.end())
        return *found->second;
    void* storage = AllocateWithLabel(sizeof(TypeTree), alignof(TypeTree), MemoryLabel::Animation, 0, __FILE__, __LINE__);
    TypeTree* tree = new (storage) TypeTree();
    BuildTypeTree(object, *tree, 0);
    m_Layouts.emplace(classID, tree);
    return *tree;
}

void ClassLayoutCache::Clear()
{
    for (auto& entry : m_Layouts) {
        entry.second->~TypeTree();
        FreeWithLabel(entry.second, MemoryLabel::Animation);
    }
    m_Layouts.clear();
}

ClassLayoutCache& GetClassLayoutCache()
{
    CreateClassLayoutCache();
    return *s_Cache;
}
