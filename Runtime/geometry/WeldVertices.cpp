/*
 * Welds equal positions with a chained hash table over the points kept so far. The input is
 * checked before anything is written; then one pass compacts the positions in place and fills
 * remap, and the indices are rewritten through remap only if the list shrank.
 */
#include "Runtime/geometry/WeldVertices.h"

#include <bit>

namespace {

constexpr size_t kMaxWeldVertexCount = 65536;

uint32_t PositionBucket(const Vector3f& position, uint32_t mask)
{
    const uint32_t x = std::bit_cast<uint32_t>(position.x);
    const uint32_t y = std::bit_cast<uint32_t>(position.y);
    const uint32_t z = std::bit_cast<uint32_t>(position.z);
    // The multipliers are odd, so a coordinate's sign bit changes only bit 31 of the sum, which
    // the mask drops. +0 and -0 thus share a bucket, as they must to be found equal.
    const uint32_t h = (x + 11u * y - 17u * z) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

bool IndicesNamePositions(const LabeledArray<uint16_t>& indices, size_t positionCount)
{
    for (uint16_t index : indices)
        if (index >= positionCount)
            return false;
    return true;
}

// Compacts positions in place, filling remap; returns the number kept.
size_t MergeEqualPositions(LabeledArray<Vector3f>& positions, LabeledArray<uint16_t>& remap)
{
    const size_t count = positions.size();
    // A power of two makes the mask work as a modulo: 5 positions give 8 buckets and mask 7.
    const size_t tableSize = std::bit_ceil(count);
    const uint32_t mask = static_cast<uint32_t>(tableSize - 1);
    // Bucket heads first, then one chain link per kept vertex.
    LabeledArray<int32_t> table(tableSize + count, -1, LabelAllocator<int32_t>(MemoryLabel::TempAlloc));
    int32_t* heads = table.data();
    int32_t* chain = table.data() + tableSize;

    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Copied before the write below; kept never exceeds i, so compaction overwrites no
        // position still to be read.
        const Vector3f position = positions[i];
        const uint32_t bucket = PositionBucket(position, mask);
        int32_t found = heads[bucket];
        while (found != -1 && !(positions[found] == position))
            found = chain[found];
        if (found != -1)
        {
            remap[i] = static_cast<uint16_t>(found);
            continue;
        }
        positions[kept] = position;
        remap[i] = static_cast<uint16_t>(kept);
        chain[kept] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }
    return kept;
}

}  // namespace

bool WeldVertices(LabeledArray<Vector3f>& positions, LabeledArray<uint16_t>& indices, LabeledArray<uint16_t>& remap)
{
    const size_t count = positions.size();
    if (count > kMaxWeldVertexCount || !IndicesNamePositions(indices, count))
        return false;
    remap.resize(count);
    if (count == 0)
        return false;
    const size_t kept = MergeEqualPositions(positions, remap);
    if (kept == count)
        return false;
    positions.resize(kept);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
