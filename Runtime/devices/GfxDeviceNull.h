#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Runtime/devices/GfxThreadableDevice.h"

// The device without a rendering API: every operation is done without
// drawing. State objects are cached by descriptor, the matrices, lights,
// switches and rectangles are kept, surfaces are records, vertex buffers keep
// a CPU copy, the read-back is black, and no GPU program, skinning object or
// texture is made. It answers as the renderer type it was made for.
class GfxDeviceNull : public GfxThreadableDevice {
public:
    using GfxDevice::SetRenderTargets;

    explicit GfxDeviceNull(GfxRenderer renderer = GfxRenderer::OpenGLES30);
    ~GfxDeviceNull() override;

    void InvalidateState() override {}
    void Clear(uint32_t /*clearFlags*/, const float* /*color*/, float /*depth*/, int /*stencil*/) override {}
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    void SetBlendState(const DeviceBlendState* /*state*/, float /*alphaRef*/) override {}
    void SetRasterState(const DeviceRasterState* /*state*/) override {}
    void SetDepthState(const DeviceDepthState* /*state*/) override {}
    void SetStencilState(const DeviceStencilState* /*state*/, int /*stencilRef*/) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool inverted) override { m_UserBackfaceMode = inverted; }
    void SetWireframe(bool enable) override { m_Wireframe = enable; }
    bool GetWireframe() override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { m_View = matrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_DeviceProjection; }
    void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) override;
    void SetFFLighting(bool /*lightingOn*/, bool /*separateSpecular*/, uint8_t /*colorMaterialMode*/) override {}
    void SetMaterial(const float* /*ambient*/, const float* /*diffuse*/, const float* /*specular*/,
                     const float* /*emissive*/, float /*shininess*/) override {}
    void SetColor(const float* /*color*/) override {}
    void EnableFog(const GfxFogParams& /*fog*/) override {}
    void DisableFog() override {}

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() override { return m_ScissorEnabled; }
    void GetScissorRect(int out[4]) override;

    // Combiners are records of their stage count.
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    void SetTextureCombiners(TextureCombinersHandle /*handle*/, const Tintscript::PropertySheet* /*props*/) override {}
    void SetTexture(int32_t, int, int, TextureID, int32_t, float) override {}
    void SetTextureParams(TextureID, int32_t, int32_t, int32_t, int, bool, int32_t) override {}
    void SetTextureTransform(int, int32_t, int32_t, bool, const float*) override {}
    void SetTextureName(TextureID, const char*) override {}
    bool IsShaderActive(int32_t /*shaderType*/) override { return false; }
    // Sub-programs belong to the shader code, which frees them itself.
    void DestroySubProgram(Tintscript::SubProgram* /*subProgram*/) override {}

    void DisableLights(int /*startLight*/) override {}
    // Lights 0-7 go into the built-in light vectors; others are ignored.
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float* /*ambient*/) override {}

    // Buffers keep a CPU copy of their vertices and draw nothing.
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo* /*info*/) override {}
    void SkinOnGPU(GPUSkinningInfo* /*info*/, bool /*lastThisFrame*/) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

    // Render surfaces are records of their size; the first colour target and
    // the depth target become the active pair.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                 int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                 int32_t dimension, int32_t depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int32_t face) override;
    void ResolveColorSurface(RenderSurfaceHandle /*source*/, RenderSurfaceHandle /*destination*/) override {}
    void DiscardContents(RenderSurfaceHandle& /*surface*/) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return GetActiveDepthSurface(); }
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    void UploadTexture2D(TextureID, int32_t, const uint8_t*, int, int, int, int32_t, int, uint32_t, int, int32_t,
                         int32_t) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int32_t, int32_t) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int32_t, int, uint32_t, int32_t) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int32_t, int, uint32_t) override {}
    // Forgets the texture's native mapping.
    void DeleteTexture(TextureID tex) override { ForgetNativeTexture(tex); }

    bool IsFrameStartAllowed() override { return true; }
    // There is no image to read into: false.
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall(bool /*immediateMode*/) override {}
    bool IsPositionRequiredForTexGen(int /*unit*/) override { return false; }
    bool IsNormalRequiredForTexGen(int /*unit*/) override { return false; }
    bool IsPositionRequiredForAnyTexGen() override { return false; }
    bool IsNormalRequiredForAnyTexGen() override { return false; }
    // Recreates every buffer of the list, then the dynamic buffer.
    void ReloadResources() override;

    void SetRenderThreadActive(bool /*onRenderThread*/) override {}
    bool IsCombineModeSupported(uint32_t /*combineMode*/) override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle, const TexEnvData*, const float (*)[4]) override {}
    void SetShadersThreadable(const ChannelAssigns*, GpuProgram**, const GpuProgramParameters**,
                              const uint8_t**) override
    {
    }
    void CompileProgramForFog(Tintscript::SubProgram& /*program*/, int /*fogMode*/) override {}
    void RegisterNativeTextureThreadable(TextureID tex, intptr_t nativeTex) override
    {
        RegisterNativeTexture(tex, nativeTex);
    }

    // Immediate mode collects the vertices and forgets them when the list is
    // drawn.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;

    // A vertex of the open immediate-mode list.
    struct ImmediateVertexData {
        float position[3];
        float normal[3];
        uint32_t color;  // 8-bit RGBA, R in the lowest byte
        float texCoords[8][3];
    };
    const std::vector<ImmediateVertexData>& GetImmediateVertices() const { return m_Immediate; }

    int GetNormalizationMode() const { return m_NormalizationMode; }
    bool IsWindingMirrored() const { return m_OddNegativeScale; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }

private:
    template <class State, class Setup>
    static const State* FindOrCreate(std::map<Setup, std::unique_ptr<State>>& cache, const Setup& desc);

    std::map<BlendSetup, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<DepthSetup, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<StencilSetup, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<RasterSetup, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    std::vector<ImmediateVertexData> m_Immediate;
    ImmediateVertexData m_Current = {};
    GfxPrimitiveType m_ImmediateType = GfxPrimitiveType::Triangles;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<int>> m_Combiners;
    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_UserBackfaceMode = false;
    bool m_Wireframe = false;
    int m_NormalizationMode = 0;
    bool m_OddNegativeScale = false;
};
