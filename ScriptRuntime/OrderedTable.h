#pragma once

// The storage of the runtime's keyed collections (Dictionary`2, Hashtable):
// entries in two parallel arrays in the order they were first added, and an
// open-addressing index over them, all held in script arrays the collector
// traces. Entries are never removed, so enumeration is insertion order.
// String keys compare by their characters (ordinal), other keys by identity.

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"

// The fields of one collection, by reference.
struct OrderedTable {
    Array<ScriptObject*>*& keys;
    Array<ScriptObject*>*& values;
    // Each entry's key hash, kept for growing the index.
    Array<int32_t>*& hashes;
    // Entry index + 1 per slot, 0 for an empty slot; a power-of-two length.
    Array<int32_t>*& slots;
    int32_t& count;
    int32_t& version;

    // The entry index of the key, or -1. A null key raises
    // "System"."ArgumentNullException".
    int32_t Find(ScriptObject* key) const;
    // Stores the value under the key: a new entry at the end, or (unless
    // addOnly, which raises "System"."ArgumentException" for a key already
    // there) the existing entry's value replaced in place.
    void Set(ScriptObject* key, ScriptObject* value, bool addOnly);

private:
    int32_t Find(ScriptObject* key, uint32_t hash) const;
    void Grow();
};
