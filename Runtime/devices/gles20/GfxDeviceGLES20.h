#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/gles/FixedFunctionState.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles/RenderStateGLES.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"
#include "Runtime/devices/gles20/GLES2VBO.h"
#include "Runtime/devices/gles20/RenderSurfaceGLES20.h"
#include "Runtime/devices/gles20/TextureUploadGLES20.h"

// The OpenGL ES 2.0 device. It is made over the context of OpenGL ES 2.0
// with the capabilities of that context (InitCapsGLES20Device), reports
// renderer type 8 and owns the context's frame, thread and loss handling.
// Render state goes to GL through one record of what GL was last told
// (blend, depth, stencil, raster, winding, viewport, scissor, texture units)
// so that a request that changes nothing issues no GL call; InvalidateState
// puts every cached value back to "unknown". Render targets are bound late:
// SetRenderTargets only records the combination, and the next clear, draw or
// read binds its framebuffer (one per distinct combination, kept in a
// cache), applies the viewport and scissor and clears a target that asked to
// be cleared on bind. Matrices, lighting, material, fog and texture stages
// are gathered lazily and sent once per draw by BeforeDrawCall, with either
// the pass's GLSL program or a fixed-function program generated, linked and
// cached per distinct state. Textures: TextureUploadGLES20.h; vertex
// buffers: GLES2VBO.h; immediate mode draws from client memory. What this
// device does not have (GPU skinning, compute) answers as on the device
// without a rendering API, its base. The context must be current on the
// calling thread; no GL error is checked.
class FixedFunctionProgramGLES;
struct GraphicsCaps;

class GfxDeviceGLES20 : public GfxDeviceNull, public TextureUploadHostGLES20 {
public:
    // Prints "Creating OpenGLES2.0 graphics device" and resets every cache.
    // The capabilities must be filled before.
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    // ---- Render state ----
    void InvalidateState() override;
    // Clears the flagged buffers of the current target; colour is dropped
    // when the target has no colour to write (a depth-format colour target).
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    // Blend operations past the table blend with add (warned once); min and
    // max without the blend min/max extension keep the previous equation.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    // The state must not be null.
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetUserBackfaceMode(bool inverted) override;
    void SetNormalizationBackface(int normalizationMode, bool mirrored) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int out[4]) override;

    // ---- Transforms and fixed-function state ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    // Also makes the world matrix the identity.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_Projection; }
    void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) override;
    // Shininess is clamped to 0..1 and scaled to 0..128.
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetAmbient(const float ambient[4]) override;
    // Lights 0-3; others are ignored.
    void SetLight(int light, const GfxVertexLight& data) override;
    void DisableLights(int startLight) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int unit) override;
    bool IsNormalRequiredForTexGen(int unit) override;
    bool IsPositionRequiredForAnyTexGen() override;
    bool IsNormalRequiredForAnyTexGen() override;

    // ---- Texture stages and programs ----
    // Null when count + 3 attributes would reach maxVertexAttribs.
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                       const float texColors[][4]) override;
    // "!!GLES" texts become GLSL programs; other texts go to the base device.
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out) override;
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                              const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6]) override;
    void CompileProgramForFog(Tintscript::SubProgram& program, int fogMode) override;
    bool IsShaderActive(int32_t) override { return m_Program != nullptr; }
    void DestroySubProgram(Tintscript::SubProgram* subProgram) override;
    // Binds the pending target and sends everything a draw needs besides
    // vertex data and render state.
    void BeforeDrawCall(bool immediateMode) override;

    // ---- Immediate mode ----
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    // Channels below 0 give 0, above 1 give 255, otherwise x 255 truncated.
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    // Units 0-7; another unit reports "Invalid unit for texcoord".
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;

    // ---- Vertex buffers ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // Adds one draw call with its primitives and vertices to the frame statistics.
    void CountDraw(int primitives, int vertices, int64_t drawNanoseconds);

    // ---- Textures ----
    // Binds unless the unit (below the stage count) already holds the name;
    // an id without a GL texture binds name 0.
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override;
    // Sampler state lives on the texture object: anisotropy, wrap, filters.
    // A texture without a GL name gets one.
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    // Uploads: see TextureUploadGLES20.h.
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width,
                         int height, int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    // Refused: "3D textures are not supported by OpenGLES!".
    void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         int32_t format, int mipCount, uint32_t uploadFlags) override;
    void BindTextureForUpload(TextureID tex, int32_t dimension) override;
    // Deletes the GL texture and its memory record, resets every unit that
    // held it and forgets the id.
    void DeleteTexture(TextureID tex) override;
    // The GL texture name of the id, 0 when it has none.
    intptr_t GetNativeTexturePointer(TextureID tex) override;

    // ---- Render targets ----
    // Null without render-to-texture support or for an unsupported format;
    // the depth formats 1 and 3 get no storage.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                 int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                 int32_t dimension, int32_t depthFormat,
                                                 uint32_t createFlags) override;
    // Deletes the surface and the framebuffers that use it; destroying the
    // active target logs an error and switches to the screen. Back-buffer
    // surfaces are left alone.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int32_t face) override;
    // Records the combination; false (nothing changes) when it is the active one.
    bool SetRenderTargetsGLES20(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                int32_t face);
    // The active colour target's format (the screen's from its colour bit
    // depths), 0 when render textures of it are not supported; HDR: 2 when
    // supported, else the same.
    int32_t GetDefaultRTFormat() override;
    int32_t GetDefaultHDRRTFormat() override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    // Resolves a multisampled renderbuffer into a texture (Apple multisample
    // extension only).
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // The host's screen surfaces (the OpenGL ES 2.0 layer of the bridges).
    RenderSurfaceHandle CreateColorSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override;
    RenderSurfaceHandle CreateDepthSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                               const GLESSurfaceParams& params) override;
    void DestroyRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface) override;
    void SetRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                              int framebuffer) override;
    void SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth) override;

    // Binds the active combination when it is not bound yet; every clear,
    // draw and read calls it first.
    void BindPendingRenderTargets();
    // The framebuffer of a combination, made and cached on first use.
    GLuint GetOrCreateFramebuffer(const FramebufferKeyGLES20& key);
    // Forgets every framebuffer without GL calls (the context was replaced).
    void ClearFramebufferCache();
    size_t FramebufferCount() const { return m_Framebuffers.size(); }

    // ---- Frames, context and reload ----
    // The screen becomes the target, cleared when first bound.
    void BeginFrame() override;
    // Lets the driver drop the screen's depth and stencil; allows the next
    // finish before a texture re-upload.
    void EndFrame() override;
    // False when the context is gone; when it was replaced, every GL object
    // is made again (ReloadResources); then every cached state is forgotten.
    bool HandleInvalidState() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void BeginPluginRendering() override { BindPendingRenderTargets(); }
    void EndPluginRendering() override { InvalidateState(); }
    // Rebuilds the vertex buffers (the list, then the streaming buffer),
    // reloads textures, shader programs and render textures and forgets every
    // cached state.
    void ReloadResources() override;

    // ---- For the device's own helpers and tests ----
    const DeviceStateGLES& GetState() const { return m_State; }
    DeviceStateGLES& GetMutableState() { return m_State; }
    void SetVertexColorsAre8Bit(bool on) { m_State.vertexColorPresent = on; }
    size_t FixedFunctionProgramCount() const { return m_FFPrograms.size(); }
    size_t FixedFunctionVertexShaderCount() const { return m_FFVertexShaders.size(); }
    size_t FixedFunctionFragmentShaderCount() const { return m_FFFragmentShaders.size(); }
    float GetAlphaReference() const { return m_AlphaRef; }
    // Whether the active target has colour to write (not a depth-format
    // colour target).
    bool IsColorTargetWritable() const;

private:
    void ApplyWinding();
    void ApplyDepthStateDirectly(const DeviceDepthState* state, bool write);
    void ApplyBlendEquation(const BlendSetup& desc);
    void ActivateTextureUnit(int unit);
    void ResetStateRecord();
    void ResetBuiltinVectors();
    // The per-draw commit.
    void CommitFixedFunction(const BuiltinShaderParamIndices*& indices, UniformValueCacheGLES*& cache);
    void UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices);
    void ApplyPropertyBlock(UniformValueCacheGLES* cache);
    void ClearFixedFunctionCaches();
    void DisableVertexAttributes();
    // Render targets.
    void CaptureInitialFramebuffer();
    void ApplyPendingDiscards();
    void ApplyPendingClears();
    void Discard(bool color, bool depth);
    void BindActiveFramebuffer();
    void ForgetFramebuffersOf(RenderSurfaceGLES20* surface);
    FramebufferKeyGLES20 SingleTargetKey(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth);
    RenderSurfaceGLES20* NewSurface(TextureID tex, int width, int height, int samples, bool color);
    void AllocateRenderbuffer(RenderSurfaceGLES20& surface, GLenum internalFormat);
    void ResolveInto(RenderSurfaceGLES20* destination);
    RenderSurfaceGLES20* ResolveToTemporary();
    void DestroyTemporary(RenderSurfaceGLES20* surface);
    void FreeSurface(RenderSurfaceGLES20* surface);

    std::map<BlendSetup, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<DepthSetup, std::unique_ptr<DepthStateGLES>> m_DepthStates;
    std::map<StencilSetup, std::unique_ptr<StencilStateGLES>> m_StencilStates;
    std::map<RasterSetup, std::unique_ptr<DeviceRasterState>> m_RasterStates;

    DeviceStateGLES m_State;
    float m_AlphaRef = -1.0f;

    // Transforms; dirty bit 0 world, 1 view, 2 projection.
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    int m_MatrixDirty = 7;

    // Programs.
    GlslGpuProgramGLES* m_Program = nullptr;
    GpuProgramParameters* m_ProgramParams = nullptr;
    std::vector<uint8_t> m_ProgramValues;
    UniformBufferSetGLES m_UniformBuffers;

    // Fixed-function values.
    FixedFunctionMaterialGLES m_Material;
    float m_Ambient[4] = {};
    float m_ConstantColor[4] = {};
    FogStateGLES m_Fog;
    std::map<FixedFunctionState, GLuint, FixedFunctionVertexLess> m_FFVertexShaders;
    std::map<FixedFunctionState, GLuint, FixedFunctionFragmentLess> m_FFFragmentShaders;
    std::map<FixedFunctionProgramKey, std::unique_ptr<FixedFunctionProgramGLES>> m_FFPrograms;

    // Immediate mode: 124-byte vertices drawn from client memory, quads
    // through an index buffer of 1024 quads made on first use.
    struct ImmediateVertexGLES20 {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float texCoords[8][3];
    };
    std::vector<ImmediateVertexGLES20> m_ImmediateVertices;
    ImmediateVertexGLES20 m_ImmediateCurrent = {};
    GfxPrimitiveType m_ImmediateType = GfxPrimitiveType::Triangles;
    std::vector<uint16_t> m_QuadIndices;
    GLuint m_QuadIndexBuffer = 0;
    std::unique_ptr<DynamicGLES2VBO> m_StreamingVBO;
    int m_NormalizationMode = -1;

    // Render-state cache; -1 is unknown.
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

    // Render targets: the screen's surfaces and the placeholders for an
    // absent colour or depth, the combination asked for and the one bound.
    RenderSurfaceGLES20 m_BackColor;
    RenderSurfaceGLES20 m_BackDepth;
    RenderSurfaceGLES20 m_NoColor;
    RenderSurfaceGLES20 m_NoDepth;
    FramebufferKeyGLES20 m_DefaultKey;
    FramebufferKeyGLES20 m_ActiveKey;
    FramebufferKeyGLES20 m_BoundKey;
    bool m_BoundIsCurrent = false;
    bool m_InitialCaptured = false;
    int m_BackBufferColorFormat = 0;
    int m_BackBufferDepthFormat = 0;
    std::map<FramebufferKeyGLES20, GLuint> m_Framebuffers;
    std::set<RenderSurfaceGLES20*> m_Surfaces;
};

// Whether the device makes a colour surface of that render-texture format:
// render to texture is supported, and the format is. Anything else is
// refused with a null surface.
bool AcceptsColorSurfaceGLES20(const GraphicsCaps& caps, int32_t format);

// Creates the device: the context of OpenGL ES 2.0 becomes current, the
// capabilities are filled, then the device is built. Null when no context
// of that version can be had.
GfxDeviceGLES20* CreateGfxDeviceGLES20();
