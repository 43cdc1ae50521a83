/*
 * Runs SkinMeshJob on small vertex buffers and compares the destination with values worked out by
 * hand or with the scalar kernels. A job holds raw pointers and byte strides, so the vectors
 * behind it must outlive the call. Where a test uses the job's own buffer, it sets the bone and
 * blend shape counts, calls AllocateBuffer, fills in matrices and weights, runs the job and then
 * calls ReleaseBuffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/mesh/BlendShapeData.h"
#include "Runtime/rendering/ScalarSkinning.h"
#include "Runtime/rendering/SkinningJobInput.h"

namespace {

// Two vertices of position and normal, with `extra` bytes after each.
std::vector<float> TwoVertices(int extraFloats)
{
    // Counted in floats, while the job counts in bytes: 5 extra floats give 11 in all, the stride
    // of 44 that the copy test passes.
    const int stride = 6 + extraFloats;
    // The 9s that the two copies below leave in place mark the filler, so a test can see whether
    // it was carried over.
    std::vector<float> vertices(2 * stride, 9.0f);
    const float first[6] = {0.5f, 1, 2, 0, 1, 0};
    const float second[6] = {-1, 0, 0, 1, 0, 0};
    std::memcpy(&vertices[0], first, sizeof first);
    std::memcpy(&vertices[stride], second, sizeof second);
    return vertices;
}

SkinningJobInput PositionNormalJob(const std::vector<float>& source, std::vector<float>& destination, int stride)
{
    SkinningJobInput job;
    job.source = source.data();
    job.destination = destination.data();
    // `stride` is in bytes and must match the layout of both vectors; the normal follows the three
    // position floats, hence the offset of 12.
    job.sourceStride = job.destinationStride = stride;
    job.normalOffset = 12;
    job.skinNormals = true;
    job.vertexCount = 2;
    return job;
}

} // namespace

TEST(SkinMeshJobTest, WithoutBonesOrBlendShapesTheVerticesAreCopiedByteForByte)
{
    const std::vector<float> source = TwoVertices(5);
    std::vector<float> destination(source.size(), 0.0f);
    SkinningJobInput job = PositionNormalJob(source, destination, 44);
    EXPECT_EQ(SkinMeshJob(job), 0);
    EXPECT_EQ(destination, source);
}

TEST(SkinMeshJobTest, TwoHalfWeightsOnTwoTranslationsMoveByTheirMeanForAnyStride)
{
    // Packed vertices take the kernel directly; a wider stride goes through
    // the gathered path, carrying the other bytes over.
    for (int extra : {0, 3}) {
        const int stride = 24 + extra * 4;
        const std::vector<float> source = TwoVertices(extra);
        std::vector<float> destination(source.size(), 0.0f);
        SkinningJobInput job = PositionNormalJob(source, destination, stride);
        // The second vertex names the bones in reverse order, which must not matter. The mean of
        // the moves 1 and 3 is 2, so x goes from 0.5 to 2.5 and from -1 to 1.
        const BoneInfluence2 influences[2] = {{0.5f, 0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}};
        job.bonesPerVertex = 2;
        job.influences = influences;
        job.boneCount = 2;
        job.AllocateBuffer();
        job.skinMatrices[0].MakeTranslation(Vector3f(1, 0, 0));
        job.skinMatrices[1].MakeTranslation(Vector3f(3, 0, 0));
        SkinMeshJob(job);
        job.ReleaseBuffer();
        const int step = stride / 4;
        EXPECT_EQ(destination[0], 2.5f) << stride;
        EXPECT_EQ(destination[step], 1.0f) << stride;
        EXPECT_EQ(std::vector<float>(destination.begin() + 3, destination.begin() + 6),
                  (std::vector<float>{0, 1, 0}))
            << "the normal is unchanged, stride " << stride;
        // Runs only for the wide stride: 36 bytes are 9 floats, so floats 6 to 8 are checked.
        // Packed vertices have a step of 6.
        for (int i = 6; i < step; ++i)
            EXPECT_EQ(destination[i], 9.0f) << "carried over, stride " << stride;
    }
}

TEST(SkinMeshJobTest, BlendShapesApplyBeforeTheBones)
{
    BlendShapeData shapes;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 1, 0);
    delta.index = 1;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.channels.resize(1);
    shapes.channels[0].frameIndex = 0;
    shapes.channels[0].frameCount = 1;
    shapes.fullWeights.push_back(1.0f);

    const std::vector<float> source = TwoVertices(0);
    std::vector<float> destination(source.size(), 0.0f);
    SkinningJobInput job = PositionNormalJob(source, destination, 24);
    // With one bone a vertex the influences are bare bone indices without weights.
    const int32_t bones[2] = {0, 0};
    job.bonesPerVertex = 1;
    job.influences = bones;
    job.boneCount = 1;
    job.blendShapeCount = 1;
    job.blendShapeData = &shapes;
    job.AllocateBuffer();
    job.skinMatrices[0].MakeScale(Vector3f(2, 2, 2));
    // Half of the delta lifts y from 0 to 0.5, and the bone doubles that to 1. Were the bone
    // applied first, y would end at 0.5.
    job.blendShapeWeights[0] = 0.5f;
    SkinMeshJob(job);
    job.ReleaseBuffer();
    EXPECT_EQ(destination[6], -2.0f);
    EXPECT_EQ(destination[7], 1.0f) << "(0 + 0.5) scaled by 2";
    EXPECT_EQ(source[7], 0.0f) << "the source is left alone";
}

namespace {

// Bone b: a rotation about an axis of its own, a scale and a translation.
Matrix4x4f TestBone(int b)
{
    Matrix4x4f m;
    m.MakeIdentity();
    const float c = std::cos(0.3f * b), s = std::sin(0.3f * b);
    // Only this entry gets the extra factor, so from bone 1 on the upper 3x3 part is no pure
    // rotation. Bone 0 is just a move by 1 along z.
    m.Get(0, 0) = c * (1.0f + 0.1f * b);
    m.Get(0, 1) = -s;
    m.Get(1, 0) = s;
    m.Get(1, 1) = c;
    m.Get(2, 2) = 1.0f - 0.05f * b;
    m.Get(0, 3) = 0.5f * b;
    m.Get(1, 3) = -0.25f * b;
    m.Get(2, 3) = 1.0f + b;
    return m;
}

} // namespace

// The plain kernels over a padded layout give what the vectorised ones give
// over the packed one, for every bone count and channel set, with weights
// that do not sum to 1 and indices outside the bones; padding stays as it was.
TEST(SkinMeshJobTest, ScalarKernelsAgreeWithTheVectorisedOnes)
{
    // Not a multiple of 2, 4 or 8, so a kernel that takes vertices in groups also has to deal with
    // a remainder.
    constexpr int kVertexCount = 37;
    constexpr int kBones = 5;
    std::vector<Matrix4x4f> bones;
    for (int b = 0; b < kBones; ++b)
        bones.push_back(TestBone(b));
    std::vector<int32_t> one(kVertexCount);
    std::vector<BoneInfluence2> two(kVertexCount);
    std::vector<BoneInfluence4> four(kVertexCount);
    for (int v = 0; v < kVertexCount; ++v) {
        one[v] = v % 7 - 1;  // -1 and 5 are clamped
        // The weights sum to 0.9, and the second index runs through 0 to 7, past the last bone, 4.
        two[v] = {0.7f, 0.2f, v % kBones, (v * 3 + 9) % 8};
        // The weights sum to 1.1; the third index is below the bones and the fourth climbs to 38.
        four[v] = {0.5f, 0.25f, 0.2f, 0.15f, v % kBones, (v + 1) % kBones, -3, v + 2};
    }
    // Looked up by bonesPerVertex - 1; the gap is for three bones, which have no influence type.
    const void* influences[] = {one.data(), two.data(), nullptr, four.data()};
    struct Channels {
        bool normals, tangents;
        int packedFloats;
    };
    for (const Channels channels : {Channels{false, false, 3}, Channels{true, false, 6}, Channels{true, true, 10}})
        for (int bonesPerVertex : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, " << channels.packedFloats << " floats");
            constexpr int kPaddedFloats = 13;
            std::vector<float> packed(size_t(kVertexCount) * channels.packedFloats);
            std::vector<float> padded(size_t(kVertexCount) * kPaddedFloats, 0.0f);
            for (int v = 0; v < kVertexCount; ++v)
                for (int f = 0; f < channels.packedFloats; ++f) {
                    const float value = std::sin(1.7f * v + 0.9f * f);
                    // Float 3 goes to 4, float 6 to 8 and float 9 to 11, which leaves 3, 7 and 12
                    // as filler.
                    packed[size_t(v) * channels.packedFloats + f] = value;
                    // Padded: position at 0, normal at 4, tangent at 8, the rest filler.
                    const int at = f < 3 ? f : (f < 6 ? f + 1 : f + 2);
                    padded[size_t(v) * kPaddedFloats + at] = value;
                }
            // These sit right after the position and the normal, where a kernel that stores four
            // floats for a three-float vector would overwrite them.
            for (int v = 0; v < kVertexCount; ++v)
                padded[size_t(v) * kPaddedFloats + 3] = padded[size_t(v) * kPaddedFloats + 7] = 42.0f;

            SkinningJobInput job;
            job.bonesPerVertex = bonesPerVertex;
            job.influences = influences[bonesPerVertex - 1];
            job.boneCount = kBones;
            // Points at the test's own matrices, so this job neither allocates nor releases a
            // buffer.
            job.skinMatrices = bones.data();
            job.skinNormals = channels.normals;
            job.skinTangents = channels.tangents;
            job.vertexCount = kVertexCount;
            job.sourceStride = job.destinationStride = channels.packedFloats * 4;
            job.normalOffset = 12;
            job.tangentOffset = 24;
            std::vector<float> vectorised(packed.size());
            job.source = packed.data();
            job.destination = vectorised.data();
            SkinMeshJob(job);

            // The job is reused with the padded layout. Its source and destination still point at
            // the packed buffers, but the scalar kernel gets its buffers as arguments.
            job.sourceStride = job.destinationStride = kPaddedFloats * 4;
            job.normalOffset = 16;
            job.tangentOffset = 32;
            // Starts as a copy of the source, because the kernel writes just the skinned channels
            // and the filler is compared afterwards.
            std::vector<float> scalar = padded;
            const ScalarSkinKernel kernel = GetScalarSkinKernel(bonesPerVertex, channels.normals, channels.tangents);
            ASSERT_NE(kernel, nullptr);
            kernel(job, padded.data(), scalar.data());
            for (int v = 0; v < kVertexCount; ++v) {
                for (int f = 0; f < channels.packedFloats; ++f) {
                    const int at = f < 3 ? f : (f < 6 ? f + 1 : f + 2);
                    ASSERT_NEAR(scalar[size_t(v) * kPaddedFloats + at],
                                vectorised[size_t(v) * channels.packedFloats + f], 1e-4f)
                        << "vertex " << v << " float " << f;
                }
                EXPECT_EQ(scalar[size_t(v) * kPaddedFloats + 3], 42.0f);
                EXPECT_EQ(scalar[size_t(v) * kPaddedFloats + 7], 42.0f);
            }
        }
    EXPECT_EQ(GetScalarSkinKernel(3, true, true), nullptr);
}
