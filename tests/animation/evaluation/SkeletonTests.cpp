/*
 * Checks skeletons and poses built from short parent lists: conversion between local and global
 * space, index maps, copying, fault detection and creation in fixed buffers. MakeSkeleton supplies
 * hierarchy and ids, SomeTransform fills local poses, and results are compared with a second way
 * of computing them or with values worked out by hand. Results expected to follow the same
 * arithmetic are compared bit for bit; round trips through global space get a tolerance. Many
 * checks rest on a fresh pose being identity, because a node that still holds identity shows that
 * a function left it alone.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;

namespace {

// A parent of -1 marks a root. Without ids, node i gets id 1000 + i, so node 2 becomes 1002; a
// given list needs an entry for each node. The created skeleton is used without a null check, so
// the allocator must have room for it.
Skeleton* MakeSkeleton(std::vector<int32_t> parents, memory::Allocator& allocator, std::vector<uint32_t> ids = {})
{
    Skeleton* skeleton = CreateSkeleton(static_cast<uint32_t>(parents.size()), 0, allocator);
    for (size_t i = 0; i < parents.size(); ++i) {
        skeleton->m_Node[i].m_ParentId = parents[i];
        skeleton->m_ID[i] = ids.empty() ? 1000 + static_cast<uint32_t>(i) : ids[i];
    }
    return skeleton;
}

// Gives each index its own transform, so mixed-up nodes show. For i = 2 the translation is (1,
// 0.5, 0.2) and the x scale 1.2. The quaternion is written with w = 1 and needs the normalize to
// be a rotation.
xform SomeTransform(int i)
{
    xform x;
    x.t = float4(0.5f * i, 1.0f - 0.25f * i, 0.1f * i, 0);
    x.q = normalize(float4(0.1f * i, -0.2f, 0.05f * i, 1.0f));
    x.s = float4(1.0f + 0.1f * i, 0.9f, 1.2f, 1);
    return x;
}

TEST(SkeletonTests, FreshPosesAreIdentityAndStayIdentityInGlobalSpace)
{
    CountingAllocator heap;
    Skeleton* skeleton = MakeSkeleton({-1, 0, 1, 1}, heap);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, heap);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(bitequal(global->m_X[i], xform{})) << i;
    // A skeleton without nodes still yields a pose record; only its transform array is null.
    Skeleton* empty = CreateSkeleton(0, 0, heap);
    SkeletonPose* none = CreateSkeletonPose(*empty, heap);
    EXPECT_EQ(none->m_Count, 0u);
    EXPECT_TRUE(none->m_X.IsNull());
    DestroySkeletonPose(none, heap);
    DestroySkeletonPose(nullptr, heap);
}

TEST(SkeletonTests, ChainRoundTripsFromALeafToTheRoot)
{
    CountingAllocator heap;
    // Nodes 3, 2, 1, 0 form the chain from leaf to root. Node 4 branches off node 1, outside the
    // chain, so the chain checks below leave it out.
    Skeleton* skeleton = MakeSkeleton({-1, 0, 1, 2, 1}, heap);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, heap);
    for (uint32_t i = 0; i < 5; ++i)
        local->m_X[i] = SomeTransform(static_cast<int>(i));
    SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
    SkeletonPoseLocalToGlobalChain(*skeleton, *local, *global, 3, 0);
    SkeletonPose* whole = CreateSkeletonPose(*skeleton, heap);
    SkeletonPoseLocalToGlobal(*skeleton, *local, *whole);
    for (uint32_t i : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(bitequal(global->m_X[i], whole->m_X[i])) << i;

    SkeletonPose* back = CreateSkeletonPose(*skeleton, heap);
    SkeletonPoseGlobalToLocalChain(*skeleton, *global, *back, 3, 0);
    for (uint32_t i : {0u, 1u, 2u, 3u}) {
        ExpectNear(back->m_X[i].t, local->m_X[i].t, 1e-5f);
        ExpectNear(back->m_X[i].q, local->m_X[i].q, 1e-6f);
        ExpectNear(back->m_X[i].s, local->m_X[i].s, 1e-6f);
    }
    SkeletonPose* rotations = CreateSkeletonPose(*skeleton, heap);
    // The chain now stops at node 1, so node 0 must keep the identity rotation it was created
    // with.
    SkeletonPoseGlobalToLocalRotationChain(*skeleton, *global, *rotations, 3, 1);
    ExpectNear(rotations->m_X[2].q, local->m_X[2].q, 1e-6f);
    ExpectEqual(rotations->m_X[0].q, quatIdentity());
    // Reuses the same pose: all four rotations are overwritten, while the translations must still
    // be the zeros from creation.
    SkeletonPoseLocalToGlobalRotationChain(*skeleton, *local, *rotations, 3, 0);
    for (uint32_t i : {0u, 1u, 2u, 3u}) {
        EXPECT_TRUE(bitequal(rotations->m_X[i].q, whole->m_X[i].q)) << i;
        ExpectEqual(rotations->m_X[i].t, float4(0, 0, 0, 0));
    }
}

TEST(SkeletonTests, ChainStoppingAtItsNodeRecomputesOnlyThatNode)
{
    CountingAllocator heap;
    Skeleton* skeleton = MakeSkeleton({-1, 0, 1}, heap);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, heap);
    for (uint32_t i = 0; i < 3; ++i)
        local->m_X[i] = SomeTransform(static_cast<int>(i) + 1);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
    // A marker no computation here would produce, to show that node 0 is neither rewritten nor
    // read.
    global->m_X[0].t = float4(9, 9, 9, 0);
    SkeletonPoseLocalToGlobalChain(*skeleton, *local, *global, 2, 2);
    ExpectEqual(global->m_X[0].t, float4(9, 9, 9, 0));
    EXPECT_TRUE(bitequal(global->m_X[1], xform{}));
    // Node 2 is composed with whatever global transform its parent already holds, here identity,
    // and not with a parent recomputed from the local pose.
    EXPECT_TRUE(bitequal(global->m_X[2], xformCompose(xform{}, local->m_X[2])));
}

TEST(SkeletonTests, IndexMapsAndTheirInverse)
{
    CountingAllocator heap;
    Skeleton* from = MakeSkeleton({-1, 0, 1, 1}, heap, {7, 8, 9, 8});
    Skeleton* to = MakeSkeleton({-1, 0, 0}, heap, {9, 8, 8});
    int32_t map[4];
    // map[i] is the index in `to` of the node with the id of node i, or -1. Id 7 is absent; id 8
    // occurs twice in `to` and resolves to the first, index 1.
    BuildSkeletonIndexMap(map, *from, *to);
    const int32_t expected[] = {-1, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map[i], expected[i]) << i;
    int32_t reverse[3];
    // The result has one entry per node of `to`. Nodes 1 and 3 both map to 1 and the later one
    // wins; node 2 of `to` is no one's target, so it gets -1 although its id matches.
    InvertSkeletonIndexMap(reverse, map, *from, *to);
    EXPECT_EQ(reverse[0], 2);
    EXPECT_EQ(reverse[1], 3);
    EXPECT_EQ(reverse[2], -1);
    EXPECT_EQ(FindSkeletonNodeIndex(*to, 8), 1);
    EXPECT_EQ(FindSkeletonNodeIndex(*to, 5), -1);
}

TEST(SkeletonTests, CopyAndScatter)
{
    CountingAllocator heap;
    Skeleton* ten = MakeSkeleton(std::vector<int32_t>(10, -1), heap);
    Skeleton* six = MakeSkeleton(std::vector<int32_t>(6, -1), heap);
    SkeletonPose* source = CreateSkeletonPose(*ten, heap);
    SkeletonPose* destination = CreateSkeletonPose(*six, heap);
    for (uint32_t i = 0; i < 10; ++i)
        source->m_X[i] = SomeTransform(static_cast<int>(i));
    CopySkeletonPose(*source, *destination);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(bitequal(destination->m_X[i], source->m_X[i])) << i;
    SkeletonPose* wide = CreateSkeletonPose(*ten, heap);
    // Only the six nodes both poses have are copied; node 6 keeps its identity.
    CopySkeletonPose(*destination, *wide);
    EXPECT_TRUE(bitequal(wide->m_X[6], xform{}));

    // Entry i names the destination of source node i: 0 goes to 5, 1 to 0 and 2 to 2. Destination
    // nodes not named stay as they were.
    const int32_t indices[] = {5, 0, 2};
    SkeletonPose* scattered = CreateSkeletonPose(*six, heap);
    SkeletonPoseScatter(*source, *scattered, 3, indices);
    EXPECT_TRUE(bitequal(scattered->m_X[5], source->m_X[0]));
    EXPECT_TRUE(bitequal(scattered->m_X[0], source->m_X[1]));
    EXPECT_TRUE(bitequal(scattered->m_X[2], source->m_X[2]));
    EXPECT_TRUE(bitequal(scattered->m_X[1], xform{}));
}

TEST(SkeletonTests, ParentsNotBelowTheirNodeAndAxesOutOfRangeAreFaults)
{
    CountingAllocator heap;
    struct Case {
        std::vector<int32_t> parents;
        int32_t axes;
        const char* fault;
    };
    // A null fault means the skeleton is accepted. The parent rows cover a node that is its own
    // parent, an index past the end, a second root and a first node with a parent. With one axes
    // entry, -1 and 0 are valid, 1 and -2 are not.
    const Case cases[] = {
        {{-1, 0, 1}, -1, nullptr},
        {{-1, 0, 0}, 0, nullptr},
        {{-1, 1, 0}, -1, "m_ParentId"},
        {{-1, 0, 3}, -1, "m_ParentId"},
        {{-1, -1, 0}, -1, "m_ParentId"},
        {{0, 0}, -1, "m_ParentId"},
        {{-1, 0}, 1, "m_AxesId"},
        {{-1, 0}, -2, "m_AxesId"},
    };
    for (const Case& c : cases) {
        Skeleton* skeleton = MakeSkeleton(c.parents, heap);
        skeleton->m_AxesCount = 1;
        Axes axes;
        skeleton->m_AxesArray.Set(&axes);
        skeleton->m_Node[1].m_AxesId = c.axes;
        const char* fault = FindSkeletonFault(*skeleton);
        if (c.fault == nullptr)
            EXPECT_EQ(fault, nullptr);
        else
            EXPECT_STREQ(fault, c.fault);
        // The axes live on this iteration's stack, so the skeleton must let go of them before they
        // disappear.
        skeleton->m_AxesArray.Set(nullptr);
    }
}

TEST(SkeletonTests, ASkeletonAndPoseCopiedWholeGiveTheSameBits)
{
    // Skeleton and poses all come from this one buffer, so a single memcpy moves them together
    // with the distances between them.
    alignas(16) unsigned char buffer[2048] = {};
    memory::InPlaceAllocator allocator(buffer, sizeof buffer);
    Skeleton* skeleton = MakeSkeleton({-1, 0, 1, 1}, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < 4; ++i)
        local->m_X[i] = SomeTransform(static_cast<int>(i) + 2);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    // Measured after the last creation, so the copy covers every block. Copying before the
    // conversion leaves the moved global pose fresh, so its values must come from the moved data.
    const std::size_t used = allocator.GetUsed();
    alignas(16) unsigned char copy[2048];
    std::memcpy(copy, buffer, used);
    // Finds a block's counterpart in the copy by its byte offset from the start of the buffer.
    auto moved = [&](auto* block) { return reinterpret_cast<decltype(block)>(copy + (reinterpret_cast<unsigned char*>(block) - buffer)); };
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    SkeletonPose* movedGlobal = moved(global);
    SkeletonPoseLocalToGlobal(*moved(skeleton), *moved(local), *movedGlobal);
    // Equal distances show that the moved pose's array pointer leads into the copy and not back
    // into the original buffer.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(movedGlobal->m_X.Get()) - copy,
              reinterpret_cast<unsigned char*>(global->m_X.Get()) - buffer);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(bitequal(movedGlobal->m_X[i], global->m_X[i])) << i;
}

TEST(SkeletonTests, CreationFailsCleanlyInAnExhaustedBuffer)
{
    CountingAllocator heap;
    Skeleton* skeleton = MakeSkeleton({-1, 0, 1}, heap);
    // Walks the buffer size from 0 to 248 bytes, so creation runs out at different points. Each
    // attempt must give either null or a complete object.
    for (size_t size = 0; size < 256; size += 8) {
        alignas(16) unsigned char buffer[256];
        memory::InPlaceAllocator allocator(buffer, size);
        SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
        if (pose != nullptr) {
            EXPECT_EQ(pose->m_Count, 3u);
            EXPECT_FALSE(pose->m_X.IsNull());
        }
        // Starts over on the same bytes; the pose above is no longer used.
        memory::InPlaceAllocator again(buffer, size);
        Skeleton* made = CreateSkeleton(3, 2, again);
        if (made != nullptr)
            EXPECT_FALSE(made->m_AxesArray.IsNull());
    }
}

} // namespace
