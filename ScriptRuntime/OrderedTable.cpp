#include "ScriptRuntime/OrderedTable.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

bool IsStringKey(ScriptObject* object) { return object->GetClass() == ScriptClassOf<ScriptString*>(); }

uint32_t KeyHash(ScriptObject* key)
{
    if (!IsStringKey(key)) {
        const auto address = reinterpret_cast<uintptr_t>(key);
        return static_cast<uint32_t>(address >> 4) ^ static_cast<uint32_t>(address >> 32);
    }
    uint32_t hash = 2166136261u;
    for (char16_t unit : static_cast<ScriptString*>(key)->View())
        hash = (hash ^ unit) * 16777619u;
    return hash;
}

bool SameKey(ScriptObject* a, ScriptObject* b)
{
    if (a == b)
        return true;
    if (!IsStringKey(a) || !IsStringKey(b))
        return false;
    return static_cast<ScriptString*>(a)->View() == static_cast<ScriptString*>(b)->View();
}

[[noreturn]] void RaiseTableError(const char* name, const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", name, message);
}

// Files entry `index` under its hash in `slots` (which has a free slot).
void IndexEntry(Array<int32_t>& slots, uint32_t hash, int32_t index)
{
    const uint32_t mask = static_cast<uint32_t>(slots.Count()) - 1;
    for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask)
        if (slots[slot] == 0) {
            slots[slot] = index + 1;
            return;
        }
}

}  // namespace

int32_t OrderedTable::Find(ScriptObject* key) const
{
    if (key == nullptr)
        RaiseTableError("ArgumentNullException", "key");
    return Find(key, KeyHash(key));
}

int32_t OrderedTable::Find(ScriptObject* key, uint32_t hash) const
{
    if (slots == nullptr)
        return -1;
    const uint32_t mask = static_cast<uint32_t>(slots->Count()) - 1;
    for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int32_t entry = (*slots)[slot];
        if (entry == 0)
            return -1;
        const auto index = static_cast<uintptr_t>(entry - 1);
        if (static_cast<uint32_t>((*hashes)[index]) == hash && SameKey((*keys)[index], key))
            return entry - 1;
    }
}

void OrderedTable::Grow()
{
    const int32_t capacity = keys == nullptr ? 4 : keys->Count() * 2;
    Array<ScriptObject*>* grownKeys = Array<ScriptObject*>::New(capacity);
    Array<ScriptObject*>* grownValues = Array<ScriptObject*>::New(capacity);
    Array<int32_t>* grownHashes = Array<int32_t>::New(capacity);
    for (int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<uintptr_t>(i);
        (*grownKeys)[at] = (*keys)[at];
        (*grownValues)[at] = (*values)[at];
        (*grownHashes)[at] = (*hashes)[at];
    }
    keys = grownKeys;
    values = grownValues;
    hashes = grownHashes;
    // At most half the slots are taken.
    slots = Array<int32_t>::New(capacity * 2);
    for (int32_t i = 0; i < count; ++i)
        IndexEntry(*slots, static_cast<uint32_t>((*hashes)[static_cast<uintptr_t>(i)]), i);
}

void OrderedTable::Set(ScriptObject* key, ScriptObject* value, bool addOnly)
{
    if (key == nullptr)
        RaiseTableError("ArgumentNullException", "key");
    const uint32_t hash = KeyHash(key);
    const int32_t found = Find(key, hash);
    if (found >= 0) {
        if (addOnly)
            RaiseTableError("ArgumentException", "An item with the same key has already been added.");
        (*values)[static_cast<uintptr_t>(found)] = value;
        ++version;
        return;
    }
    if (keys == nullptr || count == keys->Count())
        Grow();
    const auto at = static_cast<uintptr_t>(count);
    (*keys)[at] = key;
    (*values)[at] = value;
    (*hashes)[at] = static_cast<int32_t>(hash);
    IndexEntry(*slots, hash, count);
    ++count;
    ++version;
}
