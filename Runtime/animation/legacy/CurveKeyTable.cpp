/*
 * Gives each distinct curve key a dense index in order of first addition. Keys sit in m_Keys,
 * while m_Buckets is an open-addressing hash table of hashes and key indices. Add and Find share
 * Probe, which returns either the matching bucket or the empty one that ended the search; Add
 * fills that empty bucket and calls Grow when the table gets half full.
 */
#include "Runtime/animation/legacy/CurveKeyTable.h"

#include <cstring>

namespace {

constexpr uint32_t kEmptyHash = 0;
constexpr uint32_t kDeletedHash = 1;
constexpr size_t kReservedBuckets = 4 * CurveKeyTable::kReservedKeys;

uint32_t PJWHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Bytes are added as signed values, so 0xE9 adds -23. For "ab" h becomes 97, then 97 * 16
        // + 98 = 1650.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        h = (h & ~g) ^ (g >> 24);
    }
    return h;
}

uint32_t HashOf(const CurveKey& key)
{
    return key.hash != kEmptyHash ? key.hash : CurveKeyHash(key.path, key.attribute);
}

}  // namespace

uint32_t CurveKeyHash(const char* path, const char* attribute)
{
    const uint32_t hash = PJWHash(path) ^ 4u ^ PJWHash(attribute);
    // 0 marks an empty bucket or a key not hashed yet and 1 is reserved too, so both become 2.
    return hash < 2 ? 2 : hash;
}

bool CurveKeysEqual(const CurveKey& a, const CurveKey& b)
{
    return HashOf(a) == HashOf(b) && a.classID == b.classID && a.script == b.script &&
           std::strcmp(a.path, b.path) == 0 && std::strcmp(a.attribute, b.attribute) == 0;
}

CurveKeyTable::CurveKeyTable()
    : m_Buckets(LabelAllocator<Bucket>(MemoryLabel::TempAlloc)),
      m_Keys(LabelAllocator<CurveKey>(MemoryLabel::TempAlloc))
{
}

void CurveKeyTable::Create()
{
    m_Keys.clear();
    m_Keys.reserve(kReservedKeys);
    m_Buckets.assign(kReservedBuckets, Bucket{});
}

size_t CurveKeyTable::Probe(const CurveKey& key) const
{
    const uint32_t hash = HashOf(key);
    // Masking works as a modulo only while the bucket count is a power of two; doubling in Grow
    // preserves that.
    const size_t mask = m_Buckets.size() - 1;
    size_t slot = hash & mask;
    // Linear probing over a table never more than half full always ends.
    while (m_Buckets[slot].hash != kEmptyHash) {
        const Bucket& bucket = m_Buckets[slot];
        if (bucket.hash == hash && CurveKeysEqual(m_Keys[static_cast<size_t>(bucket.index)], key))
            return slot;
        slot = (slot + 1) & mask;
    }
    return slot;
}

int32_t CurveKeyTable::Add(const CurveKey& key)
{
    if (m_Buckets.empty())
        Create();
    CurveKey stored = key;
    stored.hash = HashOf(key);
    const size_t slot = Probe(stored);
    if (m_Buckets[slot].hash != kEmptyHash)
        return m_Buckets[slot].index;
    const int32_t index = KeyCount();
    m_Keys.push_back(stored);
    m_Buckets[slot] = Bucket{stored.hash, index};
    // Growing right after the insertion leaves empty buckets for the next Probe to stop at. The
    // index stays valid, since only buckets are rearranged.
    if (2 * m_Keys.size() >= m_Buckets.size())
        Grow();
    return index;
}

std::optional<int32_t> CurveKeyTable::Find(const CurveKey& key) const
{
    if (m_Buckets.empty())
        return std::nullopt;
    const Bucket& bucket = m_Buckets[Probe(key)];
    if (bucket.hash == kEmptyHash)
        return std::nullopt;
    return bucket.index;
}

void CurveKeyTable::Grow()
{
    m_Buckets.assign(2 * m_Buckets.size(), Bucket{});
    const size_t mask = m_Buckets.size() - 1;
    // Stored keys are distinct and carry their hash, so they are placed without comparing them.
    for (size_t i = 0; i < m_Keys.size(); ++i) {
        size_t slot = m_Keys[i].hash & mask;
        while (m_Buckets[slot].hash != kEmptyHash)
            slot = (slot + 1) & mask;
        m_Buckets[slot] = Bucket{m_Keys[i].hash, static_cast<int32_t>(i)};
    }
}
