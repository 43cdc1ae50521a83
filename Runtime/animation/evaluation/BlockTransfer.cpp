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

// A zeroed record of the block, filled by fill; null when anything was refused,
// after releasing what was made.
template <class Block, class Destroy, class Fill>
Block* ReadBlock(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* name, std::size_t align,
                 Destroy destroy, Fill fill)
{
    BlockReader reader(transfer, allocator, name);
    auto* block = memory::AllocateZeroedRecord<Block>(allocator, align);
    if (block == nullptr) {
        reader.Refuse("(record)", "could not be allocated");
        return nullptr;
    }
    fill(reader, *block);
    if (reader.Failed()) {
        destroy(block, allocator);
        return nullptr;
    }
    return block;
}

} // namespace

Skeleton* ReadSkeleton(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<Skeleton>(transfer, allocator, "Skeleton", 8, DestroySkeleton, [](BlockReader& reader, Skeleton& skeleton) {
        uint32_t idCount = 0;
        reader.ReadArray(skeleton.m_Count, skeleton.m_Node, kNodeBytes, 4, "m_Node");
        reader.ReadArray(idCount, skeleton.m_ID, kIdBytes, 4, "m_ID");
        if (!reader.Failed() && idCount != skeleton.m_Count)
            reader.Refuse("m_ID", "does not have one id per node");
        reader.ReadArray(skeleton.m_AxesCount, skeleton.m_AxesArray, kAxesBytes, 16, "m_AxesArray");
        if (reader.Failed())
            return;
        if (const char* field = FindSkeletonFault(skeleton))
            reader.Refuse(field, std::strcmp(field, "m_ParentId") == 0 ? "names a parent that is not below its node"
                                                                       : "names axes outside m_AxesArray");
    });
}

SkeletonPose* ReadSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<SkeletonPose>(transfer, allocator, "SkeletonPose", 16, DestroySkeletonPose,
                                   [](BlockReader& reader, SkeletonPose& pose) {
                                       reader.ReadArray(pose.m_Count, pose.m_X, kXformBytes, 16, "m_X");
                                   });
}

ValueArrayConstant* ReadValueArrayConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<ValueArrayConstant>(
        transfer, allocator, "ValueArrayConstant", 8, DestroyValueArrayConstant,
        [](BlockReader& reader, ValueArrayConstant& constant) {
            reader.ReadArray(constant.m_Count, constant.m_ValueArray, kValueConstantBytes, 4, "m_ValueArray");
            if (!reader.Failed() && ValueConstantFault(constant) != nullptr)
                reader.Refuse("m_Index", "is not below the count of its type");
        });
}

} // namespace gaitwork
