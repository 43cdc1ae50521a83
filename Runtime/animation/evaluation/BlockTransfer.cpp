#include "Runtime/animation/evaluation/BlockTransfer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/core/logging/LogAssert.h"

namespace gaitwork {

namespace {

// Serialized sizes of the array elements: what a count must leave room for.
constexpr std::size_t kNodeBytes = 8;
constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kAxesBytes = 3 * 16 + 2 * 16 + 4 + 4;
constexpr std::size_t kXformBytes = 48;
constexpr std::size_t kValueConstantBytes = 16;

// Reads the arrays of one block, refusing what does not fit: the first fault
// is reported once, naming the block and the field; later reads do nothing.
class BlockReader {
public:
    BlockReader(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block)
        : m_Transfer(transfer), m_Allocator(allocator), m_Block(block)
    {
    }

    bool Failed() const { return m_Failed; }

    void Refuse(const char* field, const char* reason)
    {
        if (m_Failed)
            return;
        m_Failed = true;
        char message[256];
        std::snprintf(message, sizeof message, "%s: field \"%s\" %s; the block is not read", m_Block, field, reason);
        ErrorString(message);
    }

    // Reads an array's count and elements into storage taken from the allocator.
    template <class T>
    void ReadArray(uint32_t& count, OffsetPtr<T>& array, std::size_t elementBytes, std::size_t align, const char* field)
    {
        count = 0;
        array.Set(nullptr);
        if (m_Failed)
            return;
        uint32_t stored = 0;
        if (!Take(sizeof stored, field))
            return;
        m_Transfer.Transfer(stored, "size");
        if (static_cast<uint64_t>(stored) * elementBytes > Remaining()) {
            Refuse(field, "has a count past the bytes left");
            return;
        }
        if (stored == 0)
            return;
        T* elements = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * stored, align));
        if (elements == nullptr) {
            Refuse(field, "could not be allocated");
            return;
        }
        for (uint32_t i = 0; i < stored; ++i) {
            new (&elements[i]) T{};
            m_Transfer.Transfer(elements[i], "data");
        }
        count = stored;
        array.Set(elements);
    }

private:
    std::size_t Remaining() { return m_Transfer.GetCursor().RemainingInRange(); }
    bool Take(std::size_t bytes, const char* field)
    {
        if (bytes <= Remaining())
            return true;
        Refuse(field, "is truncated");
        return false;
    }

    BinaryReadTransfer& m_Transfer;
    memory::Allocator& m_Allocator;
    const char* m_Block;
    bool m_Failed = false;
};

const char* ValueConstantFault(const ValueArrayConstant& constant)
{
    uint32_t counts[kLastType] = {};
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i) {
        const uint32_t type = entries[i].m_Type == kTriggerType ? kBoolType : entries[i].m_Type;
        if (type < kLastType)
            ++counts[type];
    }
    for (uint32_t i = 0; i < constant.m_Count; ++i) {
        const uint32_t type = entries[i].m_Type == kTriggerType ? kBoolType : entries[i].m_Type;
        if (type < kLastType && entries[i].m_Index >= counts[type])
            return "m_Index";
    }
    return nullptr;
}

} // namespace

Skeleton* ReadSkeleton(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    auto* skeleton = memory::AllocateZeroedRecord<Skeleton>(allocator, 8);
    if (skeleton == nullptr) {
        ErrorString("Skeleton: the block could not be allocated; the block is not read");
        return nullptr;
    }
    BlockReader reader(transfer, allocator, "Skeleton");
    uint32_t idCount = 0;
    reader.ReadArray(skeleton->m_Count, skeleton->m_Node, kNodeBytes, 4, "m_Node");
    reader.ReadArray(idCount, skeleton->m_ID, kIdBytes, 4, "m_ID");
    if (!reader.Failed() && idCount != skeleton->m_Count)
        reader.Refuse("m_ID", "does not have one id per node");
    reader.ReadArray(skeleton->m_AxesCount, skeleton->m_AxesArray, kAxesBytes, 16, "m_AxesArray");
    if (!reader.Failed()) {
        if (const char* field = FindSkeletonFault(*skeleton))
            reader.Refuse(field, std::strcmp(field, "m_ParentId") == 0 ? "names a parent that is not below its node"
                                                                       : "names axes outside m_AxesArray");
    }
    if (reader.Failed()) {
        DestroySkeleton(skeleton, allocator);
        return nullptr;
    }
    return skeleton;
}

SkeletonPose* ReadSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    auto* pose = memory::AllocateZeroedRecord<SkeletonPose>(allocator, 16);
    if (pose == nullptr) {
        ErrorString("SkeletonPose: the block could not be allocated; the block is not read");
        return nullptr;
    }
    BlockReader reader(transfer, allocator, "SkeletonPose");
    reader.ReadArray(pose->m_Count, pose->m_X, kXformBytes, 16, "m_X");
    if (reader.Failed()) {
        DestroySkeletonPose(pose, allocator);
        return nullptr;
    }
    return pose;
}

ValueArrayConstant* ReadValueArrayConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    auto* constant = memory::AllocateZeroedRecord<ValueArrayConstant>(allocator, 8);
    if (constant == nullptr) {
        ErrorString("ValueArrayConstant: the block could not be allocated; the block is not read");
        return nullptr;
    }
    BlockReader reader(transfer, allocator, "ValueArrayConstant");
    reader.ReadArray(constant->m_Count, constant->m_ValueArray, kValueConstantBytes, 4, "m_ValueArray");
    if (!reader.Failed()) {
        if (const char* field = ValueConstantFault(*constant))
            reader.Refuse(field, "is not below the count of its type");
    }
    if (reader.Failed()) {
        DestroyValueArrayConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

} // namespace gaitwork
