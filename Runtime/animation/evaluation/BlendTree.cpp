/*
 * Turns a blend tree and its parameter values into a flat list of weighted clips and one blended
 * duration. EvaluateBlendTree walks the node array once from the root: a blend node reads its
 * parameters, has ComputeBlendChildWeights split its weight by blend type and hands the products
 * to its children, while a leaf writes its weight to the output. This needs children stored after
 * their parents. Scratch memory comes from a workspace made beforehand with the same allocator
 * that later releases it.
 */
#include "Runtime/animation/evaluation/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/MuscleClip.h"

namespace gaitwork {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool IsOrigin(const Vector2f& p) { return p.x == 0.0f && p.y == 0.0f; }

void FillEvenly(float* weights, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = 1.0f / static_cast<float>(count);
}

// The weight goes to the two children whose thresholds enclose x; of equal
// thresholds the first takes it.
void Blend1d(const Blend1dDataConstant& data, float* weights, uint32_t count, float x)
{
    const float* t = data.m_ChildThresholdArray.Get();
    std::fill(weights, weights + count, 0.0f);
    // Written as a negation so that a NaN input lands on the first child, like any x at or below
    // the first threshold.
    if (count == 1 || !(x > t[0])) {
        weights[0] = 1.0f;
        return;
    }
    // Inputs past the range are pulled onto the last threshold, so the loop finds an interval for
    // them: with 0, 1, 3 and x = 5, the last child gets everything.
    x = std::min(x, t[count - 1]);
    for (uint32_t k = 0; k + 1 < count; ++k) {
        if (x > t[k + 1])
            continue;
        const float span = t[k + 1] - t[k];
        // With ascending thresholds this happens when all are equal and x was clamped to them;
        // dividing by the zero span must be avoided.
        if (!(span > 0.0f)) {
            weights[k] = 1.0f;
            return;
        }
        // Thresholds 0, 1, 3 and x = 1.5 stop at k = 1 with a span of 2: child 2 gets 0.5 / 2 =
        // 0.25, child 1 the other 0.75.
        weights[k + 1] = (x - t[k]) / span;
        weights[k] = 1.0f - weights[k + 1];
        return;
    }
    weights[count - 1] = 1.0f;
}

// Expresses v through the nearest child direction on either side of it. Weight the pair does not
// use goes to the child at the origin, or evenly to all children when there is none.
void BlendSimpleDirectional(const Blend2dDataConstant& data, float* weights, uint32_t count, Vector2f v)
{
    const Vector2f* p = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + count, 0.0f);
    if (count == 1) {
        weights[0] = 1.0f;
        return;
    }
    if (IsOrigin(v)) {
        for (uint32_t i = 0; i < count; ++i) {
            if (IsOrigin(p[i])) {
                weights[i] = 1.0f;
                return;
            }
        }
        FillEvenly(weights, count);
        return;
    }
    int32_t a = -1, b = -1, centre = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (IsOrigin(p[i])) {
            if (centre >= 0)
                return;
            centre = static_cast<int32_t>(i);
            continue;
        }
        const float length = std::sqrt(Dot(p[i], p[i]));
        const Vector2f u = p[i] * (1.0f / length);
        const float dot = Dot(u, v);
        // Positive when v lies counterclockwise of the child, which makes the child a candidate
        // for a. A child exactly in line with v gives zero and competes for b.
        const float side = u.x * v.y - u.y * v.x;
        if (side > 0.0f) {
            if (dot > bestA) {
                bestA = dot;
                a = static_cast<int32_t>(i);
            }
        } else if (dot > bestB) {
            bestB = dot;
            b = static_cast<int32_t>(i);
        }
    }
    float c = 1.0f;
    if (a >= 0 && b >= 0) {
        const Vector2f pa = p[a], pb = p[b];
        const float det = pa.x * pb.y - pa.y * pb.x;
        // Collinear children span no triangle: the pair is left out.
        if (det != 0.0f) {
            // Cramer's rule for wa * pa + wb * pb = v. With pa = (1, 0), pb = (0, 1) and v =
            // (0.25, 0.5), det is 1, wa 0.25, wb 0.5 and c 0.25.
            float wa = (pb.y * v.x - pb.x * v.y) / det;
            float wb = (pa.x * v.y - pa.y * v.x) / det;
            c = 1.0f - wa - wb;
            // v lies beyond the edge between the two children: v = (1, 1) in the same example
            // gives 1 and 1, scaled to 0.5 each.
            if (c < 0.0f) {
                c = 0.0f;
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
            } else if (c > 1.0f) {
                // wa + wb is negative, so v points away from the pair and the whole weight stays
                // in c.
                c = 1.0f;
                wa = wb = 0.0f;
            }
            weights[a] = wa;
            weights[b] = wb;
        }
    }
    if (centre >= 0) {
        weights[centre] += c;
        return;
    }
    // Adds to the pair's weights instead of replacing them, which keeps the total at wa + wb + c.
    for (uint32_t i = 0; i < count; ++i)
        weights[i] += c / static_cast<float>(count);
}

// Divides by the sum; a zero sum shares the weight evenly.
void Normalise(float* weights, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    // The negated test also catches a NaN sum; dividing by an infinite one would zero the finite
    // weights.
    if (!(sum > 0.0f) || !std::isfinite(sum)) {
        FillEvenly(weights, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        weights[i] /= sum;
}

// Projects the input's offset from child i, as an angle and a scaled radius difference, onto the
// stored pair vector. No offset gives 1, an offset equal to the pair vector 0, one beyond it a
// negative value. With e = 1, f = 0 and l = 0.25 the result is 0.75.
float FreeformDirectionalPairWeight(const Blend2dDataConstant& data, const Vector2f* polar, uint32_t i, uint32_t j,
                                    bool inputAtOrigin)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2f pair = data.m_ChildPairVectorArray[i + j * n];
    const float s = data.m_ChildPairAvgMagInvArray[i + j * n];
    float e = pair.x;
    float l = polar[i].x;
    // A child at the origin has no direction, so the stored pair angle is replaced by the other
    // child's angle to the input.
    if (IsOrigin(data.m_ChildPositionArray[i]))
        e = polar[j].x;
    else if (IsOrigin(data.m_ChildPositionArray[j]))
        e = polar[i].x;
    else if (e == 0.0f || inputAtOrigin)
        l = e;
    const float f = pair.y;
    const float lengthSquared = e * e + f * f;
    // Two children at the same place give no limit to each other.
    if (!(lengthSquared > 0.0f))
        return 1.0f;
    return 1.0f - (e * l + f * (polar[i].y * s)) / lengthSquared;
}

// Cuts each child's starting weight down to its smallest pair weight against its neighbours, then
// normalises. polar must hold count entries and is filled completely first, because a pair weight
// can read the entries of both children.
void BlendFreeformDirectional(const Blend2dDataConstant& data, float* weights, Vector2f* polar, uint32_t count,
                              Vector2f v)
{
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const float inputLength = std::sqrt(Dot(v, v));
    const bool inputAtOrigin = IsOrigin(v);
    for (uint32_t i = 0; i < count; ++i) {
        float angle = 0.0f;
        if (!inputAtOrigin && !IsOrigin(p[i])) {
            const float cosine = Dot(p[i], v) / (std::sqrt(Dot(p[i], p[i])) * inputLength);
            // Rounding can push the cosine just outside -1 to 1, where acos gives NaN.
            angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
            if (p[i].x * v.y - p[i].y * v.x < 0.0f)
                angle = -angle;
        }
        polar[i] = Vector2f(angle, inputLength - data.m_ChildMagnitudeArray[i]);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // The angle is cut to whole radians, so this weight falls in steps: 1 below 1 rad, 1 - 2 /
        // pi (about 0.36) at 2.5 rad. Even 3 leaves about 0.045, so only a neighbour can remove a
        // child.
        float weight = 1.0f - std::fabs(std::trunc(polar[i].x)) / kPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborCount; ++k) {
            const float h = FreeformDirectionalPairWeight(data, polar, i, neighbours.m_NeighborArray[k], inputAtOrigin);
            if (h <= 0.0f) {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    Normalise(weights, count);
}

void BlendFreeformCartesian(const Blend2dDataConstant& data, float* weights, uint32_t count, Vector2f v)
{
    const uint32_t n = data.m_ChildCount;
    for (uint32_t i = 0; i < count; ++i) {
        const Vector2f d = v - data.m_ChildPositionArray[i];
        float weight = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborCount; ++k) {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i)
                continue;
            // With a stored factor of 0.25, a pair vector (2, 0) and d = (1, 0) this is 1 - 0.25 *
            // 2 = 0.5; an input exactly on child i gives 1.
            const float h = 1.0f - data.m_ChildPairAvgMagInvArray[i + j * n] * Dot(d, data.m_ChildPairVectorArray[i + j * n]);
            if (h < 0.0f) {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    Normalise(weights, count);
}

// The parameter's float value, 0 when the parameters lack it.
float ReadParameter(const BlendTreeInput& input, uint32_t id)
{
    const int32_t index = FindValueIndex(input.m_ParameterConstant, id);
    if (index < 0 || input.m_Parameters == nullptr)
        return 0.0f;
    // index finds the parameter's description; its value sits at m_Index in the float array, which
    // may be a different number.
    const uint32_t slot = input.m_ParameterConstant->m_ValueArray[index].m_Index;
    if (slot >= input.m_Parameters->m_FloatCount)
        return 0.0f;
    return input.m_Parameters->m_FloatValues[slot];
}

float ClipLength(const ClipMuscleConstant* const* clips, uint32_t clipCount, uint32_t index)
{
    if (clips == nullptr || index >= clipCount || clips[index] == nullptr)
        return 0.0f;
    return clips[index]->m_StopTime - clips[index]->m_StartTime;
}

// A path without repeats is never longer than the node count, so the depth test ends the recursion
// if child indices form a loop.
uint32_t CountNodeLeaves(const BlendTreeConstant& tree, uint32_t index, uint32_t depth)
{
    if (index >= tree.m_NodeCount || depth > tree.m_NodeCount)
        return 0;
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[index];
    uint32_t count = node.m_ClipID != kBlendTreeNoId ? 1 : 0;
    uint32_t best = 0, previous = 0;
    for (uint32_t c = 0; c < node.m_ChildCount; ++c) {
        const uint32_t child = CountNodeLeaves(tree, node.m_ChildIndices[c], depth + 1);
        // The 2D blends can weight all children at once, so their counts add up. Blend1d weights
        // at most two adjacent children, so the best neighbouring pair counts: children with 1, 3
        // and 2 leaves give 3 + 2 = 5.
        if (node.m_BlendType != kBlend1d)
            best += child;
        else
            best = std::max(best, previous + child);
        previous = child;
    }
    return count + best;
}

} // namespace

// Zero would count as a real id, so the ids are set explicitly; the node is a leaf only once
// m_ClipID is changed.
BlendTreeNodeConstant* InitBlendTreeNodeConstant(memory::Allocator& allocator, std::size_t alignment)
{
    auto* node = memory::AllocateZeroedRecord<BlendTreeNodeConstant>(allocator, alignment);
    if (node == nullptr)
        return nullptr;
    node->m_BlendType = kBlend1d;
    node->m_BlendEventID = kBlendTreeNoId;
    node->m_BlendEventYID = kBlendTreeNoId;
    node->m_ClipID = kBlendTreeNoId;
    node->m_ClipIndex = kBlendTreeNoId;
    return node;
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return memory::AllocateZeroedRecord<BlendTreeInput>(allocator, alignof(BlendTreeInput));
}

// Frees the record alone; the parameter constant and values it points to are left untouched.
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

// New leaves carry clip id 0, not the -1 that ends a list, so the list has meaning only after
// EvaluateBlendTree has filled it.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator)
{
    auto* output = memory::AllocateZeroedRecord<BlendTreeOutput>(allocator, alignof(BlendTreeOutput));
    if (output == nullptr)
        return nullptr;
    if (!memory::AllocateArray(output->m_Leaves, capacity, BlendTreeLeaf{}, alignof(BlendTreeLeaf), allocator)) {
        allocator.Deallocate(output);
        return nullptr;
    }
    output->m_Capacity = capacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    memory::DeallocateArray(output->m_Leaves, allocator);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    auto* workspace = memory::AllocateZeroedRecord<BlendTreeWorkspace>(allocator, alignof(BlendTreeWorkspace));
    if (workspace == nullptr)
        return nullptr;
    if (!memory::AllocateArray(workspace->m_NodeWeights, nodeCount, 0.0f, alignof(float), allocator) ||
        !memory::AllocateArray(workspace->m_ChildWeights, nodeCount, 0.0f, alignof(float), allocator) ||
        !memory::AllocateArray(workspace->m_ChildPolar, nodeCount, Vector2f(), alignof(Vector2f), allocator)) {
        // The record began zeroed, so arrays not reached yet are null when it is released.
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    workspace->m_NodeCount = nodeCount;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    memory::DeallocateArray(workspace->m_NodeWeights, allocator);
    memory::DeallocateArray(workspace->m_ChildWeights, allocator);
    memory::DeallocateArray(workspace->m_ChildPolar, allocator);
    allocator.Deallocate(workspace);
}

// childWeights needs one entry per child, and so does m_ChildPolar for the freeform directional
// type; EvaluateBlendTree checks this before calling. An unknown blend type gets even weights.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                              float x, float y)
{
    const uint32_t count = node.m_ChildCount;
    if (count == 0)
        return;
    const Vector2f v(x, y);
    // Blend data that does not hold one entry per child (empty data above
    // all) stands for none.
    const Blend1dDataConstant* data1d = node.m_Blend1dData.Get();
    const Blend2dDataConstant* data2d = node.m_Blend2dData.Get();
    const bool has1d = data1d != nullptr && data1d->m_ChildThresholdCount == count;
    const bool has2d = data2d != nullptr && data2d->m_ChildCount == count;
    if (node.m_BlendType == kBlend1d && has1d)
        Blend1d(*data1d, childWeights, count, x);
    else if (node.m_BlendType == kBlendSimpleDirectional2d && has2d)
        BlendSimpleDirectional(*data2d, childWeights, count, v);
    else if (node.m_BlendType == kBlendFreeformDirectional2d && has2d)
        BlendFreeformDirectional(*data2d, childWeights, workspace.m_ChildPolar.Get(), count, v);
    else if (node.m_BlendType == kBlendFreeformCartesian2d && has2d)
        BlendFreeformCartesian(*data2d, childWeights, count, v);
    else
        FillEvenly(childWeights, count);
}

uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                           BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips,
                           uint32_t clipCount, uint32_t clipIndexOffset)
{
    // Clearing every slot puts an end mark after the last leaf. An output filled to capacity has
    // no mark, so the returned count is needed there.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Leaves[i].m_ClipID = -1;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.m_NodeCount);
    float* nodeWeights = workspace.m_NodeWeights.Get();
    float* childWeights = workspace.m_ChildWeights.Get();
    if (nodeCount > 0) {
        std::fill(nodeWeights, nodeWeights + nodeCount, 0.0f);
        nodeWeights[0] = 1.0f;
    }
    uint32_t leafCount = 0;
    uint32_t leafOrdinal = 0;
    // Only earlier nodes write a node's weight, so it is final when k reaches it.
    for (uint32_t k = 0; k < nodeCount; ++k) {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
        if (node.m_ClipID != kBlendTreeNoId) {
            // leafOrdinal also counts leaves without weight, which keeps each leaf tied to its
            // clip: with offset 10 and the second of three leaves at zero, the others still use
            // clips 10 and 12.
            const float length = ClipLength(clips, clipCount, clipIndexOffset + leafOrdinal) * node.m_Duration;
            ++leafOrdinal;
            if (nodeWeights[k] > 0.0f && leafCount < output.m_Capacity) {
                BlendTreeLeaf& leaf = output.m_Leaves[leafCount++];
                leaf.m_Weight = nodeWeights[k];
                leaf.m_ClipID = static_cast<int32_t>(node.m_ClipID);
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_Mirror = node.m_Mirror ? 1 : 0;
                leaf.m_Reverse = length < 0.0f ? 1 : 0;
                // Weights 0.75 and 0.25 with lengths 2 and 4 give 1.5 + 1 = 2.5. A leaf dropped
                // for lack of capacity adds nothing.
                output.m_Duration += std::fabs(length) * nodeWeights[k];
            }
            continue;
        }
        // The child scratch arrays hold workspace.m_NodeCount entries; a node with more children
        // is skipped and passes no weight on.
        if (node.m_ChildCount == 0 || node.m_ChildCount > workspace.m_NodeCount)
            continue;
        const float x = ReadParameter(input, node.m_BlendEventID);
        const float y = node.m_BlendType == kBlend1d ? 0.0f : ReadParameter(input, node.m_BlendEventYID);
        ComputeBlendChildWeights(node, workspace, childWeights, x, y);
        for (uint32_t c = 0; c < node.m_ChildCount; ++c) {
            const uint32_t child = node.m_ChildIndices[c];
            // Weights multiply down the path: 0.5 at the parent and 0.4 for the child give 0.2. A
            // child at or before k is ignored, its turn being over.
            if (child > k && child < nodeCount)
                nodeWeights[child] = childWeights[c] * nodeWeights[k];
        }
    }
    // Tests for leaves, not for a zero sum: weighted leaves whose clips are missing still leave a
    // duration of 0.
    if (leafCount == 0)
        output.m_Duration = 1.0f;
    return leafCount;
}

uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : CountNodeLeaves(tree, 0, 0);
}

} // namespace gaitwork
