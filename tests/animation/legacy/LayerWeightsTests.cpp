/*
 * Runs the two overloads of ComputeLayerWeights, one taking a bool per state and one a bit mask,
 * over a shared table of cases and checks both against hand-worked weights. Two further tests call
 * one overload directly, for the sum of the weights and for the limit of the mask. The states in
 * the table are listed from the highest layer down.
 */
#include "Runtime/animation/legacy/LayerWeights.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace LayerWeightsTests {

struct WeightCase {
    const char* name;
    std::vector<LayerWeightInput> states;
    std::vector<bool> participates;
    std::vector<float> expected;
};

std::vector<float> General(const WeightCase& c)
{
    // Prefilled with -1, which no case expects, so a slot left unwritten shows up as a mismatch.
    std::vector<float> weights(c.states.size(), -1.0f);
    // std::vector<bool> packs its bits and has no bool pointer to hand out, hence the plain array.
    std::unique_ptr<bool[]> flags(new bool[c.states.size()]);
    for (size_t k = 0; k < c.states.size(); ++k)
        flags[k] = c.participates[k];
    ComputeLayerWeights(c.states.data(), flags.get(), c.states.size(), weights.data());
    return weights;
}

std::vector<float> Fast(const WeightCase& c)
{
    uint32_t mask = 0;
    // Bit k stands for state k, so {false, true, true} becomes 6. The shift holds only for k below
    // 32.
    for (size_t k = 0; k < c.participates.size(); ++k)
        mask |= c.participates[k] ? (1u << k) : 0u;
    std::vector<float> weights(c.states.size(), -1.0f);
    ComputeLayerWeights(c.states.data(), c.states.size(), mask, weights.data());
    return weights;
}

const std::vector<WeightCase>& Cases()
{
    // In "three layers share down" the top takes 0.5, the middle 0.5 of the remaining 0.5, and the
    // bottom the last 0.25.
    static const std::vector<WeightCase> cases = {
        {"one layer averages", {{0, 1.0f}, {0, 1.0f}}, {true, true}, {0.5f, 0.5f}},
        {"upper layer takes its share", {{1, 0.6f}, {0, 1.0f}}, {true, true}, {0.6f, 0.4f}},
        {"upper layer over 1 takes all", {{1, 1.5f}, {0, 1.0f}}, {true, true}, {1.0f, 0.0f}},
        {"a lone light state drives fully", {{0, 0.2f}}, {true}, {1.0f}},
        {"non-participants weigh nothing", {{2, 0.5f}, {1, 0.5f}, {0, 1.0f}}, {false, true, true}, {0.0f, 0.5f, 0.5f}},
        {"three layers share down", {{2, 0.5f}, {1, 0.5f}, {0, 1.0f}}, {true, true, true}, {0.5f, 0.25f, 0.25f}},
        {"a group over 1 is scaled to 1", {{1, 1.0f}, {1, 3.0f}}, {true, true}, {0.25f, 0.75f}},
        {"nothing participating gives zeros", {{0, 1.0f}, {0, 1.0f}}, {false, false}, {0.0f, 0.0f}},
        {"a negligible total gives zeros", {{0, 0.00005f}}, {true}, {0.0f}},
    };
    return cases;
}

TEST(LayerWeightsTests, GeneralAndFastFormsGiveTheTableWeights)
{
    for (const WeightCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<float> general = General(c);
        const std::vector<float> fast = Fast(c);
        ASSERT_EQ(general.size(), c.expected.size());
        for (size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_NEAR(general[k], c.expected[k], 1e-6f) << "state " << k;
            // Exact on purpose: the two forms must agree to the bit, not just within the tolerance
            // above.
            EXPECT_EQ(fast[k], general[k]) << "state " << k;
        }
    }
}

TEST(LayerWeightsTests, ParticipantsWeightsAddUpToOne)
{
    // By the table's rules layer 3 takes 0.3, layer 1 takes 0.2 * 0.7 = 0.14, and layer 0, scaled
    // down from 1.1, shares the last 0.56.
    const std::vector<LayerWeightInput> states = {{3, 0.3f}, {3, 0.9f}, {1, 0.2f}, {0, 0.7f}, {0, 0.4f}};
    const bool flags[] = {true, false, true, true, true};
    std::vector<float> weights(states.size());
    ComputeLayerWeights(states.data(), flags, states.size(), weights.data());
    float total = 0.0f;
    for (float w : weights)
        total += w;
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    EXPECT_EQ(weights[1], 0.0f);
}

TEST(LayerWeightsTests, FastFormReadsNoMoreThanThirtyTwoSlots)
{
    std::vector<LayerWeightInput> slots(40, LayerWeightInput{0, 1.0f});
    std::vector<float> weights(40, -1.0f);
    ComputeLayerWeights(slots.data(), slots.size(), 0xffffffffu, weights.data());
    for (size_t k = 0; k < 32; ++k)
        EXPECT_NEAR(weights[k], 1.0f / 32.0f, 1e-6f);
    // The mask has no bits for these slots, so they must keep their fill value.
    for (size_t k = 32; k < 40; ++k)
        EXPECT_EQ(weights[k], -1.0f);
}

}  // namespace LayerWeightsTests
