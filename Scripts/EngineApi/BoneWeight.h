#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"

namespace OrvaneEngine {

// The skin of one vertex: four weights and the four bones they belong to,
// laid out like the engine's bone influences (weights first).
struct BoneWeight {
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    float weight2 = 0.0f;
    float weight3 = 0.0f;
    int32_t boneIndex0 = 0;
    int32_t boneIndex1 = 0;
    int32_t boneIndex2 = 0;
    int32_t boneIndex3 = 0;

    float get_weight0() const { return weight0; }
    void set_weight0(float value) { weight0 = value; }
    float get_weight1() const { return weight1; }
    void set_weight1(float value) { weight1 = value; }
    float get_weight2() const { return weight2; }
    void set_weight2(float value) { weight2 = value; }
    float get_weight3() const { return weight3; }
    void set_weight3(float value) { weight3 = value; }
    int32_t get_boneIndex0() const { return boneIndex0; }
    void set_boneIndex0(int32_t value) { boneIndex0 = value; }
    int32_t get_boneIndex1() const { return boneIndex1; }
    void set_boneIndex1(int32_t value) { boneIndex1 = value; }
    int32_t get_boneIndex2() const { return boneIndex2; }
    void set_boneIndex2(int32_t value) { boneIndex2 = value; }
    int32_t get_boneIndex3() const { return boneIndex3; }
    void set_boneIndex3(int32_t value) { boneIndex3 = value; }

    // The indices, then the weights by bit pattern, shifted and combined.
    int32_t GetHashCode() const;
    // A boxed bone weight with the same indices and exactly equal weights.
    bool Equals(ScriptObject* other) const;
    // Equal indices and weights that are approximately equal as a vector.
    static bool op_Equality(BoneWeight a, BoneWeight b);
    static bool op_Inequality(BoneWeight a, BoneWeight b) { return !op_Equality(a, b); }

    friend bool operator==(BoneWeight a, BoneWeight b) { return op_Equality(a, b); }
    friend bool operator!=(BoneWeight a, BoneWeight b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
