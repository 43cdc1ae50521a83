/*
 * Moves blocks of bytes between memory and an NxStream while folding the same bytes into a running
 * hash. A reader that repeats the writer's calls in order reaches the same hash, which finish()
 * compares with the stored one. The two range checks are meant for arrays already read into
 * vectors.
 */
#include "Platform/PhysicsKit/KitCookedFormat.h"

#include <cstring>

#include "Platform/PhysicsKit/NxStream.h"

namespace kit_cooked {
namespace {

// FNV-1a over 32-bit words (bytes for a tail that is not one).
uint32_t Hash(uint32_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    // Grouping into words restarts with each call, so six bytes hash as one word and two single
    // bytes. Splitting a block anywhere but at a multiple of four changes the result.
    for (; i + 4 <= size; i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, sizeof(word));
        hash = (hash ^ word) * 16777619u;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// Streams take at most 4 GiB - 1 a call.
constexpr size_t kChunk = 1u << 30;

}  // namespace

void Writer::bytes(const void* data, size_t size)
{
    m_Hash = Hash(m_Hash, data, size);
    const auto* at = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < size; done += kChunk)
        m_Stream.storeBuffer(at + done, static_cast<uint32_t>(std::min(kChunk, size - done)));
}

void Reader::bytes(void* data, size_t size)
{
    auto* at = static_cast<uint8_t*>(data);
    std::memset(at, 0, size);
    for (size_t done = 0; done < size; done += kChunk)
        m_Stream.readBuffer(at + done, static_cast<uint32_t>(std::min(kChunk, size - done)));
    m_Hash = Hash(m_Hash, data, size);
}

bool Reader::finish()
{
    // dword() folds the stored checksum itself into m_Hash, so the expected value has to be taken
    // first.
    const uint32_t expected = m_Hash;
    return dword() == expected;
}

bool PointsAreFinite(const std::vector<NxVec3>& points)
{
    for (const NxVec3& point : points)
        if (!point.isFinite())
            return false;
    return true;
}

bool IndicesNamePoints(const std::vector<uint32_t>& indices, uint32_t vertexCount)
{
    for (uint32_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

}  // namespace kit_cooked
