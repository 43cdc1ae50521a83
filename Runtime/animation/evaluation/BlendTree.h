#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/core/math/Vector2f.h"

namespace gaitwork {

struct ClipMuscleConstant;

// How a blend node shares its weight among its children.
enum BlendTreeType : uint32_t {
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
};

constexpr uint32_t kBlendTreeNoId = 0xFFFFFFFFu;

// One ascending threshold per child of a 1D node.
struct Blend1dDataConstant {
    uint32_t m_ChildThresholdCount;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList {
    uint32_t m_NeighborCount;
    OffsetPtr<uint32_t> m_NeighborArray;
};

// The child positions of a 2D node; pair arrays are indexed i + j * n for
// children i and j of the n children.
struct Blend2dDataConstant {
    uint32_t m_ChildCount;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    OffsetPtr<float> m_ChildMagnitudeArray;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

// A leaf (m_ClipID set) plays one clip; a blend node weights its children.
struct BlendTreeNodeConstant {
    uint32_t m_BlendType;
    uint32_t m_BlendEventID;
    uint32_t m_BlendEventYID;
    uint32_t m_ChildCount;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID;
    uint32_t m_ClipIndex;
    float m_Duration;  // the leaf's time scale
    float m_CycleOffset;
    bool m_Mirror;
};

// Node 0 is the root; every node comes after its parent.
struct BlendTreeConstant {
    uint32_t m_NodeCount;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

struct BlendTreeInput {
    const ValueArrayConstant* m_ParameterConstant;
    const ValueArray* m_Parameters;
};

// A weighted clip; a clip id of -1 ends the list.
struct BlendTreeLeaf {
    float m_Weight;
    int32_t m_ClipID;
    uint8_t m_Reverse;
    uint8_t m_Mirror;
    float m_CycleOffset;
};

struct BlendTreeOutput {
    uint32_t m_Capacity;
    OffsetPtr<BlendTreeLeaf> m_Leaves;
    float m_Duration;
};

// Scratch of one evaluation, sized by the node count of the largest tree.
struct BlendTreeWorkspace {
    uint32_t m_NodeCount;
    OffsetPtr<float> m_NodeWeights;
    OffsetPtr<float> m_ChildWeights;
    OffsetPtr<Vector2f> m_ChildPolar;  // angle and radius offset per child
};

// Every creation function answers null when an allocation fails, after
// releasing what it had made.
BlendTreeNodeConstant* InitBlendTreeNodeConstant(memory::Allocator& allocator, std::size_t alignment);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Fills the output with the leaves of non-zero weight and the tree's
// duration; answers the number of leaves. Leaf j of the tree plays clip
// clipIndexOffset + j of clips (length 0 when missing). Without a weighted
// leaf the duration is 1. A parameter the input lacks reads as 0. The
// workspace must hold the tree's nodes; nothing is allocated.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                           BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips,
                           uint32_t clipCount, uint32_t clipIndexOffset);

// The weights of the node's children for the input (x, y), one per child
// into childWeights; they are finite and sum to 1 for any node with children.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                              float x, float y);

// The largest number of leaves that can carry weight at once.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree);

} // namespace gaitwork
