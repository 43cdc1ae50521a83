#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/mesh/BlendShapeData.h"
#include "Runtime/rendering/SkinningJobInput.h"

namespace {

// Two vertices of position and normal, with `extra` bytes after each.
std::vector<float> TwoVertices(int extraFloats)
{
    const int stride = 6 + extraFloats;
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
    const int32_t bones[2] = {0, 0};
    job.bonesPerVertex = 1;
    job.influences = bones;
    job.boneCount = 1;
    job.blendShapeCount = 1;
    job.blendShapeData = &shapes;
    job.AllocateBuffer();
    job.skinMatrices[0].MakeScale(Vector3f(2, 2, 2));
    job.blendShapeWeights[0] = 0.5f;
    SkinMeshJob(job);
    job.ReleaseBuffer();
    EXPECT_EQ(destination[6], -2.0f);
    EXPECT_EQ(destination[7], 1.0f) << "(0 + 0.5) scaled by 2";
    EXPECT_EQ(source[7], 0.0f) << "the source is left alone";
}
