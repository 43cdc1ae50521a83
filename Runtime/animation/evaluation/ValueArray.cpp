/*
 * Builds, copies and frees typed value sets and the byte masks that select among them. A constant
 * lists entries, each with a type code and an index into that type's array; counting the entries
 * by type gives the array lengths for both a value set and its mask. Mapped copies go through the
 * entries to reach the values, while whole, masked and mask-to-mask operations walk the arrays
 * directly by position. Creation starts from a zeroed record and hands a half-built one to the
 * matching destroy function, so the caller gets a complete object or null.
 */
#include "Runtime/animation/evaluation/ValueArray.h"

#include <cstring>

#include "Runtime/animation/evaluation/BlockAllocation.h"

namespace gaitwork {

namespace {

// Lengths of the storage arrays a constant needs. Triggers have no count of their own because they
// are stored among the bools.
struct TypeCounts {
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Sizes come from how many entries have a type, not from their m_Index, so the indices of a type
// should run from 0 without gaps. Entries typed float, bool, trigger, float give two floats and
// two bools, with float indices 0 and 1.
TypeCounts CountByType(const ValueArrayConstant& constant)
{
    TypeCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i) {
        switch (entries[i].m_Type) {
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            case kIntType: ++counts.ints; break;
            case kFloatType: ++counts.floats; break;
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            // Codes without storage, such as kLastType on a fresh entry, take no room in any
            // array.
            default: break;
        }
    }
    return counts;
}

// Gives the array its count and storage, filled with value; false when the
// allocator fails.
template <class T>
bool MakeArray(uint32_t& count, OffsetPtr<T>& array, uint32_t wanted, const T& value, std::size_t align,
               memory::Allocator& allocator)
{
    // The count is stored before the allocation is tried, so after a failure it describes an array
    // that does not exist; the callers then destroy the whole record.
    count = wanted;
    return memory::AllocateArray(array, wanted, value, align, allocator);
}

// Copies the overlap of two arrays that may differ in length. With 3 source and 5 destination
// values, elements 0 to 2 are overwritten and 3 and 4 keep what they held.
template <class T>
void CopyFirst(T* destination, uint32_t destinationCount, const T* source, uint32_t sourceCount)
{
    const uint32_t count = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = source[i];
}

// Any nonzero mask byte selects its element. There is a single count, so source and mask must both
// hold at least that many elements.
template <class T>
void CopyMasked(T* destination, const T* source, const uint8_t* mask, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (mask[i] != 0)
            destination[i] = source[i];
    }
}

// Copies value sourceIndex of source's array of the type to destinationIndex
// of destination's, when both lie inside their arrays.
template <class T>
void CopyOne(const OffsetPtr<T>& source, uint32_t sourceCount, uint32_t sourceIndex, const OffsetPtr<T>& destination,
             uint32_t destinationCount, uint32_t destinationIndex)
{
    // The indices are unsigned, so one comparison each is a full range check, and an empty array
    // on either side rejects every index.
    if (sourceIndex < sourceCount && destinationIndex < destinationCount)
        destination[destinationIndex] = source[sourceIndex];
}

// Copies one value between two sets, using each entry's m_Index to find it in the array of its
// type.
void CopyPair(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    // The codes must be equal, not just share storage: a bool entry paired with a trigger entry
    // copies nothing, although both live in the bool array.
    if (from.m_Type != to.m_Type)
        return;
    const uint32_t s = from.m_Index, d = to.m_Index;
    switch (from.m_Type) {
        case kBoolType:
        case kTriggerType:
            CopyOne(source.m_BoolValues, source.m_BoolCount, s, destination.m_BoolValues, destination.m_BoolCount, d);
            break;
        case kIntType:
            CopyOne(source.m_IntValues, source.m_IntCount, s, destination.m_IntValues, destination.m_IntCount, d);
            break;
        case kFloatType:
            CopyOne(source.m_FloatValues, source.m_FloatCount, s, destination.m_FloatValues, destination.m_FloatCount, d);
            break;
        case kPositionType:
            CopyOne(source.m_PositionValues, source.m_PositionCount, s, destination.m_PositionValues,
                    destination.m_PositionCount, d);
            break;
        case kQuaternionType:
            CopyOne(source.m_QuaternionValues, source.m_QuaternionCount, s, destination.m_QuaternionValues,
                    destination.m_QuaternionCount, d);
            break;
        case kScaleType:
            CopyOne(source.m_ScaleValues, source.m_ScaleCount, s, destination.m_ScaleValues, destination.m_ScaleCount, d);
            break;
        default: break;
    }
}

// Runs operation(destination bytes, source bytes, count) over the five mask
// arrays, with the first mask's counts.
template <class Operation>
void ForEachMaskArray(ValueArrayMask& destination, const ValueArrayMask& source, Operation operation)
{
    // The source's own counts are not consulted, so its arrays must be at least as long as the
    // destination's. The bool pair is left out because masks never give it storage.
    operation(destination.m_IntValues.Get(), source.m_IntValues.Get(), destination.m_IntCount);
    operation(destination.m_FloatValues.Get(), source.m_FloatValues.Get(), destination.m_FloatCount);
    operation(destination.m_PositionValues.Get(), source.m_PositionValues.Get(), destination.m_PositionCount);
    operation(destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    operation(destination.m_ScaleValues.Get(), source.m_ScaleValues.Get(), destination.m_ScaleCount);
}

} // namespace

ValueConstant* CreateValueConstants(memory::Allocator& allocator, uint32_t count)
{
    // A null result is ambiguous between no entries and a failed allocation, so a caller that must
    // tell them apart has to test the count first.
    if (count == 0)
        return nullptr;
    auto* entries = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, 4));
    if (entries == nullptr)
        return nullptr;
    // The storage is raw, so every entry is written here; kLastType keeps an entry from being
    // counted until it is given a real type.
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = ValueConstant{0, 0, kLastType, 0};
    return entries;
}

// Makes a constant whose entries all share one type and are indexed 0 to count - 1, which is the
// gapless numbering CountByType relies on. Ids stay 0 until the caller fills them in.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    auto* constant = memory::AllocateZeroedRecord<ValueArrayConstant>(allocator, 8);
    if (constant == nullptr)
        return nullptr;
    // An empty constant is a valid result, and it must return here because CreateValueConstants
    // would answer null and look like a failure.
    if (count == 0)
        return constant;
    ValueConstant* entries = CreateValueConstants(allocator, count);
    if (entries == nullptr) {
        DestroyValueArrayConstant(constant, allocator);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    // Count and array are attached together, after the entries are complete, so the failure path
    // above destroys a record that still describes no entries.
    constant->m_Count = count;
    constant->m_ValueArray.Set(entries);
    return constant;
}

// Duplicates the first count entries. A count above the source's is lowered to it: asking for 10
// of 4 entries yields 4.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator)
{
    if (count > source.m_Count)
        count = source.m_Count;
    // The kLastType given here is only a placeholder; the block copy below overwrites whole
    // entries, ids and indices included. It is skipped for an empty constant, which has no entry
    // array.
    ValueArrayConstant* constant = CreateValueArrayConstant(kLastType, count, allocator);
    if (constant != nullptr && count > 0)
        std::memcpy(constant->m_ValueArray.Get(), source.m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, since they are reached through the record that is released next.
    memory::DeallocateArray(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

// The result is a position in the entry list, not the entry's m_Index; a value is reached by
// reading m_Index from the entry at that position. A null constant gives -1, like an id that is
// not found.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i) {
        if (entries[i].m_ID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Creates a set holding default values: false, 0, zero positions, identity quaternions and unit
// scales.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    auto* values = memory::AllocateZeroedRecord<ValueArray>(allocator, 8);
    if (values == nullptr)
        return nullptr;
    const TypeCounts counts = CountByType(constant);
    // The chain stops at the first failed allocation, and arrays not yet reached keep the zero
    // count and offset of the zeroed record, which is the state DestroyValueArray then sees.
    const bool made = MakeArray(values->m_BoolCount, values->m_BoolValues, counts.bools, false, 1, allocator) &&
                      MakeArray(values->m_IntCount, values->m_IntValues, counts.ints, int32_t(0), 4, allocator) &&
                      MakeArray(values->m_FloatCount, values->m_FloatValues, counts.floats, 0.0f, 4, allocator) &&
                      MakeArray(values->m_PositionCount, values->m_PositionValues, counts.positions,
                                float4(0.0f, 0.0f, 0.0f, 0.0f), 16, allocator) &&
                      MakeArray(values->m_QuaternionCount, values->m_QuaternionValues, counts.quaternions,
                                float4(0.0f, 0.0f, 0.0f, 1.0f), 16, allocator) &&
                      MakeArray(values->m_ScaleCount, values->m_ScaleValues, counts.scales,
                                float4(1.0f, 1.0f, 1.0f, 1.0f), 16, allocator);
    if (!made) {
        DestroyValueArray(values, allocator);
        return nullptr;
    }
    return values;
}

// Also used on sets that CreateValueArray could not finish. The record is released last because it
// holds the offsets to the arrays.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    memory::DeallocateArray(values->m_BoolValues, allocator);
    memory::DeallocateArray(values->m_IntValues, allocator);
    memory::DeallocateArray(values->m_FloatValues, allocator);
    memory::DeallocateArray(values->m_PositionValues, allocator);
    memory::DeallocateArray(values->m_QuaternionValues, allocator);
    memory::DeallocateArray(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

// Matches values by array position and ignores the constants, so it suits sets whose layouts
// agree, at least over their common beginning.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyFirst(destination.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolValues.Get(), source.m_BoolCount);
    CopyFirst(destination.m_IntValues.Get(), destination.m_IntCount, source.m_IntValues.Get(), source.m_IntCount);
    CopyFirst(destination.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatValues.Get(), source.m_FloatCount);
    CopyFirst(destination.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionValues.Get(),
              source.m_PositionCount);
    CopyFirst(destination.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionValues.Get(),
              source.m_QuaternionCount);
    CopyFirst(destination.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleValues.Get(), source.m_ScaleCount);
}

// The map needs one element per entry on the visited side, and its numbers are entry positions on
// the other side. For map {2, -1}, kByDestinationEntry fills destination entry 0 from source entry
// 2, while kBySourceEntry sends source entry 0 to destination entry 2; entry 1 is skipped in both.
// When several source entries name one destination, the last one wins.
void ValueArrayCopyMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const int32_t* map, ValueMapping mapping)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    const bool bySource = mapping == ValueMapping::kBySourceEntry;
    const uint32_t visited = bySource ? sourceConstant.m_Count : destinationConstant.m_Count;
    const uint32_t mappedCount = bySource ? destinationConstant.m_Count : sourceConstant.m_Count;
    for (uint32_t i = 0; i < visited; ++i) {
        const int32_t other = map[i];
        // Negative and too large positions are both skipped, so a map may hold numbers beyond the
        // other constant's entries.
        if (other < 0 || static_cast<uint32_t>(other) >= mappedCount)
            continue;
        if (bySource)
            CopyPair(from[i], source, to[other], destination);
        else
            CopyPair(from[other], source, to[i], destination);
    }
}

// Unlike ValueArrayCopy, lengths are not reconciled: the destination's counts drive each loop, so
// source and mask must be at least as long, as they are when all three come from the same
// constant.
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyMasked(destination.m_PositionValues.Get(), source.m_PositionValues.Get(), mask.m_PositionValues.Get(),
               destination.m_PositionCount);
    CopyMasked(destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(),
               destination.m_QuaternionCount);
    CopyMasked(destination.m_ScaleValues.Get(), source.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
               destination.m_ScaleCount);
    CopyMasked(destination.m_FloatValues.Get(), source.m_FloatValues.Get(), mask.m_FloatValues.Get(),
               destination.m_FloatCount);
    CopyMasked(destination.m_IntValues.Get(), source.m_IntValues.Get(), mask.m_IntValues.Get(), destination.m_IntCount);
}

// Counts with the same function as CreateValueArray, so mask byte i of a type belongs to value i
// of that type. Every byte starts at 0, selecting nothing.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    auto* mask = memory::AllocateZeroedRecord<ValueArrayMask>(allocator, 8);
    if (mask == nullptr)
        return nullptr;
    const TypeCounts counts = CountByType(constant);
    const uint8_t off = 0;
    const bool made = MakeArray(mask->m_IntCount, mask->m_IntValues, counts.ints, off, 1, allocator) &&
                      MakeArray(mask->m_FloatCount, mask->m_FloatValues, counts.floats, off, 1, allocator) &&
                      MakeArray(mask->m_PositionCount, mask->m_PositionValues, counts.positions, off, 1, allocator) &&
                      MakeArray(mask->m_QuaternionCount, mask->m_QuaternionValues, counts.quaternions, off, 1, allocator) &&
                      MakeArray(mask->m_ScaleCount, mask->m_ScaleValues, counts.scales, off, 1, allocator);
    if (!made) {
        DestroyValueArrayMask(mask, allocator);
        return nullptr;
    }
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    memory::DeallocateArray(mask->m_IntValues, allocator);
    memory::DeallocateArray(mask->m_FloatValues, allocator);
    memory::DeallocateArray(mask->m_PositionValues, allocator);
    memory::DeallocateArray(mask->m_QuaternionValues, allocator);
    memory::DeallocateArray(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}

void ValueArrayMaskFill(ValueArrayMask& mask, uint8_t value)
{
    // The mask is passed as its own source because the operation needs none. The value is stored
    // as given, so it should be 0 or 1 for ValueArrayMaskInvert to work on the result.
    ForEachMaskArray(mask, mask, [value](uint8_t* bytes, const uint8_t*, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = value;
    });
}

void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, source, [](uint8_t* bytes, const uint8_t* from, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = from[i];
    });
}

// Writes exactly 0 or 1 whatever nonzero bytes come in, so 2 or 0 gives 1.
void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, source, [](uint8_t* bytes, const uint8_t* from, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = (bytes[i] != 0 || from[i] != 0) ? 1 : 0;
    });
}

// Takes the source's byte where the destination is set, so the result is 0 or 1 only if the source
// is. Testing for nonzero differs from a bitwise and: 2 with 1 gives 1 here, not 0.
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskArray(destination, source, [](uint8_t* bytes, const uint8_t* from, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = bytes[i] != 0 ? from[i] : 0;
    });
}

// Flips the lowest bit, which turns 0 into 1 and 1 into 0. It depends on bytes being 0 or 1: a 2
// would become 3 and still select its value.
void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForEachMaskArray(mask, mask, [](uint8_t* bytes, const uint8_t*, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] ^= 1;
    });
}

} // namespace gaitwork
