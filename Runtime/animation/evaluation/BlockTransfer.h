#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/Hand.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// The serialized forms of the runtime's blocks, through the engine's transfer
// visitors. A relative array is written as a "vector" of its elements and a
// fixed array as a "staticvector"; offsets are never stored. Writing and the
// type tree go through the views below (transfer.Transfer(view, name)).
// Reading builds a block in the caller's allocator with every offset set
// anew: damaged data is refused with one error naming the block and the
// field, and nothing half-built is returned.
namespace gaitwork {

// The arena a constant's owner places in the transfer's user-data slot before
// transferring the constant; null when none was placed.
template <class TransferT>
void SetTransferArena(TransferT& transfer, memory::Allocator* arena)
{
    transfer.SetUserData(arena);
}
template <class TransferT>
memory::Allocator* GetTransferArena(const TransferT& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

// The target of a pointer to one record. Writing first gives a null pointer a
// zeroed record from the transfer's arena, so the written constant holds what
// it wrote; otherwise (no arena, or another visitor) null stays null and the
// caller transfers an empty record in its place.
template <class T, class TransferT>
T* RecordToTransfer(OffsetPtr<T>& pointer, TransferT& transfer, std::size_t align)
{
    if constexpr (std::is_same_v<TransferT, BinaryWriteTransfer>) {
        memory::Allocator* arena = GetTransferArena(transfer);
        if (pointer.IsNull() && arena != nullptr)
            pointer.Set(memory::AllocateZeroedRecord<T>(*arena, align));
    }
    return pointer.Get();
}

// The record a pointer to one record stands for, for the views of a
// compiled constant: its target; for a null pointer written with an arena
// in the transfer's user-data slot a default record made there (kept, so
// the written constant holds what it wrote); otherwise the caller's
// fallback, made a default record. A default record is zero but for what
// SetDefaultRecord(Block&) sets, where such an overload exists. A null
// pointer (the type tree's element of an array) stands for a null target.
template <class Block, class TransferT>
Block& RecordOrDefault(OffsetPtr<Block>* pointer, TransferT& transfer, Block& fallback)
{
    if constexpr (std::is_same_v<TransferT, BinaryWriteTransfer>) {
        memory::Allocator* arena = GetTransferArena(transfer);
        if (pointer != nullptr && pointer->IsNull() && arena != nullptr) {
            if (Block* made = memory::AllocateZeroedRecord<Block>(*arena, alignof(Block))) {
                if constexpr (requires { SetDefaultRecord(*made); })
                    SetDefaultRecord(*made);
                pointer->Set(made);
            }
        }
    }
    if (pointer != nullptr && !pointer->IsNull())
        return **pointer;
    // Zero whatever member defaults the record's fields carry.
    std::memset(static_cast<void*>(&fallback), 0, sizeof fallback);
    if constexpr (requires { SetDefaultRecord(fallback); })
        SetDefaultRecord(fallback);
    return fallback;
}

// A pointer to one record, seen through the record's view: an "OffsetPtr"
// node whose one child "data" is the record. Nothing of the pointer itself is
// stored, so the binary form is the record's.
template <class View>
struct OffsetPtrView {
    View& target;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(target, "data");
    }
};

// A relative array seen as a vector by the write and type tree visitors.
template <class T>
class RelativeArrayView {
public:
    static constexpr bool kTransfersAsVector = true;
    using value_type = T;

    RelativeArrayView(uint32_t count, const OffsetPtr<T>& array) : m_Count(count), m_Elements(array.Get()) {}
    std::size_t size() const { return m_Count; }
    T* data() const { return m_Elements; }
    T* begin() const { return m_Elements; }
    T* end() const { return m_Elements + m_Count; }
    void clear() {}
    void resize(std::size_t) {}

private:
    uint32_t m_Count;
    T* m_Elements;
};

// A fixed array of N elements as a "staticvector": its count is N when written;
// reading stores at most N elements and skips the surplus a stream holds.
template <class T, std::size_t N>
void TransferStaticVector(BinaryWriteTransfer& transfer, T (&elements)[N], const char*)
{
    uint32_t count = N;
    transfer.Transfer(count, "size");
    for (T& element : elements)
        transfer.Transfer(element, "data");
}
template <class T, std::size_t N>
void TransferStaticVector(TypeTreeTransfer& transfer, T (&elements)[N], const char* name)
{
    transfer.OpenNode(name, "staticvector", elements, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    T element{};
    transfer.Transfer(element, "data");
    transfer.CloseArrayNode();
    transfer.CloseNode();
}
template <class T, std::size_t N>
void TransferStaticVector(BinaryReadTransfer& transfer, T (&elements)[N], const char*)
{
    static_assert(std::is_arithmetic_v<T>);
    const uint32_t count = transfer.ReadElementCount(sizeof(T));
    for (uint32_t i = 0; i < count; ++i) {
        T element{};
        transfer.Transfer(element, "data");
        if (i < N)
            elements[i] = element;
    }
}

// A relative array as a "vector" followed by padding to four bytes, for
// arrays of one-byte elements: the type tree marks both its "Array" node and
// the vector itself as aligned after.
template <class T>
void TransferAlignedVector(BinaryWriteTransfer& transfer, RelativeArrayView<T>& elements, const char* name)
{
    transfer.Transfer(elements, name);
    transfer.AlignTo4();
}
template <class T>
void TransferAlignedVector(TypeTreeTransfer& transfer, RelativeArrayView<T>&, const char* name)
{
    static_assert(transfer_traits::kIsPrimitive<T> && sizeof(T) == 1);
    transfer.OpenNode(name, "vector", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.DeclareLeaf("data", transfer_traits::PrimitiveTypeName<T>(), nullptr, 0, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();
    transfer.AlignTo4();
}

// Views of the blocks for the write and type tree visitors (and, for the two
// fixed-size hand records, the read visitor).
struct SkeletonTransfer {
    Skeleton& skeleton;
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<Node> nodes(skeleton.m_Count, skeleton.m_Node);
        RelativeArrayView<uint32_t> ids(skeleton.m_Count, skeleton.m_ID);
        RelativeArrayView<Axes> axes(skeleton.m_AxesCount, skeleton.m_AxesArray);
        transfer.Transfer(nodes, "m_Node");
        transfer.Transfer(ids, "m_ID");
        transfer.Transfer(axes, "m_AxesArray");
    }
};

struct SkeletonPoseTransfer {
    SkeletonPose& pose;
    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<xform> transforms(pose.m_Count, pose.m_X);
        transfer.Transfer(transforms, "m_X");
    }
};

struct ValueArrayConstantTransfer {
    ValueArrayConstant& constant;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<ValueConstant> entries(constant.m_Count, constant.m_ValueArray);
        transfer.Transfer(entries, "m_ValueArray");
    }
};

// Each array's count is its vector's; the bools are padded to four bytes.
struct ValueArrayTransfer {
    ValueArray& values;
    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<bool> bools(values.m_BoolCount, values.m_BoolValues);
        RelativeArrayView<int32_t> ints(values.m_IntCount, values.m_IntValues);
        RelativeArrayView<float> floats(values.m_FloatCount, values.m_FloatValues);
        RelativeArrayView<float4> positions(values.m_PositionCount, values.m_PositionValues);
        RelativeArrayView<float4> quaternions(values.m_QuaternionCount, values.m_QuaternionValues);
        RelativeArrayView<float4> scales(values.m_ScaleCount, values.m_ScaleValues);
        TransferAlignedVector(transfer, bools, "m_BoolValues");
        transfer.Transfer(ints, "m_IntValues");
        transfer.Transfer(floats, "m_FloatValues");
        transfer.Transfer(positions, "m_PositionValues");
        transfer.Transfer(quaternions, "m_QuaternionValues");
        transfer.Transfer(scales, "m_ScaleValues");
    }
};

struct HandTransfer {
    Hand& hand;
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferStaticVector(transfer, hand.m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct HandPoseTransfer {
    HandPose& pose;
    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(pose.m_GrabX, "m_GrabX");
        TransferStaticVector(transfer, pose.m_DoFArray, "m_DoFArray");
        transfer.Transfer(pose.m_Override, "m_Override");
        transfer.Transfer(pose.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(pose.m_InOut, "m_InOut");
        transfer.Transfer(pose.m_Grab, "m_Grab");
    }
};

// Readers of the blocks written through the views above; null (after one
// error) when the data is damaged or an allocation fails.
Skeleton* ReadSkeleton(BinaryReadTransfer& transfer, memory::Allocator& allocator);
SkeletonPose* ReadSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// The same, the error naming the block as given (an asset reading one names
// itself and its field).
Skeleton* ReadNamedSkeleton(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block);
SkeletonPose* ReadNamedSkeletonPose(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block);
ValueArrayConstant* ReadValueArrayConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
ValueArray* ReadValueArray(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// The same, naming the asset being read (owner) first in the error.
ValueArrayConstant* ReadValueArrayConstantFor(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                              const char* owner);
ValueArray* ReadValueArrayFor(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* owner);

} // namespace gaitwork
