#pragma once

#include <vector>

#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"

// The serialized form of a blend tree through the write and type tree
// visitors: "m_NodeArray" is a vector of the nodes themselves, and a node's
// "m_Blend1dData" and "m_Blend2dData" are written as their blocks (an empty
// block when the node has none). The views hold pointers so that the type
// tree visitor can make a default element; a null one stands for an empty block.
namespace gaitwork {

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

struct Blend1dDataConstantTransfer {
    Blend1dDataConstant* data = nullptr;
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        Blend1dDataConstant empty{};
        Blend1dDataConstant& target = data != nullptr ? *data : empty;
        RelativeArrayView<float> thresholds(target.m_ChildThresholdCount, target.m_ChildThresholdArray);
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

// The five arrays share m_ChildCount (n), the two pair arrays hold n × n.
struct Blend2dDataConstantTransfer {
    Blend2dDataConstant* data = nullptr;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        Blend2dDataConstant empty{};
        Blend2dDataConstant& target = data != nullptr ? *data : empty;
        const uint32_t n = target.m_ChildCount;
        RelativeArrayView<Vector2f> positions(n, target.m_ChildPositionArray);
        RelativeArrayView<float> magnitudes(n, target.m_ChildMagnitudeArray);
        RelativeArrayView<Vector2f> pairVectors(n * n, target.m_ChildPairVectorArray);
        RelativeArrayView<float> pairAvgMagInv(n * n, target.m_ChildPairAvgMagInvArray);
        std::vector<MotionNeighborListTransfer> neighbours(n);
        for (uint32_t i = 0; i < n; ++i)
            neighbours[i].list = &target.m_ChildNeighborListArray[i];
        transfer.Transfer(positions, "m_ChildPositionArray");
        transfer.Transfer(magnitudes, "m_ChildMagnitudeArray");
        transfer.Transfer(pairVectors, "m_ChildPairVectorArray");
        transfer.Transfer(pairAvgMagInv, "m_ChildPairAvgMagInvArray");
        transfer.Transfer(neighbours, "m_ChildNeighborListArray");
    }
};

// A node's fields in order; m_ChildCount is the length of "m_ChildIndices",
// the flag is padded to four bytes.
struct BlendTreeNodeConstantTransfer {
    BlendTreeNodeConstant* node = nullptr;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        BlendTreeNodeConstant empty{};
        BlendTreeNodeConstant& target = node != nullptr ? *node : empty;
        RelativeArrayView<uint32_t> children(target.m_ChildCount, target.m_ChildIndices);
        Blend1dDataConstantTransfer blend1d{target.m_Blend1dData.Get()};
        Blend2dDataConstantTransfer blend2d{target.m_Blend2dData.Get()};
        transfer.Transfer(target.m_BlendType, "m_BlendType");
        transfer.Transfer(target.m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(target.m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(children, "m_ChildIndices");
        transfer.Transfer(blend1d, "m_Blend1dData");
        transfer.Transfer(blend2d, "m_Blend2dData");
        transfer.Transfer(target.m_ClipID, "m_ClipID");
        transfer.Transfer(target.m_ClipIndex, "m_ClipIndex");
        transfer.Transfer(target.m_Duration, "m_Duration");
        transfer.Transfer(target.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(target.m_Mirror, "m_Mirror");
        transfer.AlignTo4();
    }
};

struct BlendTreeConstantTransfer {
    BlendTreeConstant& tree;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        std::vector<BlendTreeNodeConstantTransfer> nodes(tree.m_NodeCount);
        for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
            nodes[i].node = tree.m_NodeArray[i].Get();
        transfer.Transfer(nodes, "m_NodeArray");
    }
};

// Builds a tree written through the view in the caller's allocator. Refused
// (null, after one error naming the block and the field) when the data is
// truncated, a count runs past the bytes left, a child index is out of range,
// not after its parent or given a second parent, a node's blend data does not
// fit its children, or an allocation fails; nothing half-built is kept.
BlendTreeConstant* ReadBlendTreeConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// Releases a tree ReadBlendTreeConstant built, its nodes and their blend
// data; null is accepted.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);

} // namespace gaitwork
