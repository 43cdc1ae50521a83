#pragma once

#include <cstdint>

// Four bone influences of one skinned vertex. The weights are used as they
// are (no renormalisation); the indices select bone matrices.
struct BoneInfluence4 {
    float weight0;
    float weight1;
    float weight2;
    float weight3;
    int32_t index0;
    int32_t index1;
    int32_t index2;
    int32_t index3;
};
static_assert(sizeof(BoneInfluence4) == 32);
