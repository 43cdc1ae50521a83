#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

// The pairs (source id, clone id) of one cloning operation with unique source
// ids, read back sorted by source id (signed). Storage comes from the TempAlloc
// label; when full, the pair array's capacity doubles (1 when empty).
//
// A clone records its sources in walk order, which for run-time objects is
// mostly descending: pairs are appended as they come and found through a small
// open-addressing index over them, which never has to be rebuilt for a read in
// order: that reads a sorted copy, made when the table is next read in order
// after an insertion (the pairs themselves when they came in ascending order).
// A table filled at once with sorted pairs (AssignSorted) needs neither: it is
// searched by bisection until the next insertion builds the index.
// Main thread only (reading in order may sort).
class TempRemapTable {
public:
    using Pair = std::pair<InstanceID, InstanceID>;
    using const_iterator = LabeledArray<Pair>::const_iterator;

    TempRemapTable();

    void Reserve(size_t count);
    // Replaces the contents of the table with the pairs, sorted by strictly
    // ascending source id (unique keys), taking over their storage (TempAlloc)
    // and its capacity.
    void AssignSorted(LabeledArray<Pair>&& pairs);
    // Inserts the pair unless source is already a key; true when inserted.
    bool Insert(InstanceID source, InstanceID clone);
    // The clone id paired with source; 0 when source is not a key.
    InstanceID FindClone(InstanceID source) const;

    size_t Size() const { return m_Pairs.size(); }
    size_t Capacity() const { return m_Pairs.capacity(); }
    const Pair& operator[](size_t index) const { return Sorted()[index]; }
    const_iterator begin() const { return Sorted().begin(); }
    const_iterator end() const { return Sorted().end(); }

private:
    static constexpr uint32_t kNoSlot = 0;

    const LabeledArray<Pair>& Sorted() const;
    size_t SlotOf(InstanceID source) const;
    // Rebuilds the index with bucketCount buckets.
    void Reindex(size_t bucketCount);

    // In insertion order.
    LabeledArray<Pair> m_Pairs;
    // Open-addressing index over m_Pairs: 1 + the pair's position, 0 for empty;
    // a power of two at least twice the pair count. Empty after AssignSorted
    // (the pairs are then ascending and searched by bisection).
    LabeledArray<uint32_t> m_Index;
    // Whether the pairs came in ascending order of their sources.
    bool m_Ascending = true;
    // The pairs sorted, when they did not come in order; valid while m_SortedCurrent.
    mutable LabeledArray<Pair> m_SortedCopy;
    mutable bool m_SortedCurrent = true;
};
