#pragma once

#include <cstddef>
#include <cstdint>

// What the layer weighting reads of one legacy animation state.
struct LayerWeightInput {
    int32_t layer = 0;
    float weight = 0.0f;
};

// Fills one weight per state for one bound curve. The states come in list
// order, sorted so that layers descend. Consecutive states of one layer form
// a group; groups take their share of what the higher ones left, a group
// whose weights add up to more than 1 is scaled down to 1, and the weights of
// the participants are finally normalised to add up to 1 (all 0 when their
// total is 1e-4 or less). Non-participants get 0.
//
// General form: every state of the list, participates[k] telling whether
// state k has a curve for the binding and plays.
void ComputeLayerWeights(const LayerWeightInput* states, const bool* participates, size_t count, float* weights);

// Fast form: the cached active slots (at most 32, in list order), the
// participants being the slots whose bit is set in mask.
void ComputeLayerWeights(const LayerWeightInput* slots, size_t slotCount, uint32_t mask, float* weights);
