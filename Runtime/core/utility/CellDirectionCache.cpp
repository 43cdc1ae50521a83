/*
 * Remembers a payload and two integers per grid cell and dominant direction axis in an
 * open-addressed hash table. Store and Find build the same key, so positions in one cell with the
 * same direction class reach the same entry, provided both calls pass the same cellSize. Store
 * overwrites an existing entry and grows the table before it gets more than half full; Find leaves
 * its outputs untouched on a miss.
 */
#include "Runtime/core/utility/CellDirectionCache.h"

#include <cmath>
#include <cstdlib>

#include "Runtime/core/utility/Hash.h"

namespace {
int32_t FloorToCell(float value)
{
    const float cell = std::floor(value);
    if (!(cell >= -2147483648.0f))  // also NaN
        return INT32_MIN;
    // 2147483648 is already one past INT32_MAX, and converting it would be undefined.
    if (cell >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(cell);
}

uint64_t DirectionClass(const CellDirectionCache::Vector& d)
{
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float az = std::fabs(d.z);
    // Ties go to x, then y: (0.5, -0.5, 0) gives 0, and a zero vector gives 1.
    if (ay <= ax && az <= ax)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

size_t CapacityFor(size_t count, size_t capacity)
{
    // With 16 buckets, a count of 9 exceeds 8, so the capacity becomes 32.
    while (count > capacity / 2)
        capacity *= 2;
    return capacity;
}
}  // namespace

CellDirectionCache::CellDirectionCache()
    : m_Buckets(kMinCapacity, Bucket{}, LabelAllocator<Bucket>(MemoryLabel::STL))
    , m_Count(0)
{
}

uint64_t CellDirectionCache::ComputeKey(const Vector& position, const Vector& direction, float cellSize)
{
    // Cells are four times as tall in y: with cellSize 2, y = 9 falls in cell 1 and y = -1 in cell
    // -1.
    const int32_t cell[3] = {FloorToCell(position.x / cellSize), FloorToCell(position.y / (4.0f * cellSize)),
                             FloorToCell(position.z / cellSize)};
    return ComputeHash64(cell, sizeof(cell), kKeySeed) ^ DirectionClass(direction);
}

bool CellDirectionCache::Store(const Vector& position, const Vector& direction, const Payload& payload,
                               int32_t value1, int32_t value2, float cellSize)
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    size_t index = FindBucket(key);
    if (!m_Buckets[index].used) {
        if (m_Count + 1 > GetCapacity() / 2) {
            GrowFor(m_Count + 1);
            // Growing changes the mask and moves entries, so the earlier index no longer applies.
            index = FindBucket(key);
        }
        m_Buckets[index].used = true;
        m_Buckets[index].key = key;
        ++m_Count;
    }
    Bucket& bucket = m_Buckets[index];
    bucket.payload = payload;
    bucket.value1 = value1;
    bucket.value2 = value2;
    return true;
}

bool CellDirectionCache::Find(const Vector& position, const Vector& direction, Payload& outPayload,
                              int32_t& outValue1, int32_t& outValue2, float cellSize) const
{
    const Bucket& bucket = m_Buckets[FindBucket(ComputeKey(position, direction, cellSize))];
    if (!bucket.used)
        return false;
    outPayload = bucket.payload;
    outValue1 = bucket.value1;
    outValue2 = bucket.value2;
    return true;
}

size_t CellDirectionCache::FindBucket(uint64_t key) const
{
    // Triangular probing visits every bucket of a power-of-two table; the
    // table is never more than half full, so a free bucket is always found.
    const size_t mask = GetCapacity() - 1;
    size_t index = static_cast<size_t>(key) & mask;
    for (size_t probe = 1; m_Buckets[index].used && m_Buckets[index].key != key; ++probe)
        index = (index + probe) & mask;
    return index;
}

void CellDirectionCache::GrowFor(size_t count)
{
    LabeledArray<Bucket> old(CapacityFor(count, GetCapacity()), Bucket{}, m_Buckets.get_allocator());
    old.swap(m_Buckets);
    // After the swap FindBucket probes the new table; stored keys are distinct, so each entry
    // lands in a free bucket.
    for (const Bucket& bucket : old)
        if (bucket.used)
            m_Buckets[FindBucket(bucket.key)] = bucket;
}
