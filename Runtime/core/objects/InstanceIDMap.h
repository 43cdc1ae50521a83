#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// The bucket hash of instance ids. Ids are handed out in runs (run-time ids
// step by -2, ids of a loaded file by +1), and objects made together are
// mostly looked up and destroyed together, and lie together in memory:
// sixteen neighbouring ids of a run keep neighbouring hash values, so they
// share four cache lines of a bucket table and a walk over the table meets
// them one after the other, while the runs of sixteen are spread over the
// table by Fibonacci hashing (the run times 2^32 / golden ratio, whose high
// half is moved down to the bits a table index takes; consecutive runs land
// nearly evenly apart, and distinct runs never share a hash). Bit 0 of the id
// is rotated to the top first, so that even and odd ids each form dense runs.
// A few cycles: lookups wait on it.
struct InstanceIDHash {
    size_t operator()(InstanceID id) const
    {
        const uint32_t folded = (static_cast<uint32_t>(id) >> 1) | (static_cast<uint32_t>(id) << 31);
        return (Spread(folded >> 4) << 4) | (folded & 15u);
    }
    static uint32_t Spread(uint32_t run)
    {
        const uint32_t product = run * 0x9E3779B9u;
        return (product >> 16) | (product << 16);
    }
};

// The process-wide map from instance id to live object: open addressing with
// linear probing over a power-of-two bucket table, empty key -1; the ids -1 and
// -2 (the deleted key of the map's serialized-file counterpart) are refused.
// An erasure shifts the entries of its probe run back instead of leaving a
// tombstone, so objects made and destroyed all the time leave no trail that
// lookups would have to step over; it looks no further along the run than the
// largest distance of an entry from its home bucket (dense runs of ids sit in
// their home buckets, so erasing from them stays short). 0x20000 buckets at creation, doubled when
// more than half full; after erasures, the next insertion halves the table
// (never below kMinimumBuckets) while fewer than a fifth of the buckets are
// live. The bucket table is allocated under STL.
class InstanceIDMap {
public:
    struct Entry {
        InstanceID id;
        // The id's hash, kept so that moving entries never hashes again.
        uint32_t hash;
        Object* object;
    };
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr size_t kInitialBuckets = 0x20000;
    // Never shrunk below this (64 KiB of buckets, a size the caches keep):
    // a level unloaded and loaded again grows its table back in a few steps,
    // and a small population still probes a table that stays in the cache.
    static constexpr size_t kMinimumBuckets = 4096;

    // Walks the live entries bucket by bucket.
    class Iterator {
    public:
        Iterator(const Entry* at, const Entry* end) : m_At(at), m_End(end) { SkipEmpty(); }
        const Entry& operator*() const { return *m_At; }
        const Entry* operator->() const { return m_At; }
        Iterator& operator++()
        {
            ++m_At;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_At == other.m_At; }
        bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

    private:
        void SkipEmpty()
        {
            while (m_At != m_End && m_At->id == kEmptyKey)
                ++m_At;
        }
        const Entry* m_At;
        const Entry* m_End;
    };

    InstanceIDMap();

    // False (and the map unchanged) when the id is already present, or is one of
    // the two reserved keys.
    bool Insert(InstanceID id, Object* object);
    // True when the id was present.
    bool Erase(InstanceID id);
    // Erases the id only while it names this object; true when it did.
    bool EraseEntryOf(InstanceID id, const Object* object);
    Object* Find(InstanceID id) const
    {
        const Entry* entry = Locate(id);
        return entry == nullptr ? nullptr : entry->object;
    }
    bool Contains(InstanceID id) const { return Locate(id) != nullptr; }
    // Asks the memory system for the id's home bucket (a hint only).
    void Prefetch(InstanceID id) const { __builtin_prefetch(&m_Buckets[HomeOf(id)], 1); }
    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_Buckets.size(); }
    // The bucket table, BucketCount() entries; empty buckets hold kEmptyKey.
    const Entry* Buckets() const { return m_Buckets.data(); }

    Iterator begin() const { return Iterator(m_Buckets.data(), m_Buckets.data() + m_Buckets.size()); }
    Iterator end() const { return Iterator(m_Buckets.data() + m_Buckets.size(), m_Buckets.data() + m_Buckets.size()); }

private:
    static uint32_t HashOf(InstanceID id) { return static_cast<uint32_t>(InstanceIDHash()(id)); }
    size_t HomeOf(InstanceID id) const { return HashOf(id) & m_Mask; }
    // The entry holding id, null when absent.
    const Entry* Locate(InstanceID id) const
    {
        if (id == kEmptyKey)
            return nullptr;
        for (size_t i = HomeOf(id);; i = (i + 1) & m_Mask)
        {
            const Entry& entry = m_Buckets[i];
            if (entry.id == id)
                return &entry;
            if (entry.id == kEmptyKey)
                return nullptr;
        }
    }
    // The bucket index holding id, or the bucket count when absent.
    size_t IndexOf(InstanceID id) const;
    // Empties the bucket and closes the gap it leaves in its probe run.
    void EraseAt(size_t hole);
    // Moves every entry into a fresh table of bucketCount buckets.
    void Rehash(size_t bucketCount);
    // Halves the table while fewer than a fifth of its buckets are live.
    void ShrinkIfSparse();
    void PlaceNew(const Entry& entry);
    // Raises m_MaxDisplacement to the distance of a new entry's bucket from its home.
    void NoteDisplacement(size_t slot, uint32_t hash)
    {
        const size_t displacement = (slot - hash) & m_Mask;
        if (displacement > m_MaxDisplacement)
            m_MaxDisplacement = displacement;
    }

    LabeledArray<Entry> m_Buckets;
    size_t m_Mask = 0;
    size_t m_Size = 0;
    // No entry lies further than this from its home bucket (moving entries
    // back only brings them closer; a rehash starts again from 0).
    size_t m_MaxDisplacement = 0;
    bool m_ErasedSinceInsert = false;
};
