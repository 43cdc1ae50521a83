#pragma once

#include <cstddef>
#include <cstdint>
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

// Each count is stored before its values; the bools are padded to four bytes.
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
        transfer.Transfer(values.m_BoolCount, "m_BoolCount");
        transfer.Transfer(bools, "m_BoolValues");
        transfer.AlignTo4();
        transfer.Transfer(values.m_IntCount, "m_IntCount");
        transfer.Transfer(ints, "m_IntValues");
        transfer.Transfer(values.m_FloatCount, "m_FloatCount");
        transfer.Transfer(floats, "m_FloatValues");
        transfer.Transfer(values.m_PositionCount, "m_PositionCount");
        transfer.Transfer(positions, "m_PositionValues");
        transfer.Transfer(values.m_QuaternionCount, "m_QuaternionCount");
        transfer.Transfer(quaternions, "m_QuaternionValues");
        transfer.Transfer(values.m_ScaleCount, "m_ScaleCount");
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
// Refused as well when a stored count differs from the length of its values.
ValueArray* ReadValueArray(BinaryReadTransfer& transfer, memory::Allocator& allocator);

} // namespace gaitwork
