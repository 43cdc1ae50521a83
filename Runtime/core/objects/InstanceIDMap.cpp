#include "Runtime/core/objects/InstanceIDMap.h"

// The dense hash map sizes its table for an expected element count so that the
// table stays at most half full: one element fewer than half the buckets gives
// exactly kInitialBuckets.
InstanceIDMap::InstanceIDMap()
    : m_Map(kInitialBuckets / 2 - 1, InstanceIDHash(), std::equal_to<InstanceID>(),
            InstanceIDMapAllocator<std::pair<const InstanceID, Object*>>(MemoryLabel::STL))
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
}

bool InstanceIDMap::Insert(InstanceID id, Object* object)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    return m_Map.insert(Map::value_type(id, object)).second;
}

bool InstanceIDMap::Erase(InstanceID id)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    return m_Map.erase(id) != 0;
}
