/*
 * Maps strings to 32-bit integers in a hash table with linear probing, kept in three parallel
 * arrays where one slot number finds a key, its hash and its value. Set and the lookups share one
 * probe, FindSlot, which stops at the matching key or the first empty slot. Set calls Reserve
 * before it probes, so at least half of the slots stay empty.
 */
#include "Scripts/UIToolkit/Internal/PelkNameIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

namespace {

constexpr int32_t kFirstSlots = 16;

// The UTF-16 units taken eight bytes at a time, each word folded in by a
// multiply and a rotation; the length seeds the hash.
uint32_t HashOf(const ScriptString* name)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(name->Chars());
    size_t left = static_cast<size_t>(name->Length()) * sizeof(char16_t);
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ left;
    for (; left >= 8; left -= 8, bytes += 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = std::rotl((hash ^ word) * 0xBF58476D1CE4E5B9ull, 31);
    }
    // The last 0 to 7 bytes, padded with zeros: a name of 5 units has 10 bytes, one full word and
    // a tail of 2.
    uint64_t tail = 0;
    std::memcpy(&tail, bytes, left);
    hash = (hash ^ tail) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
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
    // Hashes and values may stay stale, since a null key ends the probe before they are read. The
    // capacity is kept.
    if (keys != nullptr)
        std::fill_n(keys->Elements(), keys->Count(), nullptr);
    count = 0;
}

void PelkNameIndex::Set(ScriptString* name, int32_t value)
{
    if (name == nullptr)
        return;
    // Must precede FindSlot, as it creates the arrays and can move every slot. It counts a new
    // entry even when the name exists, so overwriting with 8 entries in 16 slots still grows to
    // 32.
    Reserve(count + 1);
    const uint32_t hash = HashOf(name);
    const auto slot = static_cast<uintptr_t>(FindSlot(name, hash));
    // An existing name keeps its first key object; only the value changes.
    if ((*keys)[slot] == nullptr)
    {
        (*keys)[slot] = name;
        (*hashes)[slot] = hash;
        ++count;
    }
    (*values)[slot] = value;
}

bool PelkNameIndex::TryGetValue(const ScriptString* name, int32_t& value) const
{
    ScriptString* key = nullptr;
    return TryGetEntry(name, value, key);
}

bool PelkNameIndex::TryGetEntry(const ScriptString* name, int32_t& value, ScriptString*& key) const
{
    // A zero count also covers arrays not yet created. This exit leaves both outputs untouched,
    // while a later miss sets key to null.
    if (name == nullptr || count == 0)
        return false;
    const auto slot = static_cast<uintptr_t>(FindSlot(name, HashOf(name)));
    key = (*keys)[slot];
    if (key == nullptr)
        return false;
    value = (*values)[slot];
    return true;
}

// The slot holding the name, else the empty slot where it would go. The
// table always has an empty slot, so the probe ends.
int32_t PelkNameIndex::FindSlot(const ScriptString* name, uint32_t hash) const
{
    // Works as a modulo only because the capacity is a power of two: with 16 slots, slot 15 is
    // followed by 0.
    const uint32_t mask = static_cast<uint32_t>(keys->Count()) - 1u;
    ScriptString* const* slots = keys->Elements();
    const uint32_t* slotHashes = hashes->Elements();
    for (uint32_t slot = hash & mask;; slot = (slot + 1u) & mask)
    {
        const ScriptString* key = slots[slot];
        if (key == nullptr || (slotHashes[slot] == hash && SameName(key, name)))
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
    hashes = Array<uint32_t>::New(grown);
    values = Array<int32_t>::New(grown);
    // Set counts the entries again from zero; its own Reserve calls return at once because the new
    // arrays are already large enough.
    count = 0;
    for (int32_t i = 0; i < capacity; ++i)
        if (ScriptString* key = (*oldKeys)[static_cast<uintptr_t>(i)])
            Set(key, (*oldValues)[static_cast<uintptr_t>(i)]);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkNameIndex, ScriptObject, FIELD(keys), FIELD(hashes), FIELD(values), FIELD(count));
