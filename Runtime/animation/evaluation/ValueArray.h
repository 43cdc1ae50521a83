#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/float4.h"

namespace gaitwork {

// Value type codes of ValueConstant::m_Type. Codes 0, 2, 5 and above 9 name no storage.
enum ValueType : uint32_t {
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10,  // a fresh entry that has not been given a type
};

// One described value: its id, a carried type id, its type code and its index
// in the array of its type.
struct ValueConstant {
    uint32_t m_ID;
    uint32_t m_TypeID;
    uint32_t m_Type;
    uint32_t m_Index;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant {
    uint32_t m_Count;
    OffsetPtr<ValueConstant> m_ValueArray;
};

// One set of values of a constant, one array per type.
struct ValueArray {
    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float4> m_ScaleValues;
};

// One byte (0 or 1) per value of a ValueArray; the bool pair is always empty.
struct ValueArrayMask {
    uint32_t m_BoolCount;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// Which side of a mapped copy the index map is indexed by.
enum class ValueMapping { kByDestinationEntry, kBySourceEntry };

// count entries of m_ID 0, m_TypeID 0, m_Type 10, m_Index 0 (alignment 4);
// null for a count of 0 or when the allocator fails.
ValueConstant* CreateValueConstants(memory::Allocator& allocator, uint32_t count);

// Every creation function answers null when an allocation fails, after
// releasing what it had made.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The position of the first entry with the id, or -1.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
// Copies the pairs the map names (-1: none) whose entries have the same type.
void ValueArrayCopyMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const int32_t* map, ValueMapping mapping);
// Copies the int, float, position, quaternion and scale values whose mask
// byte is set; bools are left as they are.
void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void ValueArrayMaskFill(ValueArrayMask& mask, uint8_t value);
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskInvert(ValueArrayMask& mask);

} // namespace gaitwork
