/*
 * Creates, checks, copies and remaps skeletons and their poses, and converts poses between local
 * and global space. The conversions lean on the parents-first order that FindSkeletonFault tests:
 * a parent's global transform is finished before its children read it. The chain versions handle
 * just the path between a node and a stop ancestor, both included, and take the other global
 * transforms they read as already valid.
 */
#include "Runtime/animation/evaluation/Skeleton.h"

#include "Runtime/animation/evaluation/BlockAllocation.h"


namespace gaitwork {

using memory::AllocateArray;
using memory::AllocateZeroedRecord;
using memory::DeallocateArray;

Skeleton* CreateSkeleton(uint32_t count, uint32_t axesCount, memory::Allocator& allocator)
{
    // The zeroed record starts with null arrays, so DestroySkeleton can release a skeleton whose
    // allocations stopped part way.
    auto* skeleton = AllocateZeroedRecord<Skeleton>(allocator, 8);
    if (skeleton == nullptr)
        return nullptr;
    skeleton->m_Count = count;
    skeleton->m_AxesCount = axesCount;
    if (!AllocateArray(skeleton->m_Node, count, Node{-1, -1}, 4, allocator) ||
        !AllocateArray(skeleton->m_ID, count, uint32_t(0), 4, allocator) ||
        !AllocateArray(skeleton->m_AxesArray, axesCount, Axes{}, 16, allocator)) {
        DestroySkeleton(skeleton, allocator);
        return nullptr;
    }
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The array pointers are offsets stored inside the record, so the record has to be released
    // last.
    DeallocateArray(skeleton->m_AxesArray, allocator);
    DeallocateArray(skeleton->m_ID, allocator);
    DeallocateArray(skeleton->m_Node, allocator);
    allocator.Deallocate(skeleton);
}

const char* FindSkeletonFault(const Skeleton& skeleton)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i) {
        const Node& node = skeleton.m_Node[i];
        // Node 0 passes with parent −1 alone, and −1 on a later node is a fault. A new skeleton of
        // two nodes therefore fails this check until node 1 is given its parent.
        const bool rootOfAll = i == 0 && node.m_ParentId == -1;
        if (!rootOfAll && (node.m_ParentId < 0 || static_cast<uint32_t>(node.m_ParentId) >= i))
            return "m_ParentId";
        if (node.m_AxesId < -1 || (node.m_AxesId >= 0 && static_cast<uint32_t>(node.m_AxesId) >= skeleton.m_AxesCount))
            return "m_AxesId";
    }
    return nullptr;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    auto* pose = AllocateZeroedRecord<SkeletonPose>(allocator, 16);
    if (pose == nullptr)
        return nullptr;
    pose->m_Count = skeleton.m_Count;
    if (!AllocateArray(pose->m_X, skeleton.m_Count, xform{}, 16, allocator)) {
        DestroySkeletonPose(pose, allocator);
        return nullptr;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    DeallocateArray(pose->m_X, allocator);
    allocator.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // When the counts differ, destination nodes past the smaller count keep what they held.
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    for (uint32_t i = 0; i < count && i < source.m_Count; ++i) {
        // A target of −1 is skipped, so a map from BuildSkeletonIndexMap can be used directly.
        // When two sources share a target, the later one wins.
        const int32_t target = indices[i];
        if (target >= 0 && static_cast<uint32_t>(target) < destination.m_Count)
            destination.m_X[target] = source.m_X[i];
    }
}

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    // A linear search in which a repeated id resolves to its lowest index.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i) {
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void BuildSkeletonIndexMap(int32_t* map, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < from.m_Count; ++i)
        map[i] = FindSkeletonNodeIndex(to, from.m_ID[i]);
}

void InvertSkeletonIndexMap(int32_t* reverse, const int32_t* map, const Skeleton& from, const Skeleton& to)
{
    // reverse needs to.m_Count entries, and each is preset because some nodes may have no source.
    // The map {0, 2, 2} onto 4 nodes gives {0, −1, 2, −1}.
    for (uint32_t j = 0; j < to.m_Count; ++j)
        reverse[j] = -1;
    for (uint32_t i = 0; i < from.m_Count; ++i) {
        if (map[i] >= 0 && static_cast<uint32_t>(map[i]) < to.m_Count)
            reverse[map[i]] = static_cast<int32_t>(i);
    }
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = skeleton.m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i) {
        const int32_t parent = nodes[i].m_ParentId;
        // Ascending order has g[parent] ready here; a parent index that is not below i makes the
        // node count as a root.
        g[i] = parent >= 0 && static_cast<uint32_t>(parent) < i ? xformCompose(g[parent], l[i]) : l[i];
    }
}

void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop)
{
    const int32_t parent = SkeletonParent(skeleton, node);
    if (parent < 0) {
        global.m_X[node] = local.m_X[node];
        return;
    }
    // Climbs first and writes on the way back, so parents are done before children. On the path 0,
    // 1, 3, 5 with node 5 and stop 3, it writes 3 and then 5, reading global 1 as it stands.
    if (node != stop)
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, parent, stop);
    global.m_X[node] = xformCompose(global.m_X[parent], local.m_X[node]);
}

void SkeletonPoseLocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                            int32_t node, int32_t stop)
{
    const int32_t parent = SkeletonParent(skeleton, node);
    if (parent < 0) {
        global.m_X[node].q = local.m_X[node].q;
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalRotationChain(skeleton, local, global, parent, stop);
    // Translation and scale of the global pose stay as they were. Normalizing at each link keeps
    // rounding errors from growing down the chain.
    global.m_X[node].q = normalize(quatMul(global.m_X[parent].q, local.m_X[node].q));
}

void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stop)
{
    for (;;) {
        const int32_t parent = SkeletonParent(skeleton, node);
        if (parent < 0) {
            local.m_X[node] = global.m_X[node];
            return;
        }
        // Reads global transforms and writes local ones, so climbing from child to parent spoils
        // nothing still to be read. The globals on the path, and that of stop's parent, must be up
        // to date beforehand.
        local.m_X[node] = xformDecompose(global.m_X[parent], global.m_X[node]);
        // Tested after the write, so stop is converted too; a stop that is not on the path lets
        // the climb end at the root.
        if (node == stop)
            return;
        node = parent;
    }
}

void SkeletonPoseGlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                            int32_t node, int32_t stop)
{
    for (;;) {
        const int32_t parent = SkeletonParent(skeleton, node);
        if (parent < 0) {
            local.m_X[node].q = global.m_X[node].q;
            return;
        }
        // The conjugate stands in for the inverse, which needs a unit parent rotation.
        local.m_X[node].q = normalize(quatMul(quatConj(global.m_X[parent].q), global.m_X[node].q));
        if (node == stop)
            return;
        node = parent;
    }
}

} // namespace gaitwork
