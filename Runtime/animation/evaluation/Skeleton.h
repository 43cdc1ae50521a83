#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/Axes.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

// One node of a skeleton: its parent's index (-1 for the root) and its index
// into the skeleton's axes (-1 for none).
struct Node {
    int32_t m_ParentId;
    int32_t m_AxesId;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// A bone hierarchy stored parents first: node 0 is the root and every other
// node's parent has a smaller index. The node count is shared by m_Node and m_ID.
struct Skeleton {
    uint32_t m_Count;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount;
    OffsetPtr<Axes> m_AxesArray;
};

// One transform per node of a skeleton, local or global by the caller's convention.
struct SkeletonPose {
    uint32_t m_Count;
    OffsetPtr<xform> m_X;
};

// A skeleton of count nodes (every node a root without axes, id 0) and
// axesCount default axes; null when an allocation fails.
Skeleton* CreateSkeleton(uint32_t count, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Null when every parent lies below its node's index (node 0 may be a root
// only) and every axes index is -1 or inside the axes array; otherwise the
// name of the first field that is not.
const char* FindSkeletonFault(const Skeleton& skeleton);

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[indices[i]] = source[i] for i below count.
void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices);

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id);
// map[i]: the node of to with from's id i, or -1.
void BuildSkeletonIndexMap(int32_t* map, const Skeleton& from, const Skeleton& to);
// reverse[j]: the last node i of from that maps to node j of to, or -1.
void InvertSkeletonIndexMap(int32_t* reverse, const int32_t* map, const Skeleton& from, const Skeleton& to);

// The parent of a node, or -1 for a root (and for any index that does not
// lie below the node's own, which only a skeleton refused by FindSkeletonFault holds).
inline int32_t SkeletonParent(const Skeleton& skeleton, int32_t node)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    return parent >= 0 && parent < node ? parent : -1;
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// The global transforms from stop down to node (up to the root when stop is
// not on node's path), using the existing global transform above them.
void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop);
void SkeletonPoseLocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                            int32_t node, int32_t stop);
// The local transforms from node up to stop.
void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stop);
void SkeletonPoseGlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                            int32_t node, int32_t stop);

} // namespace gaitwork
