#include "Runtime/core/objects/InstanceIDMap.h"

namespace {

// A table this much live or less is shrunk.
constexpr size_t kShrinkDivisor = 5;

// The dense hash map sizes its table for an expected element count so that the
// table stays at most half full: one element fewer than half the buckets gives
// exactly that many buckets.
size_t ExpectedCountFor(size_t buckets) { return buckets / 2 - 1; }

bool IsSparse(size_t live, size_t buckets) { return live < buckets / kShrinkDivisor; }

}  // namespace

InstanceIDMap::InstanceIDMap()
    : m_Map(ExpectedCountFor(kInitialBuckets), InstanceIDHash(), std::equal_to<InstanceID>(),
            InstanceIDMapAllocator<std::pair<const InstanceID, Object*>>(MemoryLabel::STL))
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
    // The map's own shrinking would go down to a few dozen buckets;
    // ShrinkIfSparse stops at the size at creation.
    m_Map.min_load_factor(0.0f);
}

bool InstanceIDMap::Insert(InstanceID id, Object* object)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    ShrinkIfSparse();
    return m_Map.insert(Map::value_type(id, object)).second;
}

bool InstanceIDMap::Erase(InstanceID id)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    return m_Map.erase(id) != 0;
}

void InstanceIDMap::ShrinkIfSparse()
{
    size_t buckets = m_Map.bucket_count();
    while (buckets > kInitialBuckets && IsSparse(m_Map.size(), buckets))
        buckets /= 2;
    if (buckets == m_Map.bucket_count())
        return;
    Map smaller(ExpectedCountFor(buckets), InstanceIDHash(), std::equal_to<InstanceID>(), m_Map.get_allocator());
    smaller.set_empty_key(kEmptyKey);
    smaller.set_deleted_key(kDeletedKey);
    smaller.min_load_factor(0.0f);
    smaller.insert(m_Map.begin(), m_Map.end());
    m_Map.swap(smaller);
}
