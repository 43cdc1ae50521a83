#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES.h"
#include "Runtime/devices/gles/ImmediateModeGLES30.h"
#include "Runtime/devices/gles/TextureUploadGLES30.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

class FramebufferCacheGLES30;
class RenderSurfaceGLES30;
class TransformFeedbackSkinningInfo;
struct FramebufferGLES30;

// The OpenGL ES 3.0 device: the shared OpenGL ES device (GfxDeviceGLES.h)
// with what 3.0 has and 2.0 lacks: uniform blocks (the built-in matrices of
// a program with blocks go through them), 3D textures and a mip bias per
// unit, transform-feedback skinning, multisampled render targets through the
// framebuffer cache, vertex buffers and immediate mode streamed through the
// buffer pool, a screen clear at frame start where the capabilities ask for
// it. Render targets are bound when set.
class GfxDeviceGLES30 : public GfxDeviceGLES, public VertexDrawHostGLES30, public ImmediateDrawHostGLES30 {
public:
    // Builds the device over the current context: prints "Creating OpenGL ES
    // 3.0 graphics device", resets every cache and takes the dummy surfaces
    // as back buffer. The capabilities must be filled before
    // (InitCapsGLES30Device).
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    // ---- Render state ----
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetInvertProjectionMatrix(bool) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void SetScissorRect(int x, int y, int width, int height) override;

    // ---- Textures ----
    // Binds unless the unit (below the stage count) already holds the
    // texture; unknown ids are skipped. A mip bias of +infinity keeps the
    // unit's stored bias.
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override;
    // Sampler state lives on the texture object: wrap, filters, anisotropy.
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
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
    // Deletes the GL texture, resets every unit that held it and forgets the id.
    void DeleteTexture(TextureID tex) override;
    void RegisterNativeTextureThreadable(TextureID, intptr_t) override {}

    // ---- Programs and the per-draw commit ----
    void SetConstantBufferInfo(int bufferId, int size) override;
    // Sends everything a draw needs besides vertex data and render state.
    void BeforeDrawCall(bool immediateMode) override;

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
    void CountImmediateDraw(int primitives, int vertices) override { CountDrawInStats(primitives, vertices, 0); }

    // ---- What the vertex buffers need of the device ----
    void PrepareVertexDraw(bool colorFromByteChannel, GfxPrimitiveType topology) override;
    uint32_t TexGenPositionUnits() override;
    uint32_t TexGenNormalUnits() override;
    void CountDraw(int primitives, int vertices, int64_t drawNanoseconds) override
    {
        CountDrawInStats(primitives, vertices, drawNanoseconds);
    }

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
    // Reads the current target as RGBA bytes, rows bottom-up.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    // ---- Frames, context and reload ----
    // Clears the whole screen framebuffer when the capabilities ask for it.
    void BeginFrame() override;
    // Lets the driver drop the screen's depth, advances the buffer pool.
    void EndFrame() override;
    void BeginPluginRendering() override {}
    void ReloadResources() override;

    // ---- For the device's own helpers ----
    // glUseProgram unless it is the current program.
    void UseProgram(GLuint name) { UseProgramCached(m_State, name); }
    FramebufferGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    FramebufferGLES30* GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void SetDefaultFramebuffer(FramebufferGLES30* framebuffer) { m_DefaultFramebuffer = framebuffer; }
    // The framebuffer cache, made on first use.
    FramebufferCacheGLES30& GetFramebufferCache();
    float GetShininess() const { return m_Material.shininess; }
    int GetTextureStageCount() const { return m_State.textureStageCount; }

private:
    bool CurrentTargetHasColor() const;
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
