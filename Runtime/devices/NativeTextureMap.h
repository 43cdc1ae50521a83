#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/devices/TextureID.h"

// The process-wide table from texture id to the graphics API's own handle (a
// GL texture name, a Metal texture object). An open-addressing hash table
// with quadratic probing: ids -1 (empty) and -2 (deleted) are reserved and
// can never be stored. It grows when half full and shrinks, at the next
// insertion after an erase, when less than a fifth is live; never below 32
// buckets. Used from the thread that drives the current device only.
class NativeTextureMap {
public:
    struct Entry {
        int64_t key;
        intptr_t value;
    };

    class iterator {
    public:
        iterator(Entry* at, const NativeTextureMap* map) : m_At(at), m_Map(map) {}
        Entry& operator*() const { return *m_At; }
        Entry* operator->() const { return m_At; }
        iterator& operator++();
        bool operator==(const iterator& other) const { return m_At == other.m_At; }

    private:
        friend class NativeTextureMap;
        Entry* m_At;
        const NativeTextureMap* m_Map;
    };

    static constexpr int64_t kEmptyKey = -1;
    static constexpr int64_t kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    NativeTextureMap();
    ~NativeTextureMap();
    NativeTextureMap(const NativeTextureMap&) = delete;
    NativeTextureMap& operator=(const NativeTextureMap&) = delete;

    // The live entry of the id, else end(). Inline: every bind and upload of
    // a texture asks it.
    iterator Find(TextureID id)
    {
        // The reserved ids -2 and -1 in one unsigned compare.
        if (m_Elements == m_Deleted || static_cast<uint64_t>(id - kDeletedKey) < 2)
            return end();
        const size_t mask = m_BucketCount - 1;
        size_t at = Hash(id) & mask;
        // Deleted buckets never hold a valid id, so the probe steps over them.
        for (size_t probe = 1; m_Buckets[at].key != id; ++probe) {
            if (m_Buckets[at].key == kEmptyKey)
                return end();
            at = (at + probe) & mask;
        }
        return iterator(m_Buckets + at, this);
    }
    // Makes room for n more entries before an insertion: shrinks first when an
    // erase asked for it, then grows when the table would be over half full.
    void GrowForInsert(size_t n = 1);
    // Inserts without resizing; a present id keeps its entry unchanged and
    // answers false. Reuses the first deleted bucket on the probe path. The
    // reserved ids are refused (end(), false).
    std::pair<iterator, bool> InsertNoResize(const Entry& entry);
    // GrowForInsert then InsertNoResize.
    std::pair<iterator, bool> Insert(TextureID id, intptr_t handle);
    // Marks the id's bucket deleted; false when the id is absent.
    bool Erase(TextureID id);

    iterator begin();
    iterator end() { return iterator(m_Buckets + m_BucketCount, this); }
    // Advances past empty and deleted buckets.
    void SkipFreeSlots(iterator& it) const;

    size_t BucketCount() const { return m_BucketCount; }
    size_t Size() const { return static_cast<size_t>(m_Elements - m_Deleted); }

private:
    struct Probe {
        size_t found;      // the key's bucket, or npos
        size_t insertAt;   // where the key would go
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // Robert Jenkins' 32-bit integer hash of the key's low 32 bits.
    static uint32_t Hash(int64_t key)
    {
        uint32_t a = static_cast<uint32_t>(key);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
    Probe Lookup(int64_t key) const;
    void Rebuild(size_t bucketCount);
    void ShrinkCheck();
    void SetThresholds();
    bool IsFree(int64_t key) const;

    Entry* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    int64_t m_Elements = 0;
    int64_t m_Deleted = 0;
    int64_t m_EnlargeThreshold = 0;
    int64_t m_ShrinkThreshold = 0;
    bool m_ConsiderShrink = false;
    bool m_UseDeleted = true;
};

// The one table of the process.
NativeTextureMap& GetNativeTextureMap();
