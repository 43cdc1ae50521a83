#pragma once

#include <cstdint>

// The skin of one vertex: four weights, then the four bones they belong to.
// Serialized as "weight[0]" … "weight[3]" (float), "boneIndex[0]" …
// "boneIndex[3]" (int): 32 bytes, as in memory and as the script type.
struct BoneInfluence {
    float weight[4] = {};
    int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kBones[i]);
    }
};
static_assert(sizeof(BoneInfluence) == 32);
