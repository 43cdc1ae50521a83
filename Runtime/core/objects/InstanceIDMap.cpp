#include "Runtime/core/objects/InstanceIDMap.h"

InstanceIDMap::InstanceIDMap()
    : m_Buckets(kInitialBuckets, Entry{kEmptyKey, 0, nullptr}, LabelAllocator<Entry>(MemoryLabel::STL)),
      m_Mask(kInitialBuckets - 1)
{
}

bool InstanceIDMap::Insert(InstanceID id, Object* object)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    const uint32_t hash = HashOf(id);
    size_t slot = hash & m_Mask;
    for (; m_Buckets[slot].id != kEmptyKey; slot = (slot + 1) & m_Mask)
        if (m_Buckets[slot].id == id)
            return false;
    ++m_Size;
    const size_t bucketCount = m_Buckets.size();
    if (m_ErasedSinceInsert)
        ShrinkIfSparse();
    if (m_Size * 2 > m_Buckets.size())
        Rehash(m_Buckets.size() * 2);
    if (m_Buckets.size() == bucketCount)
    {
        m_Buckets[slot] = Entry{id, hash, object};
        NoteDisplacement(slot, hash);
    }
    else
        PlaceNew(Entry{id, hash, object});
    return true;
}

bool InstanceIDMap::Erase(InstanceID id)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    const size_t index = IndexOf(id);
    if (index == m_Buckets.size())
        return false;
    EraseAt(index);
    return true;
}

bool InstanceIDMap::EraseEntryOf(InstanceID id, const Object* object)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    const Entry* buckets = m_Buckets.data();
    const size_t mask = m_Mask;
    size_t index = HashOf(id) & mask;
    for (; buckets[index].id != id; index = (index + 1) & mask)
        if (buckets[index].id == kEmptyKey)
            return false;
    if (buckets[index].object != object)
        return false;
    EraseAt(index);
    return true;
}

size_t InstanceIDMap::IndexOf(InstanceID id) const
{
    for (size_t i = HomeOf(id);; i = (i + 1) & m_Mask)
    {
        if (m_Buckets[i].id == id)
            return i;
        if (m_Buckets[i].id == kEmptyKey)
            return m_Buckets.size();
    }
}

void InstanceIDMap::EraseAt(size_t hole)
{
    // An entry further along the run moves back into the hole unless its home
    // bucket lies cyclically after the hole (it is then found before the hole).
    // No entry lies further than m_MaxDisplacement from its home bucket, so
    // none further than that past the hole has its home at or before it: the
    // scan stops there even inside a long run. The table, its mask and that
    // distance are held in locals: the stores below could otherwise be taken
    // to change them.
    Entry* buckets = m_Buckets.data();
    const size_t mask = m_Mask;
    const size_t reach = m_MaxDisplacement;
    for (size_t next = (hole + 1) & mask; buckets[next].id != kEmptyKey; next = (next + 1) & mask)
    {
        if (((next - hole) & mask) > reach)
            break;
        const size_t home = buckets[next].hash & mask;
        const bool homeAfterHole = ((home - hole - 1) & mask) < ((next - hole) & mask);
        if (homeAfterHole)
            continue;
        buckets[hole] = buckets[next];
        hole = next;
    }
    buckets[hole] = Entry{kEmptyKey, 0, nullptr};
    --m_Size;
    m_ErasedSinceInsert = true;
}

void InstanceIDMap::PlaceNew(const Entry& entry)
{
    size_t i = entry.hash & m_Mask;
    while (m_Buckets[i].id != kEmptyKey)
        i = (i + 1) & m_Mask;
    m_Buckets[i] = entry;
    NoteDisplacement(i, entry.hash);
}

void InstanceIDMap::Rehash(size_t bucketCount)
{
    LabeledArray<Entry> old(bucketCount, Entry{kEmptyKey, 0, nullptr}, LabelAllocator<Entry>(MemoryLabel::STL));
    old.swap(m_Buckets);
    m_Mask = bucketCount - 1;
    m_MaxDisplacement = 0;
    for (const Entry& entry : old)
        if (entry.id != kEmptyKey)
            PlaceNew(entry);
}

void InstanceIDMap::ShrinkIfSparse()
{
    m_ErasedSinceInsert = false;
    size_t bucketCount = m_Buckets.size();
    // m_Size already counts the entry being inserted.
    while (bucketCount > kMinimumBuckets && m_Size * 5 < bucketCount)
        bucketCount /= 2;
    if (bucketCount != m_Buckets.size())
        Rehash(bucketCount);
}
