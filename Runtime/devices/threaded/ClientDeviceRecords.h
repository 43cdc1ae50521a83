#pragma once

#include <cstdint>

#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/RenderSurface.h"

struct TexEnvDescription;

// What the client hands out before the API object exists: a copy of the
// descriptor and the API state, stored later by whoever executes the
// record (the reader of the stream, or the client itself when it forwards).
template <class Setup, class DeviceState>
struct ClientStateRecord {
    Setup setup;
    const DeviceState* apiState = nullptr;
};
using ClientBlendState = ClientStateRecord<BlendSetup, DeviceBlendState>;
using ClientDepthState = ClientStateRecord<DepthSetup, DeviceDepthState>;
using ClientStencilState = ClientStateRecord<StencilSetup, DeviceStencilState>;
using ClientRasterState = ClientStateRecord<RasterSetup, DeviceRasterState>;

// A texture-combiner program: the API handle and copies of the stages.
struct ClientCombinersRecord {
    TextureCombinersHandle apiHandle;
    TexEnvDescription* texEnvs = nullptr;
    int32_t count = 0;
};

// A render surface as callers see it: the surface fields first, so code that
// reads them through the handle works unchanged, then the API surface.
struct ClientRenderSurface : RenderSurfaceBase {
    RenderSurfaceHandle apiSurface = nullptr;
    int32_t depthFormat = 0;
    int32_t colorFormat = 0;  // the render-texture format a colour surface was made with
};

// A compute program or constant buffer handed out at once; the API handle
// is stored later, by whoever executes the creation.
struct ClientComputeHandle {
    ComputeProgramHandle apiHandle;
    ConstantBufferHandle apiBuffer;
    uint32_t size = 0;  // of a constant buffer
};

// The most constant buffers one compute call takes.
constexpr int kMaxComputeConstantBuffers = 16;

// The engine's handle on an API skinning object: sizes and layout are read
// from and written to the API object, the destination buffer is the
// wrapper's own (the client's buffer, whose API buffer the executing side
// finds). Skinning itself runs through the device operations.
class ClientGPUSkinningInfo : public GPUSkinningInfo {
public:
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* api) : m_Api(api) {}

    GPUSkinningInfo* GetApiInfo() const { return m_Api; }

    int GetVertexCount() const override { return m_Api->GetVertexCount(); }
    uint32_t GetChannelMap() const override { return m_Api->GetChannelMap(); }
    int GetStride() const override { return m_Api->GetStride(); }
    int GetBonesPerVertex() const override { return m_Api->GetBonesPerVertex(); }
    void SetVertexCount(int count) override { m_Api->SetVertexCount(count); }
    void SetChannelMap(uint32_t channels) override { m_Api->SetChannelMap(channels); }
    void SetStride(int stride) override { m_Api->SetStride(stride); }
    void SetBonesPerVertex(int bones) override { m_Api->SetBonesPerVertex(bones); }
    void UpdateSourceData(const void*, const void*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinOnGPU(bool) override {}

private:
    GPUSkinningInfo* m_Api;
};

// The API object behind a client's skinning handle (null stays null).
inline GPUSkinningInfo* ApiSkinningInfo(GPUSkinningInfo* info)
{
    return info ? static_cast<ClientGPUSkinningInfo*>(info)->GetApiInfo() : nullptr;
}
