#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

// A dictionary from names to ints, kept on the script heap so that it lives
// and dies with its owner: open addressing over three arrays (the key
// strings, their hashes and their values); keys compare ordinally, unit by
// unit, once their hashes agree. Keys are the strings
// given to Set; strings never change, so a stored key stays valid however
// the owner renames its records. Main thread only.
class PelkNameIndex : public ScriptObject {
public:
    // Slots hold a key or none; the table is at most half full.
    Array<ScriptString*>* keys = nullptr;
    Array<uint32_t>* hashes = nullptr;
    Array<int32_t>* values = nullptr;
    int32_t count = 0;

    static PelkNameIndex* New();

    int32_t get_Count() const { return count; }
    // Forgets every entry, keeping the table.
    void Clear();
    // Maps the name to the value, replacing an earlier value; a missing name
    // is ignored.
    void Set(ScriptString* name, int32_t value);
    // The value of the name, or false when it has none.
    bool TryGetValue(const ScriptString* name, int32_t& value) const;
    // The same, also giving the stored key (equal to the name, perhaps
    // another string object).
    bool TryGetEntry(const ScriptString* name, int32_t& value, ScriptString*& key) const;

private:
    int32_t FindSlot(const ScriptString* name, uint32_t hash) const;
    void Reserve(int32_t entries);
};

}  // namespace Pelk
