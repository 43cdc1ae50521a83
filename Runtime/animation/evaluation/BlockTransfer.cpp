/*
 * Builds skeletons, poses, value constants and value arrays from a binary stream, in memory taken
 * from the caller's allocator. The shorter entry points forward to a variant that takes a block or
 * owner name for the error text, and that variant hands ReadBlock a destroy function and a lambda
 * that fills the zeroed record. The lambda must read fields in the order they were written, since
 * the stream is consumed sequentially. After the first refusal later reads consume nothing, and
 * ReadBlock destroys the record and returns null.
 */
#include "Runtime/animation/evaluation/BlockTransfer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/animation/evaluation/BlockReader.h"

namespace gaitwork {

namespace {

// Serialized sizes of the array elements: what a count must leave room for.
constexpr std::size_t kNodeBytes = 8;
constexpr std::size_t kIdBytes = 4;
// Comes to 88 bytes, so with 100 bytes left a count of 1 passes and a count of 2 is refused before
// anything is allocated.
constexpr std::size_t kAxesBytes = 3 * 16 + 2 * 16 + 4 + 4;
constexpr std::size_t kXformBytes = 48;
constexpr std::size_t kValueConstantBytes = 16;
constexpr std::size_t kFloat4Bytes = 16;

// Names the faulty field, or returns null when each entry of a type below kLastType has an index
// below the number of entries of that type. With two bools and one float, a float index of 1 is a
// fault. Repeated indices are not detected.
const char* ValueConstantFault(const ValueArrayConstant& constant)
{
    uint32_t counts[kLastType] = {};
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i) {
        // Triggers count as bools, so one bool and one trigger together allow indices 0 and 1.
        const uint32_t type = entries[i].m_Type == kTriggerType ? kBoolType : entries[i].m_Type;
        // The type comes from the stream; this bound keeps it from writing outside counts.
        if (type < kLastType)
            ++counts[type];
    }
    // Needs a second pass because an entry may precede others of its type, so the totals must be
    // complete first.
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
    return ReadNamedSkeleton(transfer, allocator, "Skeleton");
}

Skeleton* ReadNamedSkeleton(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block)
{
    return ReadBlock<Skeleton>(transfer, allocator, block, 8, DestroySkeleton, [](BlockReader& reader, Skeleton& skeleton) {
        uint32_t idCount = 0;
        reader.ReadArray(skeleton.m_Count, skeleton.m_Node, kNodeBytes, 4, "m_Node");
        reader.ReadArray(idCount, skeleton.m_ID, kIdBytes, 4, "m_ID");
        // The record keeps a single count for both arrays, so a differing id count would let later
        // users of m_Count run past m_ID.
        if (!reader.Failed() && idCount != skeleton.m_Count)
            reader.Refuse("m_ID", "does not have one id per node");
        reader.ReadArray(skeleton.m_AxesCount, skeleton.m_AxesArray, kAxesBytes, 16, "m_AxesArray");
        // The fault search below needs all three arrays, so it runs only when they were read
        // whole.
        if (reader.Failed())
            return;
        if (const char* field = FindSkeletonFault(skeleton))
            reader.Refuse(field, std::strcmp(field, "m_ParentId") == 0 ? "names a parent that is not below its node"
                                                                       : "names axes outside m_AxesArray");
    });
}

SkeletonPose* ReadSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadNamedSkeletonPose(transfer, allocator, "SkeletonPose");
}

SkeletonPose* ReadNamedSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block)
{
    return ReadBlock<SkeletonPose>(transfer, allocator, block, 16, DestroySkeletonPose,
                                   [](BlockReader& reader, SkeletonPose& pose) {
                                       reader.ReadArray(pose.m_Count, pose.m_X, kXformBytes, 16, "m_X");
                                   });
}

ValueArrayConstant* ReadValueArrayConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadValueArrayConstantFor(transfer, allocator, nullptr);
}

ValueArrayConstant* ReadValueArrayConstantFor(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                              const char* owner)
{
    return ReadBlock<ValueArrayConstant>(
        transfer, allocator, "ValueArrayConstant", 8, DestroyValueArrayConstant,
        [](BlockReader& reader, ValueArrayConstant& constant) {
            reader.ReadArray(constant.m_Count, constant.m_ValueArray, kValueConstantBytes, 4, "m_ValueArray");
            if (!reader.Failed() && ValueConstantFault(constant) != nullptr)
                reader.Refuse("m_Index", "is not below the count of its type");
        },
        owner);
}

ValueArray* ReadValueArray(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadValueArrayFor(transfer, allocator, nullptr);
}

ValueArray* ReadValueArrayFor(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* owner)
{
    return ReadBlock<ValueArray>(transfer, allocator, "ValueArray", 8, DestroyValueArray, [](BlockReader& reader, ValueArray& values) {
        reader.ReadArray(values.m_BoolCount, values.m_BoolValues, 1, 1, "m_BoolValues");
        // Five bools after a four-byte count end 9 bytes past an aligned start, so 3 padding bytes
        // are skipped; otherwise the next count would be read from the padding.
        reader.AlignTo4("m_BoolValues");
        reader.ReadArray(values.m_IntCount, values.m_IntValues, 4, 4, "m_IntValues");
        reader.ReadArray(values.m_FloatCount, values.m_FloatValues, 4, 4, "m_FloatValues");
        reader.ReadArray(values.m_PositionCount, values.m_PositionValues, kFloat4Bytes, 16, "m_PositionValues");
        reader.ReadArray(values.m_QuaternionCount, values.m_QuaternionValues, kFloat4Bytes, 16, "m_QuaternionValues");
        reader.ReadArray(values.m_ScaleCount, values.m_ScaleValues, kFloat4Bytes, 16, "m_ScaleValues");
    }, owner);
}

} // namespace gaitwork
