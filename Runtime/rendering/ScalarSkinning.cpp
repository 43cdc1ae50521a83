/*
 * Skins vertices on the CPU with one templated loop, specialised by influence type and by the
 * channels present. GetScalarSkinKernel picks the instance; the kernel then gets one matrix per
 * vertex from the matching Blend overload and runs each channel through Transform3. The kernels
 * keep no state between calls.
 */
#include "Runtime/rendering/ScalarSkinning.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/rendering/SkinningJobInput.h"

namespace {

// Clamps the index: with 3 bones, 7 reads bone 2 and -1 reads bone 0. There must be at least one
// bone, which SkinScalar checks before its loop.
const float* Bone(const SkinningJobInput& input, int32_t index)
{
    const int32_t last = input.boneCount - 1;
    return input.skinMatrices[index < 0 ? 0 : (index > last ? last : index)].m_Data;
}

// A single bone needs no blending, so this returns the bone's matrix in place and ignores the
// buffer.
const float* Blend(const SkinningJobInput& input, const int32_t& index, float*)
{
    return Bone(input, index);
}

// The result lives in the caller's buffer and is overwritten by the next vertex.
const float* Blend(const SkinningJobInput& input, const BoneInfluence2& influence, float* blended)
{
    const float* b0 = Bone(input, influence.index0);
    const float* b1 = Bone(input, influence.index1);
    for (int i = 0; i < 16; ++i)
        blended[i] = b0[i] * influence.weight0 + b1[i] * influence.weight1;
    return blended;
}

const float* Blend(const SkinningJobInput& input, const BoneInfluence4& influence, float* blended)
{
    const float* b0 = Bone(input, influence.index0);
    const float* b1 = Bone(input, influence.index1);
    const float* b2 = Bone(input, influence.index2);
    const float* b3 = Bone(input, influence.index3);
    for (int i = 0; i < 16; ++i)
        blended[i] = b0[i] * influence.weight0 + b1[i] * influence.weight1 + b2[i] * influence.weight2 +
                     b3[i] * influence.weight3;
    return blended;
}

// The upper 3x3 of the column-major m times v (and the translation when asked).
void Transform3(const float* m, const float* v, float* out, bool translate)
{
    // The result is built apart from the input because callers pass the same array as v and out;
    // writing directly would feed a new x into the y and z rows.
    float r[3];
    for (int row = 0; row < 3; ++row) {
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2];
        if (translate)
            r[row] += m[12 + row];
    }
    std::memcpy(out, r, sizeof r);
}

template <class Influence, bool kNormals, bool kTangents>
void SkinScalar(const SkinningJobInput& input, const void* sourceVoid, void* destinationVoid)
{
    // A job without bones, matrices or influences leaves the destination untouched.
    if (input.boneCount < 1 || input.skinMatrices == nullptr || input.influences == nullptr)
        return;
    const auto* source = static_cast<const uint8_t*>(sourceVoid);
    auto* destination = static_cast<uint8_t*>(destinationVoid);
    const auto* influences = static_cast<const Influence*>(input.influences);
    float blended[16];
    for (int v = 0; v < input.vertexCount; ++v) {
        // Widening to size_t before multiplying keeps the offset from overflowing int on large
        // meshes.
        const uint8_t* in = source + static_cast<size_t>(v) * input.sourceStride;
        uint8_t* out = destination + static_cast<size_t>(v) * input.destinationStride;
        Influence influence;
        std::memcpy(&influence, &influences[v], sizeof influence);
        const float* m = Blend(input, influence, blended);
        float value[4];
        std::memcpy(value, in, 12);
        Transform3(m, value, value, true);
        std::memcpy(out, value, 12);
        if constexpr (kNormals) {
            std::memcpy(value, in + input.normalOffset, 12);
            Transform3(m, value, value, false);
            std::memcpy(out + input.normalOffset, value, 12);
        }
        if constexpr (kTangents) {
            // All 16 bytes are loaded but Transform3 rewrites only the first three floats, so w
            // passes through unchanged.
            std::memcpy(value, in + input.tangentOffset, 16);
            Transform3(m, value, value, false);
            std::memcpy(out + input.tangentOffset, value, 16);
        }
    }
}

template <class Influence>
ScalarSkinKernel Pick(bool normals, bool tangents)
{
    // Asking for tangents without normals gives the positions-only kernel.
    if (!normals)
        return &SkinScalar<Influence, false, false>;
    return tangents ? &SkinScalar<Influence, true, true> : &SkinScalar<Influence, true, false>;
}

} // namespace

ScalarSkinKernel GetScalarSkinKernel(int bonesPerVertex, bool normals, bool tangents)
{
    switch (bonesPerVertex) {
    case 1:
        return Pick<int32_t>(normals, tangents);
    case 2:
        return Pick<BoneInfluence2>(normals, tangents);
    case 4:
        return Pick<BoneInfluence4>(normals, tangents);
    default:
        return nullptr;
    }
}
