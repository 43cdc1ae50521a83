/*
 * Checks blend weights for single nodes first, then whole trees evaluated into a list of leaves
 * and a duration. The weight tests go through Weights, which runs one node in a temporary
 * workspace, and compare the result child by child. The tree tests share a fixture holding two
 * float parameters, one output, one workspace and three clips, so a test can evaluate several
 * trees in a row and see whether state leaks from one to the next. The last tests cover leaf
 * counting and the initial state of created blocks.
 */
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "tests/animation/evaluation/BlendTreeTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

namespace {

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::TreeBuilder;

// Computes the weights of one node's children at the input (x, y). The array starts at -1, a value
// no expected weight has, so a child the computation leaves unwritten shows up as a failure.
std::vector<float> Weights(const BlendTreeNodeConstant& node, float x, float y, TreeBuilder& builder)
{
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(16, builder.allocator);
    std::vector<float> weights(node.m_ChildCount, -1.0f);
    ComputeBlendChildWeights(node, *workspace, weights.data(), x, y);
    DestroyBlendTreeWorkspace(workspace, builder.allocator);
    return weights;
}

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A fatal check, since the loop below indexes both vectors by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "child " << i;
}

TEST(BlendTreeWeights, OneDimensionalThresholdsShareBetweenTheEnclosingChildren)
{
    TreeBuilder builder;
    // An input between two thresholds is split by distance: 0.5 lies midway between 0 and 1,
    // giving 0.5 each. Inputs outside the range, such as 5 and -3, give the whole weight to the
    // last or first child.
    const BlendTreeNodeConstant* node = builder.Node1d({0.0f, 1.0f, 2.0f}, {1, 2, 3});
    ExpectWeights(Weights(*node, 0.5f, 0.0f, builder), {0.5f, 0.5f, 0.0f});
    ExpectWeights(Weights(*node, 5.0f, 0.0f, builder), {0.0f, 0.0f, 1.0f});
    ExpectWeights(Weights(*node, -3.0f, 0.0f, builder), {1.0f, 0.0f, 0.0f});
    ExpectWeights(Weights(*node, 1.5f, 0.0f, builder), {0.0f, 0.5f, 0.5f});
}

TEST(BlendTreeWeights, SimpleDirectionalSharesBetweenTheTwoNeighboursOfTheInput)
{
    TreeBuilder builder;
    // The input (0.5, 0.5) is 0.5 of (1, 0) plus 0.5 of (0, 1), which leaves nothing for the child
    // at the origin. At the origin itself that child takes everything.
    const BlendTreeNodeConstant* centred =
        builder.Node2d(kBlendSimpleDirectional2d, {{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3});
    ExpectWeights(Weights(*centred, 0.5f, 0.5f, builder), {0.0f, 0.5f, 0.5f});
    ExpectWeights(Weights(*centred, 0.0f, 0.0f, builder), {1.0f, 0.0f, 0.0f});
    // With no child at the origin, an input there has no direction to choose neighbours by, so the
    // four children share evenly.
    const BlendTreeNodeConstant* ring =
        builder.Node2d(kBlendSimpleDirectional2d, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {1, 2, 3, 4});
    ExpectWeights(Weights(*ring, 0.0f, 0.0f, builder), {0.25f, 0.25f, 0.25f, 0.25f});
}

TEST(BlendTreeWeights, FreeformDirectionalStartsFromTheWholeRadiansOfTheAngle)
{
    TreeBuilder builder;
    // Without neighbours the weights are the start values, normalised.
    const BlendTreeNodeConstant* node = builder.Node2d(
        kBlendFreeformDirectional2d, {{std::cos(1.5f), std::sin(1.5f)}, {std::cos(0.9f), std::sin(0.9f)}}, {1, 2},
        false);
    // The children and the input all have length 1, so only the angles tell the children apart.
    const std::vector<float> weights = Weights(*node, 1.0f, 0.0f, builder);
    // The angles 1.5 and 0.9 count as 1 and 0 whole radians, so the start values are 1 - 1/pi,
    // about 0.68, and 1. With the full angles the ratio would be about 0.73 instead.
    const float start = 1.0f - 1.0f / std::numbers::pi_v<float>;
    EXPECT_NEAR(weights[0] / weights[1], start, 1e-5f);
    EXPECT_NEAR(weights[0] + weights[1], 1.0f, 1e-6f);
}

// One node and input with the weights expected from it. The node is made by a plain function
// pointer, so the lambdas cannot capture and must build from the builder they are given.
struct DegenerateCase {
    std::string name;
    BlendTreeNodeConstant* (*make)(TreeBuilder&);
    float x, y;
    std::vector<float> expected;
};

TEST(BlendTreeWeights, DegenerateNodesGiveFiniteWeightsSummingToOne)
{
    // Where thresholds tie at the input, the first of the equal children takes the whole weight:
    // {0, 1, 1, 2} at 1 gives {0, 1, 0, 0}. If all thresholds are equal, the first child wins even
    // for an input above them. Two children in opposite directions cannot express an input at
    // right angles to both, so they share evenly.
    const std::vector<DegenerateCase> cases = {
        {"equal first thresholds at the input", [](TreeBuilder& b) { return b.Node1d({0, 0, 1}, {1, 2, 3}); }, 0.0f,
         0.0f, {1, 0, 0}},
        {"equal inner thresholds at the input", [](TreeBuilder& b) { return b.Node1d({0, 1, 1, 2}, {1, 2, 3, 4}); },
         1.0f, 0.0f, {0, 1, 0, 0}},
        {"all thresholds equal", [](TreeBuilder& b) { return b.Node1d({1, 1, 1}, {1, 2, 3}); }, 3.0f, 0.0f,
         {1, 0, 0}},
        {"single 1D child", [](TreeBuilder& b) { return b.Node1d({4}, {1}); }, 0.0f, 0.0f, {1}},
        {"collinear simple directional pair",
         [](TreeBuilder& b) { return b.Node2d(kBlendSimpleDirectional2d, {{1, 0}, {-1, 0}}, {1, 2}); }, 0.0f, 0.5f,
         {0.5f, 0.5f}},
        {"two simple directional centres",
         [](TreeBuilder& b) { return b.Node2d(kBlendSimpleDirectional2d, {{0, 0}, {0, 0}, {1, 0}}, {1, 2, 3}); },
         0.5f, 0.5f, {0, 0, 0}},
        {"freeform cartesian far outside every child",
         [](TreeBuilder& b) { return b.Node2d(kBlendFreeformCartesian2d, {{0, 0}, {1, 0}}, {1, 2}); }, 0.5f, 0.0f,
         {0.5f, 0.5f}},
        {"freeform directional children at one place",
         [](TreeBuilder& b) { return b.Node2d(kBlendFreeformDirectional2d, {{1, 0}, {1, 0}}, {1, 2}); }, 1.0f, 0.0f,
         {0.5f, 0.5f}},
    };
    for (const DegenerateCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new builder for each case frees that case's node before the next one is made.
        TreeBuilder builder;
        const std::vector<float> weights = Weights(*test.make(builder), test.x, test.y, builder);
        ExpectWeights(weights, test.expected);
        float sum = 0.0f;
        for (float w : weights) {
            EXPECT_TRUE(std::isfinite(w));
            sum += w;
        }
        // Two children at the origin share nothing, as the directional rule has it.
        if (test.name != "two simple directional centres")
            EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
}

TEST(BlendTreeWeights, FreeformCartesianWithEveryWeightZeroSharesEvenly)
{
    TreeBuilder builder;
    BlendTreeNodeConstant* node = builder.Node2d(kBlendFreeformCartesian2d, {{0, 0}, {1, 0}}, {1, 2});
    // Pair data that shuts both children out of an input beyond them.
    Blend2dDataConstant& data = *node->m_Blend2dData;
    // All four entries are overwritten, including the one that would point from child 1 back to
    // child 0. Measured along (1, 0), the input lies 5 from child 0 and 4 from child 1, both more
    // than the pair length of 1, so neither child earns a weight and the even split applies.
    for (uint32_t i = 0; i < 4; ++i) {
        data.m_ChildPairVectorArray[i] = Vector2f(1, 0);
        data.m_ChildPairAvgMagInvArray[i] = 1.0f;
    }
    ExpectWeights(Weights(*node, 5.0f, 0.0f, builder), {0.5f, 0.5f});
}

// Shared state for evaluating whole trees. The member order matters: builder comes first because
// the later initialisers allocate from it, and parameters and values come before the input that
// points at them. Event id 100 reads m_FloatValues[0] and 101 reads m_FloatValues[1].
struct EvaluationFixture : ::testing::Test {
    TreeBuilder builder;
    ValueArrayConstant* parameters = evaluation_test::MakeConstant({kFloatType, kFloatType}, builder.allocator);
    ValueArray* values = CreateValueArray(*parameters, builder.allocator);
    BlendTreeInput input{parameters, values};
    BlendTreeOutput* output = CreateBlendTreeOutput(4, builder.allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(8, builder.allocator);
    // Sized once and not grown afterwards, because clipList keeps pointers to the elements.
    std::vector<ClipMuscleConstant> clips = std::vector<ClipMuscleConstant>(3);
    std::vector<const ClipMuscleConstant*> clipList;

    EvaluationFixture()
    {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            InitClipMuscleConstant(clips[i]);
            // Stop times 1, 2 and 3 differ, so a duration built from the wrong clip gives a
            // different number.
            clips[i].m_StopTime = static_cast<float>(i + 1);
            clipList.push_back(&clips[i]);
        }
    }
    // Compares one slot of the output list; index counts the leaves produced, not the nodes of the
    // tree.
    void ExpectLeaf(uint32_t index, int32_t clipId, float weight, uint8_t reverse = 0)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(output->m_Leaves[index].m_ClipID, clipId);
        EXPECT_FLOAT_EQ(output->m_Leaves[index].m_Weight, weight);
        EXPECT_EQ(output->m_Leaves[index].m_Reverse, reverse);
    }
    // Evaluates into the shared output and workspace, overwriting the previous result, and returns
    // the number of leaves produced. The offset shifts where the tree's clips begin in clipList.
    uint32_t Evaluate(const BlendTreeConstant& tree, uint32_t offset = 0)
    {
        return EvaluateBlendTree(tree, input, *output, *workspace, clipList.data(),
                                 static_cast<uint32_t>(clipList.size()), offset);
    }
};

TEST_F(EvaluationFixture, OneDimensionalTreeListsTheWeightedLeavesAndTheirDuration)
{
    BlendTreeConstant* tree = builder.Tree({builder.Node1d({0, 1, 2}, {1, 2, 3}), builder.Leaf(10),
                                            builder.Leaf(11, -2.0f), builder.Leaf(12)});
    // 0.25 lies between the thresholds 0 and 1, giving weights 0.75 and 0.25. The third child has
    // weight 0 and is not listed, so the slot after the two leaves holds the end mark -1.
    values->m_FloatValues[0] = 0.25f;
    ASSERT_EQ(Evaluate(*tree), 2u);
    ExpectLeaf(0, 10, 0.75f);
    ExpectLeaf(1, 11, 0.25f, 1);
    EXPECT_EQ(output->m_Leaves[2].m_ClipID, -1);
    // Clip lengths 1 and 2, the second played at twice its length.
    EXPECT_FLOAT_EQ(output->m_Duration, 0.75f * 1.0f + 0.25f * 4.0f);
    // A missing clip counts length 0 but its leaf is still produced.
    values->m_FloatValues[0] = 2.0f;
    // The input 2 selects only the third leaf, and an offset of 1 moves its clip from the last
    // entry of the three-entry list to one past the end.
    ASSERT_EQ(Evaluate(*tree, 1), 1u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 12);
    EXPECT_FLOAT_EQ(output->m_Duration, 0.0f);
}

TEST_F(EvaluationFixture, TreeWithoutWeightedLeafHasNoLeavesAndDurationOne)
{
    // The input 1 gives the whole weight to node 2, which has neither children nor a clip, so no
    // leaf is produced although the root's weights sum to 1.
    BlendTreeConstant* zero = builder.Tree({builder.Node1d({0, 1}, {1, 2}), builder.Leaf(10), builder.Node1d({0}, {})});
    values->m_FloatValues[0] = 1.0f;
    EXPECT_EQ(Evaluate(*zero), 0u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, -1);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.0f);
    BlendTreeConstant* empty = builder.Tree({});
    EXPECT_EQ(Evaluate(*empty), 0u);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.0f);
}

TEST_F(EvaluationFixture, MissingParameterReadsAsZeroInsteadOfAnEarlierTreesWeights)
{
    BlendTreeConstant* bound = builder.Tree({builder.Node1d({-1, 0, 1}, {1, 2, 3}), builder.Leaf(10),
                                             builder.Leaf(11), builder.Leaf(12)});
    // No parameter has the id 999. Reading it as 0 selects the middle child, clip 21, while
    // weights left in the workspace by the bound tree, or the value 1 still held in the first
    // parameter, would select clip 22.
    BlendTreeConstant* unbound = builder.Tree({builder.Node1d({-1, 0, 1}, {1, 2, 3}, 999), builder.Leaf(20),
                                               builder.Leaf(21), builder.Leaf(22)});
    values->m_FloatValues[0] = 1.0f;
    ASSERT_EQ(Evaluate(*bound), 1u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 12);
    ASSERT_EQ(Evaluate(*unbound), 1u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 21);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 1.0f);
}

TEST_F(EvaluationFixture, NestedTwoDimensionalTreeMultipliesTheWeightsDown)
{
    // The root and the nested 2D node both read the first parameter. The root gives 0.5 to each
    // child, and the 2D node gives 0, 0.5 and 0.5 to its own, so clips 12 and 13 end at 0.5 * 0.5
    // = 0.25 and clip 11 is dropped.
    BlendTreeConstant* tree = builder.Tree(
        {builder.Node1d({0, 1}, {1, 2}), builder.Leaf(10),
         builder.Node2d(kBlendSimpleDirectional2d, {{0, 0}, {1, 0}, {0, 1}}, {3, 4, 5}), builder.Leaf(11),
         builder.Leaf(12), builder.Leaf(13)});
    values->m_FloatValues[0] = 0.5f;
    values->m_FloatValues[1] = 0.5f;
    ASSERT_EQ(Evaluate(*tree), 3u);
    ExpectLeaf(0, 10, 0.5f);
    ExpectLeaf(1, 12, 0.25f);
    ExpectLeaf(2, 13, 0.25f);
}

TEST_F(EvaluationFixture, EvaluationAllocatesNothing)
{
    BlendTreeConstant* tree = builder.Tree({builder.Node1d({0, 1, 2}, {1, 2, 3}), builder.Leaf(10),
                                            builder.Leaf(11), builder.Leaf(12)});
    // Read after the tree is built, so that only allocations made by the evaluation itself would
    // change the count.
    const int before = builder.allocator.allocations;
    Evaluate(*tree);
    EXPECT_EQ(builder.allocator.allocations, before);
}

TEST(BlendTreeLeaves, CountIsTheLargestSetOfLeavesWeightedAtOnce)
{
    TreeBuilder builder;
    EXPECT_EQ(CountBlendTreeLeaves(*builder.Tree({})), 0u);
    // A 1D node weights at most the two children around its input, so three leaves count as 2. The
    // freeform node below can weight all its children at once and counts 3.
    EXPECT_EQ(CountBlendTreeLeaves(*builder.Tree({builder.Node1d({0, 1, 2}, {1, 2, 3}), builder.Leaf(1),
                                                  builder.Leaf(2), builder.Leaf(3)})),
              2u);
    EXPECT_EQ(CountBlendTreeLeaves(*builder.Tree({builder.Node2d(kBlendFreeformCartesian2d, {{0, 0}, {1, 0}, {0, 1}},
                                                                 {1, 2, 3}),
                                                  builder.Leaf(1), builder.Leaf(2), builder.Leaf(3)})),
              3u);
}

TEST(BlendTreeBlocks, CreationFailsCleanlyAndStartsWithEmptyLeaves)
{
    // A bare allocator rather than a TreeBuilder, so the blocks are freed by hand and the live
    // count at the end shows whether any is left.
    CountingAllocator allocator;
    BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
    EXPECT_EQ(node->m_BlendEventID, kBlendTreeNoId);
    EXPECT_EQ(node->m_ClipID, kBlendTreeNoId);
    EXPECT_EQ(node->m_ChildCount, 0u);
    allocator.Deallocate(node);
    BlendTreeOutput* output = CreateBlendTreeOutput(3, allocator);
    // A newly created output has clip id 0 in its leaves; the -1 end mark appears only once a tree
    // has been evaluated into it.
    EXPECT_EQ(output->m_Leaves[2].m_ClipID, 0);
    DestroyBlendTreeOutput(output, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

} // namespace
