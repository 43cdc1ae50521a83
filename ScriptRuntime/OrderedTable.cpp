#include "ScriptRuntime/OrderedTable.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

bool IsString(ScriptObject* object) { return object->GetClass() == ScriptClassOf<ScriptString*>(); }

uint32_t HashOf(ScriptObject* key)
{
    if (!IsString(key)) {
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
    if (!IsString(a) || !IsString(b))
        return false;
    return static_cast<ScriptString*>(a)->View() == static_cast<ScriptString*>(b)->View();
}

[[noreturn]] void RaiseCorlib(const char* name, const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", name, message);
}

// Files entry `index` under its key in `slots` (which has a free slot).
void Index(Array<int32_t>& slots, ScriptObject* key, int32_t index)
{
    const uint32_t mask = static_cast<uint32_t>(slots.Count()) - 1;
    for (uint32_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask)
        if (slots[slot] == 0) {
            slots[slot] = index + 1;
            return;
        }
}

}  // namespace

int32_t OrderedTable::Find(ScriptObject* key) const
{
    if (key == nullptr)
        RaiseCorlib("ArgumentNullException", "key");
    if (slots == nullptr)
        return -1;
    const uint32_t mask = static_cast<uint32_t>(slots->Count()) - 1;
    for (uint32_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
        const int32_t entry = (*slots)[slot];
        if (entry == 0)
            return -1;
        if (SameKey((*keys)[static_cast<uintptr_t>(entry - 1)], key))
            return entry - 1;
    }
}

void OrderedTable::Set(ScriptObject* key, ScriptObject* value, bool addOnly)
{
    const int32_t found = Find(key);
    if (found >= 0) {
        if (addOnly)
            RaiseCorlib("ArgumentException", "An item with the same key has already been added.");
        (*values)[static_cast<uintptr_t>(found)] = value;
        ++version;
        return;
    }
    if (keys == nullptr || count == keys->Count()) {
        const int32_t capacity = keys == nullptr ? 4 : keys->Count() * 2;
        Array<ScriptObject*>* grownKeys = Array<ScriptObject*>::New(capacity);
        Array<ScriptObject*>* grownValues = Array<ScriptObject*>::New(capacity);
        for (int32_t i = 0; i < count; ++i) {
            (*grownKeys)[static_cast<uintptr_t>(i)] = (*keys)[static_cast<uintptr_t>(i)];
            (*grownValues)[static_cast<uintptr_t>(i)] = (*values)[static_cast<uintptr_t>(i)];
        }
        keys = grownKeys;
        values = grownValues;
        // At most half the slots are taken.
        slots = Array<int32_t>::New(capacity * 2);
        for (int32_t i = 0; i < count; ++i)
            Index(*slots, (*keys)[static_cast<uintptr_t>(i)], i);
    }
    (*keys)[static_cast<uintptr_t>(count)] = key;
    (*values)[static_cast<uintptr_t>(count)] = value;
    Index(*slots, key, count);
    ++count;
    ++version;
}
