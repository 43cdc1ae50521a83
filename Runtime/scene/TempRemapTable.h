#pragma once

#include <cstddef>
#include <utility>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

// The pairs (source id, clone id) of one cloning operation, kept sorted by
// source id (signed) with unique keys. Storage comes from the TempAlloc label;
// when full, the capacity doubles (1 when empty).
class TempRemapTable {
public:
    using Pair = std::pair<InstanceID, InstanceID>;
    using const_iterator = LabeledArray<Pair>::const_iterator;

    TempRemapTable();

    void Reserve(size_t count);
    // Inserts the pair unless source is already a key; true when inserted.
    bool Insert(InstanceID source, InstanceID clone);
    // The clone id paired with source; 0 when source is not a key.
    InstanceID FindClone(InstanceID source) const;

    size_t Size() const { return m_Pairs.size(); }
    size_t Capacity() const { return m_Pairs.capacity(); }
    const Pair& operator[](size_t index) const { return m_Pairs[index]; }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }

private:
    const_iterator LowerBound(InstanceID source) const;

    LabeledArray<Pair> m_Pairs;
};
