#pragma once

#include <vector>

#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"

// The serialized form of a blend tree through the write and type tree
// visitors: "m_NodeArray" is a vector of "OffsetPtr" nodes holding the nodes,
// and a node's "m_Blend1dData" and "m_Blend2dData" are "OffsetPtr" nodes
// holding their blocks. A null node or blend data is written as a default
// record (made in the transfer's arena and kept when it carries one). The
// views hold pointers so that the type tree visitor can make a default
// element; a null one stands for a default record.
namespace gaitwork {

// A node's ids 0xFFFFFFFF (kBlendTreeNoId), everything else zero.
void SetDefaultRecord(BlendTreeNodeConstant& node);

// A relative array of Vector2f as a "vector" whose element nodes carry
// kMetaVectorValue.
void TransferVector2Array(BinaryWriteTransfer& transfer, RelativeArrayView<Vector2f>& elements, const char* name);
void TransferVector2Array(TypeTreeTransfer& transfer, RelativeArrayView<Vector2f>& elements, const char* name);

struct MotionNeighborListTransfer {
    MotionNeighborList* list = nullptr;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        MotionNeighborList empty{};
        MotionNeighborList& target = list != nullptr ? *list : empty;
        RelativeArrayView<uint32_t> neighbours(target.m_NeighborCount, target.m_NeighborArray);
        transfer.Transfer(neighbours, "m_NeighborArray");
    }
};

// The stored type name of the 1D data is that of the 2D data, though it
// holds the thresholds alone.
struct Blend1dDataConstantTransfer {
    OffsetPtr<Blend1dDataConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        Blend1dDataConstant fallback{};
        Blend1dDataConstant& target = RecordOrDefault(pointer, transfer, fallback);
        RelativeArrayView<float> thresholds(target.m_ChildThresholdCount, target.m_ChildThresholdArray);
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

// The five arrays share m_ChildCount (n), the two pair arrays hold n × n.
struct Blend2dDataConstantTransfer {
    OffsetPtr<Blend2dDataConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        Blend2dDataConstant fallback{};
        Blend2dDataConstant& target = RecordOrDefault(pointer, transfer, fallback);
        const uint32_t n = target.m_ChildCount;
        RelativeArrayView<Vector2f> positions(n, target.m_ChildPositionArray);
        RelativeArrayView<float> magnitudes(n, target.m_ChildMagnitudeArray);
        RelativeArrayView<Vector2f> pairVectors(n * n, target.m_ChildPairVectorArray);
        RelativeArrayView<float> pairAvgMagInv(n * n, target.m_ChildPairAvgMagInvArray);
        std::vector<MotionNeighborListTransfer> neighbours(n);
        for (uint32_t i = 0; i < n; ++i)
            neighbours[i].list = &target.m_ChildNeighborListArray[i];
        TransferVector2Array(transfer, positions, "m_ChildPositionArray");
        transfer.Transfer(magnitudes, "m_ChildMagnitudeArray");
        TransferVector2Array(transfer, pairVectors, "m_ChildPairVectorArray");
        transfer.Transfer(pairAvgMagInv, "m_ChildPairAvgMagInvArray");
        transfer.Transfer(neighbours, "m_ChildNeighborListArray");
    }
};

// A node's fields in order; m_ChildCount is the length of "m_ChildIndices",
// the flag is padded to four bytes.
struct BlendTreeNodeConstantTransfer {
    OffsetPtr<BlendTreeNodeConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static constexpr int32_t kVersion = 2;
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(kVersion); })
            transfer.SetNodeVersion(kVersion);
        BlendTreeNodeConstant fallback{};
        BlendTreeNodeConstant& target = RecordOrDefault(pointer, transfer, fallback);
        RelativeArrayView<uint32_t> children(target.m_ChildCount, target.m_ChildIndices);
        Blend1dDataConstantTransfer blend1d{&target.m_Blend1dData};
        Blend2dDataConstantTransfer blend2d{&target.m_Blend2dData};
        OffsetPtrView<Blend1dDataConstantTransfer> blend1dPointer{blend1d};
        OffsetPtrView<Blend2dDataConstantTransfer> blend2dPointer{blend2d};
        transfer.Transfer(target.m_BlendType, "m_BlendType");
        transfer.Transfer(target.m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(target.m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(children, "m_ChildIndices");
        transfer.Transfer(blend1dPointer, "m_Blend1dData");
        transfer.Transfer(blend2dPointer, "m_Blend2dData");
        transfer.Transfer(target.m_ClipID, "m_ClipID");
        transfer.Transfer(target.m_ClipIndex, "m_ClipIndex");
        transfer.Transfer(target.m_Duration, "m_Duration");
        transfer.Transfer(target.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(target.m_Mirror, "m_Mirror");
        transfer.AlignTo4();
    }
};

// An element of an array of references: an "OffsetPtr" node whose one child
// "data" is the record seen through its view.
template <class View>
struct OffsetPtrElement {
    View view;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(view, "data");
    }
};

// One element per record of an array of references.
template <class View, class Block>
std::vector<OffsetPtrElement<View>> BlockViews(uint32_t count, const OffsetPtr<OffsetPtr<Block>>& blocks)
{
    std::vector<OffsetPtrElement<View>> views(count);
    for (uint32_t i = 0; i < count; ++i)
        views[i].view.pointer = &blocks[i];
    return views;
}

struct BlendTreeConstantTransfer {
    BlendTreeConstant& tree;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        auto nodes = BlockViews<BlendTreeNodeConstantTransfer>(tree.m_NodeCount, tree.m_NodeArray);
        transfer.Transfer(nodes, "m_NodeArray");
    }
};

// Builds a tree written through the view in the caller's allocator. Refused
// (null, after one error naming the owner when one is given, the block and
// the field) when the data is truncated, a count runs past the bytes left, a
// child index is out of range, not after its parent or given a second
// parent, a node's non-empty blend data does not fit its children, or an
// allocation fails; nothing half-built is kept. Every node keeps both its
// blend data records, empty or not.
BlendTreeConstant* ReadBlendTreeConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
BlendTreeConstant* ReadBlendTreeConstantFor(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                            const char* owner);
// Releases a tree ReadBlendTreeConstant built, its nodes and their blend
// data; null is accepted.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);

} // namespace gaitwork
