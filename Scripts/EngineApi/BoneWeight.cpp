/*
 * Compares and hashes bone weights for scripts and registers the struct with reflection. Bone
 * indices are compared exactly in both kinds of equality. The weights are compared
 * bit-independently as floats in Equals, but as one Vector4 in op_Equality, so two values can be
 * == and still fail Equals.
 */
#include "Scripts/EngineApi/BoneWeight.h"

#include <typeinfo>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

using namespace ValueTypeSupport;

namespace {

int32_t BoneWeightShiftedLeft(int32_t value, int bits)
{
    // Shifts as unsigned because left-shifting a negative int is undefined before C++20; bits
    // pushed past the top are dropped.
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

bool SameBoneIndices(const BoneWeight& a, const BoneWeight& b)
{
    return a.boneIndex0 == b.boneIndex0 && a.boneIndex1 == b.boneIndex1 && a.boneIndex2 == b.boneIndex2 &&
           a.boneIndex3 == b.boneIndex3;
}

}  // namespace

int32_t BoneWeight::GetHashCode() const
{
    // For indices 1, 2, 4 and 8 the index part is 1 ^ 8 ^ 1 ^ 4 = 12. The different shifts make
    // the hash depend on which slot a value sits in.
    return boneIndex0 ^ BoneWeightShiftedLeft(boneIndex1, 2) ^ (boneIndex2 >> 2) ^ (boneIndex3 >> 1) ^
           BoneWeightShiftedLeft(FloatHash(weight0), 5) ^ BoneWeightShiftedLeft(FloatHash(weight1), 4) ^ (FloatHash(weight2) >> 4) ^
           (FloatHash(weight3) >> 3);
}

bool BoneWeight::Equals(ScriptObject* other) const
{
    // Null for anything but a boxed BoneWeight, so the test below must come before the fields are
    // read.
    const auto* b = static_cast<const BoneWeight*>(UnboxedExactly(other, typeid(BoneWeight)));
    // Plain float comparison: a NaN weight makes a value unequal even to itself.
    return b != nullptr && SameBoneIndices(*this, *b) && weight0 == b->weight0 && weight1 == b->weight1 &&
           weight2 == b->weight2 && weight3 == b->weight3;
}

bool BoneWeight::op_Equality(BoneWeight a, BoneWeight b)
{
    return SameBoneIndices(a, b) && Vector4::op_Equality(Vector4(a.weight0, a.weight1, a.weight2, a.weight3),
                                                     Vector4(b.weight0, b.weight1, b.weight2, b.weight3));
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::BoneWeight, FIELD(weight0), FIELD(weight1), FIELD(weight2), FIELD(weight3),
                     FIELD(boneIndex0), FIELD(boneIndex1), FIELD(boneIndex2), FIELD(boneIndex3),
                     METHOD(get_weight0), METHOD(set_weight0), METHOD(get_weight1), METHOD(set_weight1),
                     METHOD(get_weight2), METHOD(set_weight2), METHOD(get_weight3), METHOD(set_weight3),
                     METHOD(get_boneIndex0), METHOD(set_boneIndex0), METHOD(get_boneIndex1), METHOD(set_boneIndex1),
                     METHOD(get_boneIndex2), METHOD(set_boneIndex2), METHOD(get_boneIndex3), METHOD(set_boneIndex3),
                     METHOD(GetHashCode), METHOD(Equals), METHOD(op_Equality), METHOD(op_Inequality));
