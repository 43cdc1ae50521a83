#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/gles/FixedFunctionState.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles/RenderStateGLES.h"
#include "Runtime/devices/gles/ImmediateModeGLES30.h"
#include "Runtime/devices/gles/TextureUploadGLES30.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

class FixedFunctionProgramGLES;
class FramebufferCacheGLES30;
class RenderSurfaceGLES30;
class TransformFeedbackSkinningInfo;
struct FramebufferGLES30;

// The OpenGL ES 3.0 device. It keeps one record of what it last told GL
// (blend, depth, stencil, raster, viewport, scissor, texture units, program)
// so that a request that changes nothing issues no GL call; InvalidateState
// puts every cached value back to "unknown". Matrices, lighting, material,
// fog and texture stages are gathered lazily and sent once per draw by
// BeforeDrawCall, with either the pass's GLSL program or a fixed-function
// program generated, linked and cached per distinct state. The context must
// be current on the calling thread; no GL error is checked.
class GfxDeviceGLES30 : public GfxThreadableDevice,
                        public VertexDrawHostGLES30,
                        public TextureUploadHostGLES30,
                        public ImmediateDrawHostGLES30 {
public:
    using GfxDevice::SetRenderTargets;

    // Builds the device over the current context: prints "Creating OpenGL ES
    // 3.0 graphics device", resets every cache and takes the dummy surfaces
    // as back buffer. The capabilities must be filled before
    // (InitCapsGLES30Device).
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    // ---- Render state ----
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    // The state must not be null.
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool inverted) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetInvertProjectionMatrix(bool) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int out[4]) override;

    // ---- Transforms and fixed-function state ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_Projection; }
    void SetNormalizationBackface(int normalizationMode, bool mirrored) override;
    void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetAmbient(const float ambient[4]) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void DisableLights(int startLight) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    // ---- Texture stages and textures ----
    // Null when count + 3 attributes would reach maxVertexAttribs.
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                       const float texColors[][4]) override;
    bool IsCombineModeSupported(uint32_t) override { return true; }
    // Binds unless the unit (below the stage count) already holds the
    // texture; unknown ids are skipped. A mip bias of +infinity keeps the
    // unit's stored bias.
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override;
    // Sampler state lives on the texture object: wrap, filters, anisotropy.
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID, const char*) override {}
    // The uploads of TextureUploadGLES30.h; upload flags and usage mode are
    // not used.
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int32_t usageMode,
                         int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         int32_t format, int mipCount, uint32_t uploadFlags) override;
    // SetTexture on unit 0 (mip bias kept), so the unit cache stays right.
    void BindTextureForUpload(TextureID tex, int32_t dimension) override;
    // Deletes the GL texture, resets every unit that held it and forgets the id.
    void DeleteTexture(TextureID tex) override;
    intptr_t GetNativeTexturePointer(TextureID tex) override;
    void RegisterNativeTextureThreadable(TextureID, intptr_t) override {}

    // ---- Programs and the per-draw commit ----
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out) override;
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                              const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6]) override;
    void CompileProgramForFog(Tintscript::SubProgram& program, int fogMode) override;
    bool IsShaderActive(int32_t) override { return m_Program != nullptr; }
    void DestroySubProgram(Tintscript::SubProgram* subProgram) override;
    void SetConstantBufferInfo(int bufferId, int size) override;
    void SetRenderThreadActive(bool) override {}
    // Sends everything a draw needs besides vertex data and render state.
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int unit) override;
    bool IsNormalRequiredForTexGen(int unit) override;
    bool IsPositionRequiredForAnyTexGen() override;
    bool IsNormalRequiredForAnyTexGen() override;

    // ---- Vertex buffers, immediate mode and skinning ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // Transform-feedback skinning (TransformFeedbackSkinningInfo) when the
    // capabilities have it, else null; the other slots forward to the info
    // and do nothing for null. The device knows its live infos, to rebuild
    // them after a context loss.
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
    // Immediate mode (ImmediateModeGLES30), made on first use; its quad
    // index buffer goes back to the pool with InvalidateState.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    ImmediateModeGLES30& GetImmediateMode();
    void BeforeImmediateDraw() override { BeforeDrawCall(true); }
    void CountImmediateDraw(int primitives, int vertices) override { CountDraw(primitives, vertices, 0); }

    // ---- What the vertex buffers need of the device ----
    void PrepareVertexDraw(bool colorFromByteChannel, GfxPrimitiveType topology) override;
    uint32_t TexGenPositionUnits() override;
    uint32_t TexGenNormalUnits() override;
    void CountDraw(int primitives, int vertices, int64_t drawNanoseconds) override;

    // ---- The host's screen surfaces ----
    // Surfaces over the host's renderbuffers or textures, its framebuffer
    // for a pair, and the back buffer (bound at once).
    RenderSurfaceHandle CreateColorSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override;
    RenderSurfaceHandle CreateDepthSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override;
    void DestroyRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface) override;
    void SetRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                              int framebuffer) override;
    void SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth) override;

    // ---- Render targets and read-back ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                 int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                 int32_t dimension, int32_t depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int32_t face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    // Reads the current target as RGBA bytes, rows bottom-up.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    // ---- Frames, context and reload ----
    bool IsFrameStartAllowed() override { return true; }
    // Clears the whole screen framebuffer when the capabilities ask for it.
    void BeginFrame() override;
    // Lets the driver drop the screen's depth, advances the buffer pool.
    void EndFrame() override;
    bool IsValidState() override { return true; }
    // False when the context is gone; reloads every GL object when it was
    // replaced; then forgets every cached state.
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void BeginPluginRendering() override {}
    void EndPluginRendering() override { InvalidateState(); }
    void ReloadResources() override;

    // ---- For the device's own helpers ----
    // glActiveTexture unless the unit is the active one.
    void ActivateTextureUnit(int unit);
    // glUseProgram unless it is the current program.
    void UseProgram(GLuint name) { UseProgramCached(m_State, name); }
    void SetVertexColor8Bit(bool on) { m_State.vertexColorPresent = on; }
    DeviceStateGLES& GetState() { return m_State; }
    const DeviceStateGLES& GetState() const { return m_State; }
    FramebufferGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    FramebufferGLES30* GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void SetDefaultFramebuffer(FramebufferGLES30* framebuffer) { m_DefaultFramebuffer = framebuffer; }
    // The framebuffer cache, made on first use.
    FramebufferCacheGLES30& GetFramebufferCache();
    // The number of fixed-function programs, vertex and fragment shaders cached.
    size_t FixedFunctionProgramCount() const { return m_FFPrograms.size(); }
    size_t FixedFunctionVertexShaderCount() const { return m_FFVertexShaders.size(); }
    size_t FixedFunctionFragmentShaderCount() const { return m_FFFragmentShaders.size(); }
    float GetShininess() const { return m_Material.shininess; }
    int GetTextureStageCount() const { return m_State.textureStageCount; }

private:
    void ApplyWinding();
    void ApplyDepthStateDirectly(const DeviceDepthState* state, bool write);
    bool CurrentTargetHasColor() const;
    void ResetStateRecord();
    void ResetBuiltinVectors();
    void CommitFixedFunction(const BuiltinShaderParamIndices*& indices, UniformValueCacheGLES*& cache,
                             const std::vector<ConstantBufferParams>*& blocks);
    void UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices,
                               const std::vector<ConstantBufferParams>& blocks);
    void UploadMatrix(const BuiltinShaderParamIndices::MatrixParamData& entry,
                      const std::vector<ConstantBufferParams>& blocks, const float* values, int size);
    void ApplyPropertyBlock(UniformValueCacheGLES* cache);
    void ApplyPropertyEntry(UniformValueCacheGLES& cache, const PropertyEntry& entry, const float* values);
    void ClearFixedFunctionCaches();
    // After a context loss: the skinning programs are forgotten and every live
    // skinning info rebuilds its source buffer.
    void RecreateSkinningAfterContextLoss();
    // The pieces the surfaces, framebuffers and buffers code serves.
    void BindDefaultTarget();
    void BindTarget(FramebufferGLES30& framebuffer);
    void ForgetSurfaceFramebuffers(RenderSurfaceGLES30* surface);
    bool GrabBySubImageCopy(RenderSurfaceGLES30& target, GLenum sourceFormat, bool sourceMultisampled, int x, int y,
                            int width, int height);
    void CreateBackBufferSurfaces();
    void DestroyFramebufferCache();
    void AbandonFramebufferCache();
    void DisableVertexAttributes();
    void AdvanceBufferPoolFrame();
    void ForgetBufferPool();

    // Render-state objects, one per distinct descriptor, with their GL values.
    std::map<BlendSetup, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<DepthSetup, std::unique_ptr<DepthStateGLES>> m_DepthStates;
    std::map<StencilSetup, std::unique_ptr<StencilStateGLES>> m_StencilStates;
    std::map<RasterSetup, std::unique_ptr<DeviceRasterState>> m_RasterStates;

    // Transforms.
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    int m_MatrixDirty = 7;  // bit 0 world, 1 view, 2 projection

    UniformBufferSetGLES m_UniformBuffers;
    DeviceStateGLES m_State;

    // Programs.
    GlslGpuProgramGLES* m_Program = nullptr;
    GpuProgramParameters* m_ProgramParams = nullptr;
    std::vector<uint8_t> m_ProgramValues;

    // Fixed-function values.
    float m_AlphaRef = -1.0f;
    int m_NormalizationMode = -1;
    FixedFunctionMaterialGLES m_Material;
    float m_Ambient[4] = {};
    float m_ConstantColor[4] = {};
    FogStateGLES m_Fog;

    // Render-state cache.
    int m_BlendEnabled = -1;
    int m_BlendFactors[4] = {-1, -1, -1, -1};
    int m_BlendOps[2] = {-1, -1};
    int m_ColorMask = -1;
    int m_CullMode = -1;
    float m_OffsetFactor = -1000.0f;
    float m_OffsetUnits = -1000.0f;
    bool m_Mirrored = false;
    bool m_UserBackface = false;
    int m_ScissorEnabled = -1;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    int m_ActiveTextureUnit = -1;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    int m_StencilRef = -1;
    bool m_WarnedBlendOp = false;

    // Fixed-function shader and program caches.
    std::map<FixedFunctionState, GLuint, FixedFunctionVertexLess> m_FFVertexShaders;
    std::map<FixedFunctionState, GLuint, FixedFunctionFragmentLess> m_FFFragmentShaders;
    std::map<FixedFunctionProgramKey, std::unique_ptr<FixedFunctionProgramGLES>> m_FFPrograms;

    // Render targets.
    std::unique_ptr<FramebufferCacheGLES30> m_FramebufferCache;
    FramebufferGLES30* m_CurrentFramebuffer = nullptr;
    FramebufferGLES30* m_DefaultFramebuffer = nullptr;
    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    std::unique_ptr<ImmediateModeGLES30> m_Immediate;
    std::vector<TransformFeedbackSkinningInfo*> m_SkinningInfos;
};

// The OpenGL ES 3.0 device of CurrentRealGfxDevice; null when that device is
// of another kind.
GfxDeviceGLES30* CurrentGLES30Device();
// The framebuffer cache of that device (made on first use); the screen's
// record as that device's default target; the first colour slot of a record
// that holds a surface, -1 when none does.
FramebufferCacheGLES30* GetFramebufferCacheGLES30();
void SetDefaultFramebufferGLES30(FramebufferGLES30* framebuffer);
int FirstColorAttachmentGLES30(const FramebufferGLES30* framebuffer);
// Device helpers used by the surfaces and vertex buffers.
void ActivateTextureUnitGLES30(int unit);
void UseProgramGLES30(GLuint name);
void SetVertexColor8BitGLES30(bool on);

// Creates the device: the context of OpenGL ES 3.0 becomes current, the
// capabilities are filled, then the device is built. Null when no context
// can be had.
GfxDeviceGLES30* CreateGfxDeviceGLES30();
