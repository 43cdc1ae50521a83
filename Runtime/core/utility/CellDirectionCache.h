#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

// Results cached per (cell, direction class): an open-addressing hash table
// from 64-bit keys to a 16-byte payload and two integers. Cells are
// cellSize wide along x and z and four times as tall along y; directions fall
// into six classes (+x, -x, +y, -y, +z, -z) by their dominant axis.
//
// The capacity is a power of two, at least 32, and grows before an insertion
// would take the element count above half of it. Every key can be stored.
// Storage is taken under the STL label. Not thread-safe: callers serialise
// access.
class CellDirectionCache {
public:
    struct Vector {
        float x, y, z;
    };
    struct Payload {
        float values[4];
    };

    static constexpr size_t kMinCapacity = 32;
    static constexpr uint64_t kKeySeed = 0xdeadbeef186726feull;

    CellDirectionCache();

    // Inserts the entry, or overwrites payload and values when the key is
    // present. Returns true.
    bool Store(const Vector& position, const Vector& direction, const Payload& payload, int32_t value1,
               int32_t value2, float cellSize);
    // Returns true and fills the outputs when the key is present.
    bool Find(const Vector& position, const Vector& direction, Payload& outPayload, int32_t& outValue1,
              int32_t& outValue2, float cellSize) const;

    size_t GetCount() const { return m_Count; }
    size_t GetCapacity() const { return m_Buckets.size(); }

    // ComputeHash64 of the cell's three 32-bit integers (x, y, z) with
    // kKeySeed, exclusive-or the direction class (0 to 5). Cell coordinates
    // beyond the 32-bit range are clamped to it.
    static uint64_t ComputeKey(const Vector& position, const Vector& direction, float cellSize);

private:
    struct Bucket {
        uint64_t key;
        Payload payload;
        int32_t value1;
        int32_t value2;
        bool used;
    };

    // The bucket holding `key`, or the free bucket where it would go.
    size_t FindBucket(uint64_t key) const;
    void GrowFor(size_t count);

    LabeledArray<Bucket> m_Buckets;
    size_t m_Count;
};
