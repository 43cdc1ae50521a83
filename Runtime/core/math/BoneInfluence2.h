#pragma once

#include <cstdint>

// Two bone influences of one skinned vertex. The weights are used as they
// are (no renormalisation); the indices select bone matrices.
struct BoneInfluence2 {
    float weight0;
    float weight1;
    int32_t index0;
    int32_t index1;
};
static_assert(sizeof(BoneInfluence2) == 16);
