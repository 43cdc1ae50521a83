#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/gles/TFMethod.h"

// One generated skinning program, cached by (channel map, bones per vertex,
// method kind, rounded bone count). Attribute locations in the order
// "in_vertex", "in_normal", "in_tangent", "in_boneIndices",
// "in_boneWeights" (-1 when the program has none).
struct SkinningProgramGLES30 {
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint boneLocation = -1;  // uniform location of "bones", or block index of "MtxBlock"
    GLint attributes[5] = {-1, -1, -1, -1, -1};
};

// GPU skinning on the OpenGL ES 3.0 device by transform feedback: the source
// vertices with their skin live in a GL buffer of interleaved records (the
// vertex words, then the skin words), a generated vertex shader blends each
// vertex's bone matrices, and with rasterisation off the skinned position,
// normal and tangent are captured straight into stream 0 of the destination
// buffer (GLES3VBO::GetTransformFeedbackBuffer). Bone counts are rounded up
// to multiples of 8 so that meshes share programs; the bone-matrix transport
// (TFMethod) is chosen at the first bone upload and changed only when it
// cannot take a new count.
//
// SkinOnGPU queues the info; the pending passes run together, sorted by
// program, when one is queued with lastThisFrame (or at
// FlushTransformFeedbackSkinningGLES30). An info destroyed while queued
// leaves the queue. The info keeps a copy of its interleaved source records,
// from which it rebuilds its source buffer after a context loss (the device's
// ReloadResources). Thread that owns the GL context.
class TransformFeedbackSkinningInfo : public GPUSkinningInfo {
public:
    TransformFeedbackSkinningInfo() = default;
    // Leaves the pending batch; deletes the method, the source buffer, the
    // vertex array and the transform feedback object.
    ~TransformFeedbackSkinningInfo() override;

    // A change of the source layout rebuilds the vertex array (and looks the
    // program up again) at the next bone upload.
    void SetChannelMap(uint32_t channels) override;
    void SetStride(int stride) override;
    void SetBonesPerVertex(int bones) override;

    // Grows the source buffer to the records of vertexCount vertices; when it
    // grew or dirty is set, uploads the interleaved records.
    void UpdateSourceData(const void* vertices, const void* skin, bool dirty) override;
    // Rounds the count up to a multiple of 8, keeps or chooses the method,
    // writes the bone rows, then makes sure of the program and vertex array.
    void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) override;
    void SkinOnGPU(bool lastThisFrame) override;

    // 32-bit words per source record: vertex words, then 1, 4 or 8 skin words
    // for 1, 2 or 4 bones (any other count reads as 4).
    int GetSourceFloatsPerVertex() const;
    int GetBoneCount() const { return m_BoneCount; }
    const TFMethod* GetMethod() const { return m_Method.get(); }
    const SkinningProgramGLES30* GetProgram() const { return m_Program; }
    GLuint GetVertexArray() const { return m_VertexArray; }
    GLuint GetSourceBuffer() const { return m_SourceBuffer; }
    GLuint GetTransformFeedback() const { return m_TransformFeedback; }

    // One skinning pass of this info (the flush runs them).
    void RunPass();
    // After a context loss (every GL object of the old context is gone): lets
    // go of the lost objects without a GL call and uploads the source records
    // it keeps into a new buffer; the transport, the program and the vertex
    // array are made again at the next bone upload, so the skinned result is
    // the one from before the loss.
    void RecreateAfterContextLoss();

private:
    void EnsureProgramAndVertexArray();
    void BuildVertexArray();
    void ForgetVertexArray();

    void UploadSourceRecords();

    // The interleaved records last uploaded, kept to rebuild the source
    // buffer after a context loss.
    std::vector<float> m_SourceRecords;
    GLuint m_SourceBuffer = 0;
    int32_t m_SourceCapacity = 0;
    std::unique_ptr<TFMethod> m_Method;
    int32_t m_BoneCount = 0;
    GLuint m_VertexArray = 0;
    GLuint m_TransformFeedback = 0;
    const SkinningProgramGLES30* m_Program = nullptr;
};

// The skinning vertex shader for a channel map (bits 0, 1, 5), bones per
// vertex (1, 2, else 4), method kind and rounded bone count.
std::string SkinningVertexShaderTextGLES30(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCount);
// Runs every pending skinning pass, ordered by program then by transform
// feedback object, with rasterisation off; the batch is emptied.
void FlushTransformFeedbackSkinningGLES30();
// Passes waiting for the next flush.
size_t PendingTransformFeedbackSkinningCount();
// Programs in the cache.
size_t TransformFeedbackSkinningProgramCount();
// Deletes every cached program, its vertex shader and the shared fragment
// shader (the device's destruction).
void ReleaseTransformFeedbackSkinningResources();
// After a context loss: empties the program cache and the pending batch and
// forgets the shared fragment shader, without a GL call.
void ForgetLostTransformFeedbackSkinningResources();
