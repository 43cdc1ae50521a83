#pragma once

#include <cstdint>

class Matrix4x4f;
class VBO;

// Skinning of one mesh on the GPU, as a device that can skin there hands it
// out (GfxDevice::CreateGPUSkinningInfo). The source vertices hold a
// position, then a normal and a tangent when present; channelMap says which,
// as vertex channel bits (bit 0 position, bit 1 normal, bit 5 tangent), and
// stride is their size in bytes (12, 24, 28 or 40). The skinned vertices go
// to stream 0 of destVBO in the same layout. Each vertex has 1, 2 or 4 bone
// influences; the skin data of UpdateSourceData is, per vertex, one int32
// bone index, or two float weights then two int32 indices, or four weights
// then four indices.
//
// The renderer sets the fields whenever the mesh changes, hands over the
// source with UpdateSourceData (dirty when it changed), then every frame the
// bone poses and SkinOnGPU, the last mesh of the frame with lastThisFrame.
class GPUSkinningInfo {
public:
    virtual ~GPUSkinningInfo() = default;

    virtual int GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t channels) { m_ChannelMap = channels; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

    virtual void UpdateSourceData(const void* vertices, const void* skin, bool dirty) = 0;
    // Bone poses as column-major matrices.
    virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) = 0;
    virtual void SkinOnGPU(bool lastThisFrame) = 0;

protected:
    int32_t m_VertexCount = 0;
    uint32_t m_ChannelMap = 0;
    int32_t m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int32_t m_BonesPerVertex = 4;
};
