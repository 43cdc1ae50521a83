/*
 * Shares out weight among the states driving one curve, layer by layer from the front; both
 * overloads use one routine and differ only in their participant test.
 */
#include "Runtime/animation/legacy/LayerWeights.h"

#include <algorithm>

namespace {

constexpr float kMinTotalWeight = 1e-4f;

template <class Participates>
void WeighLayers(const LayerWeightInput* states, size_t count, Participates participates, float* weights)
{
    float remaining = 1.0f;
    float total = 0.0f;
    size_t begin = 0;
    while (begin < count) {
        size_t end = begin;
        float sum = 0.0f;
        do {
            if (participates(end))
                sum += states[end].weight;
            ++end;
        } while (end < count && states[end].layer == states[end - 1].layer);

        // A top layer of weight 0.6 leaves 0.4; two states of weight 1 below sum to 2, so the
        // factor is 0.4 / 2 and each gets 0.2.
        const float factor = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining - remaining * sum, 0.0f);
        for (size_t k = begin; k < end; ++k) {
            weights[k] = participates(k) ? states[k].weight * factor : 0.0f;
            total += weights[k];
        }
        begin = end;
    }

    const float scale = total > kMinTotalWeight ? 1.0f / total : 0.0f;
    for (size_t k = 0; k < count; ++k)
        weights[k] *= scale;
}

}  // namespace

void ComputeLayerWeights(const LayerWeightInput* states, const bool* participates, size_t count, float* weights)
{
    WeighLayers(states, count, [participates](size_t k) { return participates[k]; }, weights);
}

void ComputeLayerWeights(const LayerWeightInput* slots, size_t slotCount, uint32_t mask, float* weights)
{
    // Shifting the 32-bit mask by 32 or more is undefined, so later slots get no weight written.
    slotCount = std::min<size_t>(slotCount, 32);
    WeighLayers(slots, slotCount, [mask](size_t k) { return ((mask >> k) & 1u) != 0; }, weights);
}
