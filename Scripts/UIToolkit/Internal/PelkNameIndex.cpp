#include "Scripts/UIToolkit/Internal/PelkNameIndex.h"

#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

namespace {

constexpr int32_t kFirstSlots = 16;

// FNV-1a over the UTF-16 units.
uint32_t HashOf(const ScriptString* name)
{
    uint32_t hash = 2166136261u;
    const char16_t* units = name->Chars();
    for (int32_t i = 0, n = name->Length(); i < n; ++i)
    {
        hash ^= static_cast<uint32_t>(units[i]);
        hash *= 16777619u;
    }
    return hash;
}

bool SameName(const ScriptString* a, const ScriptString* b)
{
    return a == b || (a->Length() == b->Length() &&
                      std::memcmp(a->Chars(), b->Chars(), static_cast<size_t>(a->Length()) * sizeof(char16_t)) == 0);
}

}  // namespace

PelkNameIndex* PelkNameIndex::New() { return NewScriptObject<PelkNameIndex>(); }

void PelkNameIndex::Clear()
{
    if (keys != nullptr)
        std::fill_n(keys->Elements(), keys->Count(), nullptr);
    count = 0;
}

void PelkNameIndex::Set(ScriptString* name, int32_t value)
{
    if (name == nullptr)
        return;
    Reserve(count + 1);
    const int32_t slot = FindSlot(name);
    if ((*keys)[static_cast<uintptr_t>(slot)] == nullptr)
    {
        (*keys)[static_cast<uintptr_t>(slot)] = name;
        ++count;
    }
    (*values)[static_cast<uintptr_t>(slot)] = value;
}

bool PelkNameIndex::TryGetValue(const ScriptString* name, int32_t& value) const
{
    if (name == nullptr || count == 0)
        return false;
    const int32_t slot = FindSlot(name);
    if ((*keys)[static_cast<uintptr_t>(slot)] == nullptr)
        return false;
    value = (*values)[static_cast<uintptr_t>(slot)];
    return true;
}

// The slot holding the name, else the empty slot where it would go. The
// table always has an empty slot, so the probe ends.
int32_t PelkNameIndex::FindSlot(const ScriptString* name) const
{
    const uint32_t mask = static_cast<uint32_t>(keys->Count()) - 1u;
    ScriptString* const* slots = keys->Elements();
    for (uint32_t slot = HashOf(name) & mask;; slot = (slot + 1u) & mask)
    {
        const ScriptString* key = slots[slot];
        if (key == nullptr || SameName(key, name))
            return static_cast<int32_t>(slot);
    }
}

void PelkNameIndex::Reserve(int32_t entries)
{
    const int32_t capacity = keys == nullptr ? 0 : keys->Count();
    if (entries * 2 <= capacity)
        return;
    int32_t grown = capacity == 0 ? kFirstSlots : capacity * 2;
    while (entries * 2 > grown)
        grown *= 2;
    Array<ScriptString*>* oldKeys = keys;
    Array<int32_t>* oldValues = values;
    keys = Array<ScriptString*>::New(grown);
    values = Array<int32_t>::New(grown);
    count = 0;
    for (int32_t i = 0; i < capacity; ++i)
        if (ScriptString* key = (*oldKeys)[static_cast<uintptr_t>(i)])
            Set(key, (*oldValues)[static_cast<uintptr_t>(i)]);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkNameIndex, ScriptObject, FIELD(keys), FIELD(values), FIELD(count));
