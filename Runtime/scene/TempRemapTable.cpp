/*
 * Keeps id pairs in insertion order and finds them in one of two ways: through a linear-probing
 * index once an insertion has built one, otherwise by bisection over ascending pairs. AssignSorted
 * drops the index, and the next Insert builds it again from the pairs. Ordered reads go through
 * Sorted, which hands out the pairs themselves or a copy sorted on demand.
 */
#include "Runtime/scene/TempRemapTable.h"

#include <algorithm>
#include <utility>

#include "Runtime/core/objects/InstanceIDMap.h"

namespace {

constexpr size_t kMinimumIndexBuckets = 16;

// The index size for count pairs: a power of two at least twice the count.
size_t BucketCountFor(size_t count)
{
    // For 20 pairs the size goes from 16 to 32 to 64, the first power of two that is not below 40.
    size_t bucketCount = kMinimumIndexBuckets;
    while (bucketCount < count * 2)
        bucketCount *= 2;
    return bucketCount;
}

}  // namespace

TempRemapTable::TempRemapTable()
    : m_Pairs(LabelAllocator<Pair>(MemoryLabel::TempAlloc)),
      m_Index(LabelAllocator<uint32_t>(MemoryLabel::TempAlloc)),
      m_SortedCopy(LabelAllocator<Pair>(MemoryLabel::TempAlloc))
{
}

// The index is built by the first insertion (for the reserved count), so a
// table filled by AssignSorted never builds one.
void TempRemapTable::Reserve(size_t count)
{
    m_Pairs.reserve(count);
    if (!m_Index.empty() && BucketCountFor(count) > m_Index.size())
        Reindex(BucketCountFor(count));
}

size_t TempRemapTable::SlotOf(InstanceID source) const
{
    // Needs a non-empty index. The mask replaces a modulo because the size is a power of two, and
    // since at least half the buckets stay empty, the probe ends at the key or at a free bucket.
    const size_t mask = m_Index.size() - 1;
    size_t slot = InstanceIDHash()(source) & mask;
    while (m_Index[slot] != kNoSlot && m_Pairs[m_Index[slot] - 1].first != source)
        slot = (slot + 1) & mask;
    return slot;
}

void TempRemapTable::AssignSorted(LabeledArray<Pair>&& pairs)
{
    m_Pairs = std::move(pairs);
    // The empty index is what sends FindClone to bisection.
    m_Index.clear();
    m_Ascending = true;
    m_SortedCurrent = true;
}

bool TempRemapTable::Insert(InstanceID source, InstanceID clone)
{
    if (m_Index.empty())
        Reindex(BucketCountFor(std::max(m_Pairs.capacity(), m_Pairs.size() + 1)));
    size_t slot = SlotOf(source);
    // The first clone recorded for a source wins; a repeated source changes nothing.
    if (m_Index[slot] != kNoSlot)
        return false;
    if (m_Pairs.size() == m_Pairs.capacity())
        m_Pairs.reserve(m_Pairs.empty() ? 1 : m_Pairs.capacity() * 2);
    if (m_Ascending && !m_Pairs.empty() && m_Pairs.back().first > source)
        m_Ascending = false;
    m_Pairs.emplace_back(source, clone);
    m_SortedCurrent = false;
    if (m_Pairs.size() * 2 > m_Index.size())
    {
        // Growing moves every entry, so the slot found above is stale; Reindex enters the new pair
        // as well. With 16 buckets the ninth pair triggers this.
        Reindex(m_Index.size() * 2);
        return true;
    }
    m_Index[slot] = static_cast<uint32_t>(m_Pairs.size());
    return true;
}

InstanceID TempRemapTable::FindClone(InstanceID source) const
{
    if (m_Index.empty()) {
        // Filled by AssignSorted (or empty): the pairs are ascending.
        auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                                   [](const Pair& pair, InstanceID key) { return pair.first < key; });
        return it != m_Pairs.end() && it->first == source ? it->second : 0;
    }
    const uint32_t entry = m_Index[SlotOf(source)];
    return entry == kNoSlot ? 0 : m_Pairs[entry - 1].second;
}

const LabeledArray<TempRemapTable::Pair>& TempRemapTable::Sorted() const
{
    if (m_Ascending)
        return m_Pairs;
    if (!m_SortedCurrent)
    {
        m_SortedCopy.assign(m_Pairs.begin(), m_Pairs.end());
        std::sort(m_SortedCopy.begin(), m_SortedCopy.end(),
                  [](const Pair& a, const Pair& b) { return a.first < b.first; });
        m_SortedCurrent = true;
    }
    return m_SortedCopy;
}

void TempRemapTable::Reindex(size_t bucketCount)
{
    m_Index.assign(bucketCount, kNoSlot);
    for (size_t i = 0; i < m_Pairs.size(); ++i)
        m_Index[SlotOf(m_Pairs[i].first)] = static_cast<uint32_t>(i + 1);
}
