#pragma once

#include <cstdint>
#include <optional>

#include "Runtime/core/memory/LabeledArray.h"

class ScriptAsset;

// One curve target named by text: the transform path below the animated root
// ("" is the root itself), the engine class id of the target, the attribute
// and, for script fields, the script asset. The texts are not owned: they
// must outlive every table the key is added to.
struct CurveKey {
    const char* path = "";
    int32_t classID = -1;
    const char* attribute = "";
    ScriptAsset* script = nullptr;
    // CurveKeyHash of path and attribute; 0 means not computed yet.
    uint32_t hash = 0;
};

// The PJW hash of path XOR 4 XOR the PJW hash of attribute (bytes taken as
// signed chars), raised to 2 when below (0 and 1 mark empty and deleted
// slots). Class id and script do not enter it.
uint32_t CurveKeyHash(const char* path, const char* attribute);
// Same hash, equal class id, equal path and attribute texts, same script.
bool CurveKeysEqual(const CurveKey& a, const CurveKey& b);

// Gives every distinct curve key a dense index in first-insertion order.
// Open addressing over a power-of-two bucket array that doubles when half
// full; all storage on the TempAlloc label, alive while a component rebuilds
// its bindings.
class CurveKeyTable {
public:
    static constexpr int32_t kReservedKeys = 1024;

    CurveKeyTable();
    // Reserves room for kReservedKeys keys (4096 buckets) and empties the table.
    void Create();

    // The index of the key, adding it (as index KeyCount()) when new. A key
    // whose hash is 0 gets it computed.
    int32_t Add(const CurveKey& key);
    std::optional<int32_t> Find(const CurveKey& key) const;

    int32_t KeyCount() const { return static_cast<int32_t>(m_Keys.size()); }
    // The keys in index order, hashes filled in.
    const CurveKey& KeyAt(int32_t index) const { return m_Keys[static_cast<size_t>(index)]; }
    size_t BucketCount() const { return m_Buckets.size(); }

private:
    // A bucket: the hash (0 empty, 1 deleted) and the key's index.
    struct Bucket {
        uint32_t hash = 0;
        int32_t index = -1;
    };

    // The bucket holding an equal key, or the first free one on its probe path.
    size_t Probe(const CurveKey& key) const;
    void Grow();

    LabeledArray<Bucket> m_Buckets;
    LabeledArray<CurveKey> m_Keys;
};
