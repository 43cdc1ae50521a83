#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <sparsehash/dense_hash_map>
#include <utility>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash {
    size_t operator()(InstanceID id) const
    {
        uint32_t a = static_cast<uint32_t>(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c4b3u) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

// LabelAllocator with the member types the dense hash map asks its allocator for.
template <class T>
class InstanceIDMapAllocator : public LabelAllocator<T> {
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    template <class U>
    struct rebind { using other = InstanceIDMapAllocator<U>; };

    explicit InstanceIDMapAllocator(MemoryLabel label) noexcept : LabelAllocator<T>(label) {}
    template <class U>
    InstanceIDMapAllocator(const InstanceIDMapAllocator<U>& other) noexcept : LabelAllocator<T>(other.GetLabel()) {}

    size_type max_size() const noexcept { return std::numeric_limits<size_type>::max() / sizeof(T); }
};

// The process-wide map from instance id to live object: open addressing (the
// sparsehash dense hash map), empty key -1, deleted key -2, 0x20000 buckets at
// creation, doubled when more than half full. An insert that finds fewer than a
// fifth of the buckets live first halves the table while that stays so, but
// never below 0x20000 buckets: a level unloaded and loaded again finds its
// table in place instead of shrinking it and growing it back step by step.
// Buckets are allocated under STL.
class InstanceIDMap {
public:
    using Map = google::dense_hash_map<InstanceID, Object*, InstanceIDHash, std::equal_to<InstanceID>,
                                       InstanceIDMapAllocator<std::pair<const InstanceID, Object*>>>;
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr size_t kInitialBuckets = 0x20000;

    InstanceIDMap();

    // False (and the map unchanged) when the id is already present, or is one of
    // the two reserved keys.
    bool Insert(InstanceID id, Object* object);
    // True when the id was present.
    bool Erase(InstanceID id);
    Object* Find(InstanceID id) const
    {
        Map::const_iterator it = m_Map.find(id);
        return it == m_Map.end() ? nullptr : it->second;
    }
    bool Contains(InstanceID id) const { return m_Map.find(id) != m_Map.end(); }
    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

    Map::const_iterator begin() const { return m_Map.begin(); }
    Map::const_iterator end() const { return m_Map.end(); }

private:
    // Rebuilds a sparse table at the smallest size the shrink rule allows.
    void ShrinkIfSparse();

    Map m_Map;
};
