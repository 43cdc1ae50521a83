#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"

#include "Runtime/devices/gles/GfxDeviceGLES.h"
#include "Runtime/devices/gles20/GLES2VBO.h"
#include "Runtime/devices/gles20/RenderSurfaceGLES20.h"
#include "Runtime/devices/gles20/TextureUploadGLES20.h"

struct GraphicsCaps;

// The OpenGL ES 2.0 device: the shared OpenGL ES device (GfxDeviceGLES.h)
// with what 2.0 does its own way. It is made over the context of OpenGL ES
// 2.0 with the capabilities of that context (InitCapsGLES20Device) and
// reports renderer type 8. Render targets are bound late: SetRenderTargets
// only records the combination, and the next clear, draw or read binds its
// framebuffer (one per distinct combination, kept in a cache), applies the
// viewport and scissor and clears a target that asked to be cleared on bind;
// until then viewport and scissor are only stored. Blending honours the
// driver quirks of the capabilities (a partial colour mask on multisampled
// targets, a near-zero alpha test) and sends min and max only with the blend
// min/max extension. Textures: TextureUploadGLES20.h; vertex buffers:
// GLES2VBO.h; immediate mode draws from client memory. What 2.0 lacks and 3.0
// has: uniform blocks, 3D textures, a mip bias per unit, GPU skinning (none
// here: null infos), multisampled targets beyond the Apple resolve.
class GfxDeviceGLES20 : public GfxDeviceGLES {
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
    // Blend operations past the table blend with add (warned once); min and
    // max without the blend min/max extension keep the previous equation.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetScissorRect(int x, int y, int width, int height) override;

    // ---- The per-draw commit ----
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

    // ---- Vertex buffers and skinning ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // No GPU skinning on 2.0: no info is made, the other slots do nothing.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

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
    // Deletes the GL texture and its memory record, resets every unit that
    // held it and forgets the id.
    void DeleteTexture(TextureID tex) override;
    void RegisterNativeTextureThreadable(TextureID tex, intptr_t nativeTex) override
    {
        RegisterNativeTexture(tex, nativeTex);
    }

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
    void BeginPluginRendering() override { BindPendingRenderTargets(); }
    // Rebuilds the vertex buffers (the list, then the streaming buffer),
    // reloads textures, shader programs and render textures and forgets every
    // cached state.
    void ReloadResources() override;

    // ---- For the device's own helpers and tests ----
    float GetAlphaReference() const { return m_AlphaRef; }
    // Whether the active target has colour to write (not a depth-format
    // colour target).
    bool IsColorTargetWritable() const;

private:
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
