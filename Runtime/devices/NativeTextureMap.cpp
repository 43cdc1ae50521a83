/*
 * Stores texture handles in a power-of-two bucket array where erased entries stay behind as
 * deleted markers, so that probe paths running through them stay unbroken. Insert first settles
 * the table size, then probes for a bucket; Erase only marks and asks for a later shrink check.
 * Rebuild is the one place where markers are dropped and entries move, which makes iterators taken
 * before an Insert unreliable after it.
 */
#include "Runtime/devices/NativeTextureMap.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

NativeTextureMap::Entry* AllocateBuckets(size_t count)
{
    auto* buckets = static_cast<NativeTextureMap::Entry*>(
        ORVANE_MALLOC_ALIGNED(MemoryLabel::STL, count * sizeof(NativeTextureMap::Entry), 16));
    for (size_t i = 0; i < count; ++i)
        buckets[i] = {NativeTextureMap::kEmptyKey, 0};
    return buckets;
}

}  // namespace

NativeTextureMap::iterator& NativeTextureMap::iterator::operator++()
{
    ++m_At;
    iterator& self = *this;
    m_Map->SkipFreeSlots(self);
    return self;
}

NativeTextureMap::NativeTextureMap()
    : m_Buckets(AllocateBuckets(kMinBuckets)), m_BucketCount(kMinBuckets)
{
    SetThresholds();
}

NativeTextureMap::~NativeTextureMap()
{
    ORVANE_FREE(MemoryLabel::STL, m_Buckets);
}

bool NativeTextureMap::IsFree(int64_t key) const
{
    return key == kEmptyKey || (key == kDeletedKey && m_UseDeleted && m_Deleted > 0);
}

void NativeTextureMap::SetThresholds()
{
    // With 32 buckets this gives 16 for growing and 6 for shrinking.
    m_EnlargeThreshold = static_cast<int64_t>(static_cast<float>(m_BucketCount) * 0.5f);
    m_ShrinkThreshold = static_cast<int64_t>(static_cast<float>(m_BucketCount) * 0.2f);
}

NativeTextureMap::Probe NativeTextureMap::Lookup(int64_t key) const
{
    // The bucket count is a power of two, so the mask replaces a modulo.
    const size_t mask = m_BucketCount - 1;
    size_t at = Hash(key) & mask;
    size_t firstDeleted = kNone;
    for (size_t probe = 1;; ++probe) {
        const int64_t held = m_Buckets[at].key;
        // An empty bucket proves the key absent. An earlier deleted bucket is preferred for
        // insertion, but only now, because the key could still have been further along the path.
        if (held == kEmptyKey)
            return {kNone, firstDeleted != kNone ? firstDeleted : at};
        if (held == kDeletedKey && m_UseDeleted && m_Deleted > 0) {
            if (firstDeleted == kNone)
                firstDeleted = at;
        } else if (held == key) {
            return {at, at};
        }
        // The steps 1, 2, 3 add up to offsets 1, 3, 6, which reach every bucket of a power-of-two
        // table, so the loop ends as long as one bucket is empty.
        at = (at + probe) & mask;
    }
}

void NativeTextureMap::GrowForInsert(size_t n)
{
    if (m_ConsiderShrink)
        ShrinkCheck();
    // m_Elements still includes deleted buckets, since they lengthen probe paths just as live ones
    // do.
    const int64_t needed = m_Elements + static_cast<int64_t>(n);
    if (m_EnlargeThreshold >= needed)
        return;
    size_t size = kMinBuckets;
    while (!(static_cast<float>(needed) < static_cast<float>(size) * 0.5f))
        size *= 2;
    if (m_BucketCount >= size)
        return;
    // The rebuild drops deleted markers, so the new size is worked out without them. With 32
    // buckets, 17 needed and 5 deleted, 12 is below 16 and the table is rebuilt at 32 instead of
    // growing to 64.
    size_t rebuilt = kMinBuckets;
    while (!(static_cast<float>(needed - m_Deleted) < static_cast<float>(rebuilt) * 0.5f))
        rebuilt *= 2;
    Rebuild(rebuilt);
}

void NativeTextureMap::ShrinkCheck()
{
    const int64_t live = m_Elements - m_Deleted;
    if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets) {
        // Halves until at least a fifth would be live or the minimum is reached: 128 buckets with
        // 5 live go to 64, then to 32.
        size_t size = m_BucketCount / 2;
        while (size > kMinBuckets && static_cast<float>(live) < static_cast<float>(size) * 0.2f)
            size /= 2;
        Rebuild(size);
    }
    m_ConsiderShrink = false;
}

void NativeTextureMap::Rebuild(size_t bucketCount)
{
    Entry* buckets = AllocateBuckets(bucketCount);
    const size_t mask = bucketCount - 1;
    int64_t live = 0;
    for (size_t i = 0; i < m_BucketCount; ++i) {
        const Entry& entry = m_Buckets[i];
        if (entry.key == kEmptyKey || entry.key == kDeletedKey)
            continue;
        size_t at = Hash(entry.key) & mask;
        // Keys in the old table are unique, so it is enough to look for an empty bucket without
        // comparing keys.
        for (size_t probe = 1; buckets[at].key != kEmptyKey; ++probe)
            at = (at + probe) & mask;
        buckets[at] = entry;
        ++live;
    }
    ORVANE_FREE(MemoryLabel::STL, m_Buckets);
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_Elements = live;
    m_Deleted = 0;
    SetThresholds();
    m_ConsiderShrink = false;
}

std::pair<NativeTextureMap::iterator, bool> NativeTextureMap::InsertNoResize(const Entry& entry)
{
    if (entry.key == kEmptyKey || entry.key == kDeletedKey)
        return {end(), false};
    const Probe probe = Lookup(entry.key);
    if (probe.found != kNone)
        return {iterator(m_Buckets + probe.found, this), false};
    Entry& bucket = m_Buckets[probe.insertAt];
    // A deleted bucket is already counted in m_Elements, so reusing it only lowers the deleted
    // count.
    if (bucket.key == kDeletedKey)
        --m_Deleted;
    else
        ++m_Elements;
    bucket = entry;
    return {iterator(&bucket, this), true};
}

std::pair<NativeTextureMap::iterator, bool> NativeTextureMap::Insert(TextureID id, intptr_t handle)
{
    GrowForInsert(1);
    return InsertNoResize({id, handle});
}

bool NativeTextureMap::Erase(TextureID id)
{
    iterator found = Find(id);
    if (found == end())
        return false;
    *found = {kDeletedKey, 0};
    // m_Elements stays as it is; Size subtracts the deleted count. Nothing moves here, so other
    // iterators remain usable after an erase.
    ++m_Deleted;
    m_ConsiderShrink = true;
    return true;
}

NativeTextureMap::iterator NativeTextureMap::begin()
{
    iterator it(m_Buckets, this);
    SkipFreeSlots(it);
    return it;
}

void NativeTextureMap::SkipFreeSlots(iterator& it) const
{
    Entry* const last = m_Buckets + m_BucketCount;
    while (it.m_At != last && IsFree(it.m_At->key))
        ++it.m_At;
}

NativeTextureMap& GetNativeTextureMap()
{
    static NativeTextureMap map;
    return map;
}
