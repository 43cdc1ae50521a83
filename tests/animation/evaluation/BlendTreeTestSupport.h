/*
 * Builds blend tree nodes and trees in memory for the evaluation and transfer tests. A caller
 * makes nodes first and then hands them to Tree, where each node's place in the list becomes the
 * index that child lists refer to, the first being the root. Child indices are therefore chosen
 * before the tree exists and nothing here checks them. The memory comes from the one allocator
 * member, so the returned pointers must not be used after the builder is gone.
 */
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

namespace evaluation_test {

using namespace gaitwork;

// Builds nodes and trees from the counting allocator, which frees them all.
struct TreeBuilder {
    CountingAllocator allocator;

    // Copies values into a newly allocated array and leaves array pointing at it. An empty vector
    // allocates with count 0 and copies nothing, so the result must not be read.
    template <class T>
    T* Array(OffsetPtr<T>& array, const std::vector<T>& values)
    {
        EXPECT_TRUE(memory::AllocateArray(array, static_cast<uint32_t>(values.size()), T{}, alignof(T), allocator));
        for (std::size_t i = 0; i < values.size(); ++i)
            array[i] = values[i];
        return array.Get();
    }

    // count zeroed records of a type that holds pointers of its own.
    template <class T>
    T* Zeroed(OffsetPtr<T>& array, uint32_t count)
    {
        // A count of 0 still takes room for one record, so the allocator is never asked for zero
        // bytes.
        void* memory = allocator.Allocate(sizeof(T) * (count == 0 ? 1 : count), alignof(T));
        std::memset(memory, 0, sizeof(T) * (count == 0 ? 1 : count));
        array.Set(static_cast<T*>(memory));
        return array.Get();
    }

    // A node that names a clip and has no children. The sign of duration matters: a negative one
    // gives a leaf played in reverse, with its size as the length factor.
    BlendTreeNodeConstant* Leaf(uint32_t clipId, float duration = 1.0f)
    {
        BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
        node->m_ClipID = clipId;
        node->m_Duration = duration;
        return node;
    }

    // A 1D node whose child count and threshold count are taken from their own lists, so a test
    // can make them differ, as with one threshold and no children. The clip id is left as the
    // initialiser sets it. The default event id is the one the evaluation tests bind to their
    // first float parameter.
    BlendTreeNodeConstant* Node1d(const std::vector<float>& thresholds, const std::vector<uint32_t>& children,
                                  uint32_t eventId = 100)
    {
        BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
        node->m_BlendEventID = eventId;
        node->m_ChildCount = static_cast<uint32_t>(children.size());
        Array(node->m_ChildIndices, children);
        auto* data = memory::AllocateZeroedRecord<Blend1dDataConstant>(allocator, alignof(Blend1dDataConstant));
        data->m_ChildThresholdCount = static_cast<uint32_t>(thresholds.size());
        Array(data->m_ChildThresholdArray, thresholds);
        node->m_Blend1dData.Set(data);
        return node;
    }

    // A 2D node whose pair data is computed from the positions, every other
    // child a neighbour unless the neighbours are left out.
    BlendTreeNodeConstant* Node2d(uint32_t type, const std::vector<Vector2f>& positions,
                                  const std::vector<uint32_t>& children, bool neighbours = true)
    {
        BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
        node->m_BlendType = type;
        node->m_BlendEventID = 100;
        node->m_BlendEventYID = 101;
        const uint32_t n = static_cast<uint32_t>(positions.size());
        node->m_ChildCount = static_cast<uint32_t>(children.size());
        Array(node->m_ChildIndices, children);
        auto* data = memory::AllocateZeroedRecord<Blend2dDataConstant>(allocator, alignof(Blend2dDataConstant));
        data->m_ChildCount = n;
        Array(data->m_ChildPositionArray, positions);
        // Pair tables hold n * n entries, one for each ordered pair of children, including a child
        // with itself.
        std::vector<float> magnitudes, avgMagInv(n * n, 0.0f);
        std::vector<Vector2f> pairs(n * n);
        for (const Vector2f& p : positions)
            magnitudes.push_back(std::sqrt(Dot(p, p)));
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t j = 0; j < n; ++j) {
                const Vector2f d = positions[j] - positions[i];
                const float lengthSquared = Dot(d, d);
                // Entry i + j * n points from child i to child j. With children at (0, 0) and (1,
                // 0), entry 2 is (1, 0) and entry 1 is (-1, 0).
                pairs[i + j * n] = d;
                // Children at one place, and a child paired with itself, get 0 here, which keeps
                // the division by zero out of the table.
                avgMagInv[i + j * n] = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
            }
        }
        Array(data->m_ChildMagnitudeArray, magnitudes);
        Array(data->m_ChildPairVectorArray, pairs);
        Array(data->m_ChildPairAvgMagInvArray, avgMagInv);
        // The lists start zeroed, so leaving the neighbours out gives each child a count of 0 and
        // a null array.
        Zeroed(data->m_ChildNeighborListArray, n);
        for (uint32_t i = 0; neighbours && i < n; ++i) {
            std::vector<uint32_t> others;
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            data->m_ChildNeighborListArray[i].m_NeighborCount = static_cast<uint32_t>(others.size());
            Array(data->m_ChildNeighborListArray[i].m_NeighborArray, others);
        }
        node->m_Blend2dData.Set(data);
        return node;
    }

    // Joins nodes into a tree by pointer, without copying them, so a node changed later changes
    // the tree too. An empty list gives a node count of 0 and a valid, unused array.
    BlendTreeConstant* Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        auto* tree = memory::AllocateZeroedRecord<BlendTreeConstant>(allocator, alignof(BlendTreeConstant));
        tree->m_NodeCount = static_cast<uint32_t>(nodes.size());
        Zeroed(tree->m_NodeArray, tree->m_NodeCount);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            tree->m_NodeArray[i].Set(nodes[i]);
        return tree;
    }
};

} // namespace evaluation_test
