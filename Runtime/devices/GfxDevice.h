#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/GfxRenderer.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/ListElement.h"
#include "Runtime/devices/RenderSurface.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/shading/PropertyBlock.h"

namespace Tintscript {
class PropertySheet;
class SubProgram;
}
struct BoneInfluence;
class ChannelAssigns;
class DynamicBatcher;
class DynamicVBO;
class SkinningJobs;
class StaticBatcher;
struct IndexBufferData;
struct SkinningJobInput;
struct SpriteBatchGeometry;
struct BatchSpriteSource;
struct VertexBufferData;
class GPUSkinningInfo;
class GpuProgramParameters;
class ImageReference;
class RenderTexture;
class VBO;
struct TexEnvData;
struct TexEnvDescription;

// Told by a device that found its API context invalid, before it restores
// it (the client device does so for the OpenGL ES 2.0 renderers).
class GfxDeviceListener {
public:
    virtual void OnDeviceInvalidState() = 0;

protected:
    ~GfxDeviceListener() = default;
};

// The graphics device interface: the operations every device implements
// (pure here) and the base behaviour the others share. The base is always in
// a valid state, draws nothing, and reads back a black frame. It keeps the
// render surface records the host's surface calls make and which of them are
// the back buffer, the render targets and the present pair, so that those
// calls see plausible values. Main thread.
class GfxDevice {
public:
    explicit GfxDevice(GfxRenderer renderer = GfxRenderer::OpenGLES30);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    // Frees the surface records the device made and unlinks every buffer of
    // its buffer list (the buffers belong to their owners).
    virtual ~GfxDevice();

    // The renderer type (OpenGL ES 2.0, 3.0 or Metal).
    GfxRenderer GetRenderer() const { return m_Renderer; }

    // ---- Life, plug-in hooks and render state ----
    // Forgets every cached API state and re-applies the device defaults.
    virtual void InvalidateState() = 0;
    // Around a native rendering plug-in's callback: both invalidate the state.
    virtual void BeginPluginRendering() { InvalidateState(); }
    virtual void EndPluginRendering() { InvalidateState(); }
    // Stores an integer device setting; nothing reads it.
    virtual void SetDeviceSetting(int value) { m_DeviceSetting = value; }
    // Clears the current render target: ClearFlags bits.
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    // Marks the target as stored upside down. On a change it writes the
    // projection sign (-1 flipped, +1 not) and negates the y-scale and
    // y-translation of the built-in projection matrix.
    virtual void SetInvertProjectionMatrix(bool flipped);
    // The state object for a descriptor, made once and cached by value: two
    // equal descriptors always give the same pointer, valid for the device's
    // lifetime.
    virtual const DeviceBlendState* CreateBlendState(const BlendSetup& desc) = 0;
    virtual const DeviceDepthState* CreateDepthState(const DepthSetup& desc) = 0;
    virtual const DeviceStencilState* CreateStencilState(const StencilSetup& desc) = 0;
    virtual const DeviceRasterState* CreateRasterState(const RasterSetup& desc) = 0;
    // The recording forms of SetBlendState, SetMaterial, SetColor and
    // EnableFog, chosen while the device records a display list. Only a
    // recording client implements them; here they log "GfxDevice does not
    // support recording".
    virtual void RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                     const Tintscript::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    // sRGB conversion on write; the API devices ignore the request.
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    // Inverts face culling: the front face is the exclusive-or of this flag
    // and the current transform's mirrored winding.
    virtual void SetUserBackfaceMode(bool inverted) = 0;
    virtual void SetWireframe(bool enable) = 0;
    virtual bool GetWireframe() = 0;

    // ---- Transforms ----
    // SetWorldMatrix, then SetNormalizationBackface with the type's
    // normalisation mode (bits 0-1) and mirrored winding (bit 2).
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& out) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() = 0;
    virtual const Matrix4x4f& GetViewMatrix() = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() = 0;
    // The projection in the form handed to the API.
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() = 0;
    // The built-in inverse-scale vector becomes (0, 0, 0, invScale).
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) = 0;
    virtual void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) = 0;

    // ---- Fixed-function colours ----
    virtual void RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                                   const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                                   const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props);
    // Shininess is clamped to 0..1, then scaled by 128.
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const ColorPropertyRef& color, const Tintscript::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;

    // ---- Viewport and scissor ----
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int out[4]) = 0;
    // Enables the scissor test with this rectangle.
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() = 0;
    virtual void GetScissorRect(int out[4]) = 0;

    // ---- Texture combiners and textures ----
    // The fixed-function combiner program of a pass; an invalid handle when a
    // stage's mode is unsupported or count exceeds the texture units.
    virtual TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                          const Tintscript::PropertySheet* props,
                                                          bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    // Destroys the combiners and clears the handle.
    virtual void DeleteTextureCombiners(TextureCombinersHandle& handle) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) = 0;
    // The shader stage, texture dimension, filter mode, wrap mode, colour
    // space and texture-coordinate generation arrive as their integer codes.
    virtual void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                            float mipBias) = 0;
    virtual void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                  int anisoLevel, bool hasMipMap, int32_t colorSpace) = 0;
    virtual void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                     const float matrix[16]) = 0;
    // Debug label of a texture.
    virtual void SetTextureName(TextureID tex, const char* name) = 0;
    // Per-renderer property overrides for the next draws: the block's
    // entries and values are copied into the device.
    virtual void SetMaterialProperties(const PropertyBlock& block);
    const LabeledArray<PropertyEntry>& GetPropertyBlockEntries() const { return m_PropertyBlockEntries; }
    const LabeledArray<float>& GetPropertyBlockFloats() const { return m_PropertyBlockFloats; }

    // ---- GPU programs ----
    // Reports on the text by its prefix (ClassifyGpuProgramText): "!!error"
    // and "!!ATIfs1.0" print their notices, an unknown prefix adds
    // "Unrecognized program string: <first ten characters> ..." and an empty
    // text "Empty program string" to out's errors. Devices that build
    // programs make the OpenGL ES or Metal kinds; the base makes none. Null
    // when no program was made.
    virtual GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out);
    // Sets the pass's programs from the main thread (devices that cannot run
    // behind a render thread).
    virtual void SetShadersMainThread(Tintscript::SubProgram* programs[], const Tintscript::PropertySheet* props) = 0;
    // Whether a program of that stage is current.
    virtual bool IsShaderActive(int32_t shaderType) = 0;
    virtual void DestroySubProgram(Tintscript::SubProgram* subProgram) = 0;
    // Deletes the program; null does nothing.
    virtual void DestroyGpuProgram(GpuProgram* program) { delete program; }
    // Makes sure a constant buffer of this id and size exists.
    virtual void SetConstantBufferInfo(int /*bufferId*/, int /*size*/) {}

    // ---- Lights and fog ----
    // Turns off the lights from startLight (clamped to the device's count).
    virtual void DisableLights(int startLight) = 0;
    // One fixed-function light, stored through SetupVertexLight.
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                                 const FloatPropertyRef& density, const ColorPropertyRef& color,
                                 const Tintscript::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // ---- Vertex buffers and GPU skinning ----
    // A new buffer of the device's kind, linked at the front of the device's
    // buffer list.
    virtual VBO* CreateVBO() = 0;
    // Unlinks and deletes a buffer the device made; null does nothing.
    virtual void DeleteVBO(VBO* vbo) = 0;
    // The device's single streaming buffer, made on first use.
    virtual DynamicVBO& GetDynamicVBO() = 0;
    // Adds one batch with its counts to the frame statistics.
    virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);
    // CPU skinning jobs on the process's job scheduler (SkinningJobs): open a
    // group for maxSkinCount meshes, queue one (false, with its input
    // released, when the buffer's stream 0 cannot take it), then wait, unmap
    // and release.
    virtual void BeginSkinning(int maxSkinCount);
    virtual bool SkinMesh(const SkinningJobInput& input, VBO* vbo);
    virtual void EndSkinning();
    // Static batching of meshes sharing one buffer (StaticBatcher).
    virtual void BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology);
    virtual void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                 uint32_t firstIndexByte, uint32_t indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType type, int sourceChannels);
    // Dynamic batching into the device's streaming buffer (DynamicBatcher).
    virtual void BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t availableChannels,
                                      size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                  uint32_t indexCount);
    virtual void EndDynamicBatching(TransformType type);
    virtual void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                                    const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color);
    // A run of sprites appended at once (DynamicBatcher::AddSprites).
    virtual void DynamicBatchSprites(const BatchSpriteSource* sprites, size_t count);
    // The batching state, for the device's own use and tests.
    const StaticBatcher& GetStaticBatcher();
    const DynamicBatcher& GetDynamicBatcher();
    // A GPU skinning object; null when the device cannot skin on the GPU.
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                                      bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) = 0;

    // ---- Render surfaces and targets ----
    // The texture dimension, render-texture format, depth format and cube
    // face arrive as their integer codes (face -1: none).
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                         int32_t dimension, int32_t format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                         int32_t dimension, int32_t depthFormat,
                                                         uint32_t createFlags) = 0;
    // Destroys the surface and clears the handle.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                  int32_t face) = 0;
    // SetRenderTargets; the flags are dropped.
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                           int mipLevel, int32_t face, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    // The surface's contents need not be kept.
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    // Hints around render-target changes and full clears.
    virtual void NoteRenderTargetSwitch() {}
    virtual void NoteRenderTextureCleared(RenderSurfaceHandle /*surface*/) {}
    // The surface's contents will be restored before it is drawn into again.
    virtual void NotifyRestoreExpected(RenderSurfaceHandle /*surface*/) {}
    // Copies the current depth buffer into a depth texture.
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*colorHandle*/, RenderSurfaceHandle /*depthHandle*/) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    // The default surfaces, as last stored (null: none).
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBuffer.color; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBuffer.depth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* surface) { m_BackBuffer.color = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* surface) { m_BackBuffer.depth = surface; }
    // Both sides at most GraphicsCaps::maxRenderTextureSize.
    virtual bool IsValidRenderTargetSize(int width, int height);
    // Sets flag bits on a surface, keeping the bits of keepFlags.
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) = 0;

    // ---- Texture identities, native textures and uploads ----
    // A new process-unique id (CreateTextureID of TextureID.h); ids are never
    // given back.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID /*tex*/) {}
    // Wraps an outside native texture; the base hands it back unchanged.
    virtual intptr_t CreateExternalTextureFromNative(intptr_t nativeTex) { return nativeTex; }
    // Maps a texture id to a native texture, replacing an earlier mapping.
    virtual void RegisterNativeTexture(TextureID tex, intptr_t nativeTex);
    // Makes the id refer to a native texture made and owned elsewhere (an
    // OpenGL ES texture name, a Metal texture's address: the camera frames),
    // replacing what it referred to; 0 makes it refer to nothing. The device
    // never deletes such a texture: DeleteTexture of the id forgets it.
    virtual void SetExternalTextureNative(TextureID tex, intptr_t nativeTex);
    virtual void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width,
                                 int height, int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                 int32_t usageMode, int32_t colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                        int width, int height, int32_t format, int32_t colorSpace) = 0;
    virtual void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                   int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) = 0;
    virtual void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                 int32_t format, int mipCount, uint32_t uploadFlags) = 0;
    // Destroys a texture and its native mapping.
    virtual void DeleteTexture(TextureID tex) = 0;
    // No device supports sparse textures: tiles of 1 x 1.
    virtual SparseTextureInfo CreateSparseTexture(TextureID /*tex*/, int /*width*/, int /*height*/,
                                                  int32_t /*format*/, int /*mipCount*/, int32_t /*colorSpace*/)
    {
        return SparseTextureInfo();
    }
    virtual void UploadSparseTextureTile(TextureID /*tex*/, int /*tileX*/, int /*tileY*/, int /*mip*/,
                                         const uint8_t* /*srcData*/, int /*srcSize*/, int /*srcPitch*/)
    {
    }

    // ---- Frames, validity, fences and thread ownership ----
    // Asked by the player loop once per iteration before it renders.
    virtual bool IsFrameStartAllowed() = 0;
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    // Hands the finished frame to the host through PlayerApi::PresentFrame.
    virtual void PresentFrame();
    // PresentFrame at the end of the player's frame; the optional record is
    // what a render thread carries along.
    virtual void PresentFrameForPlayer(const void* /*presentRecord*/) { PresentFrame(); }
    // False while the device is lost.
    virtual bool IsValidState() { return true; }
    // Tries to restore a lost device; true when rendering may go on.
    virtual bool HandleInvalidState() { return true; }
    // Listeners the device tells of an invalid state, in the order added; a
    // listener added twice is told once. Removed before it goes away.
    void AddListener(GfxDeviceListener& listener);
    void RemoveListener(GfxDeviceListener& listener);
    virtual void ReservedOperationC() {}
    // Waits for the GPU to finish (nothing on the null device).
    virtual void FinishRendering() {}
    // CPU fences of a render thread; a direct device has none to wait for.
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}
    // Makes the API context current on, or releases it from, the calling thread.
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // ---- Immediate mode and read-back ----
    // Draws a built-in shape around (x, y, z): ImmediateShapeType 0 a cube of
    // half-side `size`, 1 a dodecahedron whose faces touch the sphere of
    // radius `size`. Another shape logs "Unknown ImmediateShape".
    virtual void ImmediateShape(int shape, float x, float y, float z, float size);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    // Units 0-7; another unit logs "Invalid unit for texcoord".
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;
    // Reads the rectangle of the back buffer as RGBA32 (4 bytes a pixel, rows
    // bottom-up, tightly packed) into destination; false on failure.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination);
    // Reads the rectangle of the current target into the image at (destX, destY).
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    // Copies the rectangle of the current target to (0, 0) of the colour
    // surface `color`; `depth` is not used.
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;

    // ---- Draw commit, texture-generation queries and statistics ----
    // Commits all pending state before a draw.
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void AfterDrawCall() {}
    // Whether a unit's (or any unit's) texture generation needs positions or
    // normals (only without a GPU program).
    virtual bool IsPositionRequiredForTexGen(int unit) = 0;
    virtual bool IsNormalRequiredForTexGen(int unit) = 0;
    virtual bool IsPositionRequiredForAnyTexGen() = 0;
    virtual bool IsNormalRequiredForAnyTexGen() = 0;
    virtual void ReservedSyncCall(void* /*arg*/) {}
    // Clears the frame's counters and times (the screen description stays).
    virtual void ResetFrameStats();
    // Starts timing the frame: marks the timing active and notes the start.
    virtual void BeginFrameStats();
    // Stops timing the frame and adds the time since BeginFrameStats to frameTime.
    virtual void EndFrameStats();
    // Copies the counters, times, frameTime and renderThreadTime of the frame
    // record into the saved record; RestoreDrawStats copies them back. The
    // screen description, renderTextureBytes, frameStartTime and timingActive
    // stay where they are.
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    // Brings a render thread's statistics to the main side.
    virtual void SynchronizeStats() {}

    // ---- Target size, resource reload, formats, native handles, plug-ins ----
    // Size of the current colour target (0 in the base).
    virtual int GetCurrentTargetWidth() { return 0; }
    virtual int GetCurrentTargetHeight() { return 0; }
    virtual void ReservedOperationA() {}
    virtual void ReservedOperationB() {}
    // Rebuilds every API object after the context was lost.
    virtual void ReloadResources() = 0;
    // Default render-texture colour formats: 0, and 2 for HDR.
    virtual int32_t GetDefaultRTFormat() { return 0; }
    virtual int32_t GetDefaultHDRRTFormat() { return 2; }
    // The API's device object, and the native texture behind an id (null in
    // the base).
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID /*tex*/) { return 0; }
    // The 32-bit native handle registered for the id; 0 when unknown.
    virtual uint32_t GetNativeTextureHandle(TextureID tex);
    // Runs every registered rendering plug-in's event callback with the id,
    // each between BeginPluginRendering and EndPluginRendering. Nothing
    // happens while no device is current.
    virtual void IssuePluginEvent(int eventId);

    // ---- Compute and random-write targets (no device here computes) ----
    // A new process-unique compute-buffer id; the first is 1.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID /*id*/) {}
    virtual void SetComputeBufferData(ComputeBufferID /*id*/, const void* /*data*/, size_t /*size*/) {}
    virtual void GetComputeBufferData(ComputeBufferID /*id*/, void* /*dest*/, size_t /*size*/) {}
    virtual void CopyComputeBufferCount(ComputeBufferID /*source*/, ComputeBufferID /*destination*/,
                                        uint32_t /*destinationOffset*/)
    {
    }
    virtual void SetRandomWriteTargetTexture(int /*index*/, TextureID /*tex*/) {}
    virtual void SetRandomWriteTargetBuffer(int /*index*/, ComputeBufferID /*buffer*/) {}
    virtual void ClearRandomWriteTargets() {}
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* /*code*/, size_t /*codeSize*/)
    {
        return ComputeProgramHandle();
    }
    virtual void DestroyComputeProgram(ComputeProgramHandle& /*handle*/) {}
    virtual void CreateComputeConstantBuffers(int /*count*/, const uint32_t* /*sizes*/,
                                              ConstantBufferHandle* /*outBuffers*/)
    {
    }
    virtual void DestroyComputeConstantBuffers(int /*count*/, ConstantBufferHandle* /*buffers*/) {}
    virtual void CreateComputeBuffer(ComputeBufferID /*id*/, size_t /*count*/, size_t /*stride*/, uint32_t /*flags*/)
    {
    }
    virtual void DestroyComputeBuffer(ComputeBufferID /*id*/) {}
    virtual void UpdateComputeConstantBuffers(int /*count*/, ConstantBufferHandle* /*buffers*/, uint32_t /*dirty*/,
                                              size_t /*dataSize*/, const uint8_t* /*data*/,
                                              const uint32_t* /*sizes*/, const uint32_t* /*offsets*/,
                                              const int* /*bindPoints*/)
    {
    }
    virtual void UpdateComputeResources(int /*textureCount*/, const TextureID* /*textures*/,
                                        const int* /*textureBindPoints*/, int /*samplerCount*/,
                                        const uint32_t* /*samplers*/, int /*inBufferCount*/,
                                        const ComputeBufferID* /*inBuffers*/, const int* /*inBindPoints*/,
                                        int /*outBufferCount*/, const ComputeBufferID* /*outBuffers*/,
                                        const TextureID* /*outTextures*/, const uint32_t* /*outBindPoints*/)
    {
    }
    virtual void DispatchComputeProgram(ComputeProgramHandle& /*program*/, uint32_t /*threadsX*/,
                                        uint32_t /*threadsY*/, uint32_t /*threadsZ*/)
    {
    }
    // Procedural draws without vertex buffers.
    virtual void DrawNullGeometry(GfxPrimitiveType /*topology*/, int /*vertexCount*/, int /*instanceCount*/) {}
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType /*topology*/, ComputeBufferID /*bufferHandle*/,
                                          uint32_t /*bufferOffset*/)
    {
    }

    // ---- Stereo and displays ----
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual intptr_t ReservedQuery() { return 0; }
    // Routes the camera to another display; this platform has one.
    virtual int SetTargetDisplay(uint32_t /*displayIndex*/) { return 0; }

    // ---- Fields every device keeps ----
    int GetDeviceSetting() const { return m_DeviceSetting; }
    bool TargetFlippedY() const { return m_TargetFlippedY; }
    // True while a recording client records a display list.
    bool IsRecording() const { return m_IsRecording; }
    // True on the devices that can run behind a render thread.
    bool IsThreadable() const { return m_IsThreadable; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    // 0 no depth buffer, 1 16-bit, 2 24-bit.
    int GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParams; }
    // The built-in parameter places of a program that takes none.
    const BuiltinShaderParamIndices& GetEmptyBuiltinParamIndices() const { return m_EmptyBuiltinParamIndices; }
    // The built-in parameter places of the current program of each program
    // stage, as the device last published them at a draw; the empty table
    // for a stage without one. Stages outside 0-5 answer the empty table.
    static constexpr int kBuiltinParamStages = 6;
    const BuiltinShaderParamIndices& GetBuiltinParamIndices(int stage) const
    {
        return stage >= 0 && stage < kBuiltinParamStages ? *m_BuiltinParamIndices[stage] : m_EmptyBuiltinParamIndices;
    }
    // Publishes a stage's table (null: the empty table). The table must
    // outlive its publication: devices publish again at every draw.
    void SetBuiltinParamIndices(int stage, const BuiltinShaderParamIndices* indices)
    {
        if (stage >= 0 && stage < kBuiltinParamStages)
            m_BuiltinParamIndices[stage] = indices != nullptr ? indices : &m_EmptyBuiltinParamIndices;
    }
    // The engine render textures bound as colour targets (null: the back
    // buffer), kept by the render-texture code.
    static constexpr int kMaxActiveRenderTextures = 4;
    RenderTexture** GetActiveRenderTextures() { return m_ActiveRenderTextures; }
    int GetActiveRenderTextureCount() const { return m_ActiveRenderTextureCount; }
    void SetActiveRenderTextureCount(int count) { m_ActiveRenderTextureCount = count; }
    // Every buffer the device made and not yet deleted, in its list.
    const ListElement& GetVBOList() const { return m_VBOList; }
    // The world-space planes (left, right, bottom, top, near, far) of the
    // current projection x view, kept by UpdateDeviceFrustumPlanes.
    const Plane* GetFrustumPlanes() const { return m_FrustumPlanes; }
    Plane* GetFrustumPlanes() { return m_FrustumPlanes; }

    // ---- Host render surfaces ----
    // The host's surface calls arrive here unchanged. A create call with a
    // null surface makes a new record the device keeps until it is destroyed;
    // with a record it fills that record in. Destroying a surface makes the
    // device forget it as back buffer, render target or present surface, and
    // frees the record when the device made it. Surfaces passed to these
    // operations are never null (the host bridges refuse null ones).

    // OpenGL ES: `layer` is the device layer the host's API code chose.
    virtual RenderSurfaceHandle CreateColorSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                                       const GLESSurfaceParams& params);
    virtual RenderSurfaceHandle CreateDepthSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                                       const GLESSurfaceParams& params);
    virtual void DestroyRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface);
    // Registers the pair as a render target bound to the host's framebuffer.
    virtual void SetRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                      int framebuffer);
    // Makes the pair the back buffer; the cached render targets are stale
    // afterwards (the null device forgets them).
    virtual void SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // Metal: a new empty record of the Metal surface kind, kept by the device.
    virtual RenderSurfaceHandle CreateSurfaceRecordMTL();
    // A surface for the texture's pixel format that keeps the texture and the
    // user data; the sample count is clamped to 1..4.
    virtual RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                      const MTLSurfaceDesc& desc);
    virtual RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                      const MTLSurfaceDesc& desc);
    virtual void DestroyRenderSurfaceMTL(RenderSurfaceHandle surface);
    virtual void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // Begins the device frame on the host's command buffer.
    virtual void BeginFrameMTL(void* commandBuffer);
    // Ends the frame for the drawable.
    virtual void EndFrameMTL(void* drawable);
    // The pair the next present shows.
    virtual void SetPresentSurfacesMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // The pair rendering goes to from now on.
    virtual void SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // The lower-resolution blit: the host's rendered surface becomes the
    // native texture of textureID and the whole back buffer of screenWidth x
    // screenHeight the target (its viewport), cleared to transparent black;
    // the player then draws the texture over it. Metal: the drawable
    // texture; OpenGL ES: the GL texture name.
    virtual void BlitLowerResolutionMTL(TextureID textureID, void* drawableTexture, int renderedWidth,
                                        int renderedHeight, int screenWidth, int screenHeight);
    virtual void BlitLowerResolutionGLES(TextureID textureID, uint32_t glTextureName, int renderedWidth,
                                         int renderedHeight, int screenWidth, int screenHeight);

    // The surfaces as the device last received them (null: none).
    RenderSurfaceHandle GetActiveColorSurface() const { return m_Active.color; }
    RenderSurfaceHandle GetActiveDepthSurface() const { return m_Active.depth; }
    RenderSurfaceHandle GetPresentColorSurface() const { return m_Present.color; }
    RenderSurfaceHandle GetPresentDepthSurface() const { return m_Present.depth; }

    // ---- Statistics ----
    const GfxDeviceStats& GetFrameStats() const { return m_FrameStats; }
    GfxDeviceStats& GetFrameStats() { return m_FrameStats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }

protected:
    // The record to fill: the one given, or a new one the device keeps.
    RenderSurfaceHandle SurfaceToFill(RenderSurfaceHandle surface);
    // Forgets the surface as back buffer, target or present surface, and
    // frees it when the device made it.
    void ForgetSurface(RenderSurfaceHandle surface);
    // Links a new buffer at the front of the device's buffer list.
    void LinkVBO(VBO& vbo);
    // Removes the id's native texture mapping.
    void ForgetNativeTexture(TextureID tex);
    // Tells every listener of the invalid state.
    void NotifyListenersOfInvalidState();

private:
    struct SurfacePair {
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
    };
    struct OwnedSurface;

    OwnedSurface* FindOwned(RenderSurfaceHandle surface) const;
    void MakeBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    RenderSurfaceHandle FillMetalSurface(RenderSurfaceHandle surface, void* texture, void* userData,
                                         const MTLSurfaceDesc& desc, bool isColor);

    BuiltinShaderParamValues m_BuiltinParams;
    BuiltinShaderParamIndices m_EmptyBuiltinParamIndices;
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kBuiltinParamStages] = {
        &m_EmptyBuiltinParamIndices, &m_EmptyBuiltinParamIndices, &m_EmptyBuiltinParamIndices,
        &m_EmptyBuiltinParamIndices, &m_EmptyBuiltinParamIndices, &m_EmptyBuiltinParamIndices};
    GfxRenderer m_Renderer;
    int m_DeviceSetting = 0;
    bool m_TargetFlippedY = false;

protected:
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    int m_BackBufferDepthFormat = 0;

private:
    bool m_InsideFrame = false;
    RenderTexture* m_ActiveRenderTextures[kMaxActiveRenderTextures] = {};
    int m_ActiveRenderTextureCount = 0;
    Plane m_FrustumPlanes[6];
    ListElement m_VBOList;
    SurfacePair m_BackBuffer;
    SurfacePair m_Active;
    SurfacePair m_Present;
    std::vector<OwnedSurface*> m_OwnedSurfaces;
    std::vector<GfxDeviceListener*> m_Listeners;
    GfxDeviceStats m_FrameStats;
    GfxDeviceStats m_SavedStats;
    // The property overrides of SetMaterialProperties, read at draw time.
    LabeledArray<PropertyEntry> m_PropertyBlockEntries{LabelAllocator<PropertyEntry>(MemoryLabel::GfxDevice)};
    LabeledArray<float> m_PropertyBlockFloats{LabelAllocator<float>(MemoryLabel::GfxDevice)};
    // Batching and skinning state, made on first use.
    std::unique_ptr<StaticBatcher> m_StaticBatcher;
    std::unique_ptr<DynamicBatcher> m_DynamicBatcher;
    std::unique_ptr<SkinningJobs> m_SkinningJobs;
};

// Converts a projection matrix into the API's clip conventions. Unchanged
// with OpenGL coordinates; otherwise row 1 is negated when the target is
// flipped, and clip depth maps from -w..w to 0..w (row 2 becomes half of rows
// 2 and 3).
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLTextureCoords, bool targetFlippedY);

// Recording-aware state calls on the current device: while it records, the
// unresolved references go to its recording slot; otherwise each reference
// is resolved (its literal, or the sheet's value) and the plain slot is
// called. Nothing happens without a device.
void SetBlendStateFromProperties(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                 const Tintscript::PropertySheet* props);
void SetMaterialFromProperties(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                               const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                               const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props);
void SetColorFromProperties(const ColorPropertyRef& color, const Tintscript::PropertySheet* props);
void EnableFogFromProperties(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                             const FloatPropertyRef& density, const ColorPropertyRef& color,
                             const Tintscript::PropertySheet* props);

// The current device; null before a device was created or installed, and
// after a failed creation. Callers test IsGfxDevicePresent first.
GfxDevice* CurrentGfxDevice();
bool IsGfxDevicePresent();
// Creates the device for a rendering API code and makes it current, also
// when none could be made. Code 2 makes GfxDeviceNull answering as renderer 8
// (OpenGL ES 2.0); code 3 the OpenGL ES 3.0 device over the EGL context
// (none when no ES 3.0 context can be had); code 4 the Metal device (none
// unless a Metal device object is installed); any other code none. Then the deferred-lighting
// flag of GraphicsCaps is derived. True when a device exists. The created
// device lives until the next creation or the runtime's shutdown cleanup.
bool CreateGfxDeviceForRenderer(int apiCode);
// Replaces the current device (tests, other hosts); the caller keeps
// ownership of an installed device; null leaves no device.
void SetCurrentGfxDevice(GfxDevice* device);
// The current device, for code inside the devices.
GfxDevice* CurrentGfxDeviceRaw();

// Behind a render thread the current device is a recording client and the
// real device owns the API. The devices' own helpers, the vertex buffers and
// the built-in parameter code reach the API through CurrentRealGfxDevice: on
// a thread that executes for a render thread, that render thread's device;
// elsewhere the real device when one is set, else the current device.
GfxDevice* CurrentRealGfxDevice();
// Stores the real device and records the calling thread as the render
// thread. The device stays its render thread's: replacing it destroys
// nothing, since another client's worker may still be executing on it.
void SetRealGfxDevice(GfxDevice* device);
// The real device of the calling thread alone (null: none of its own);
// returns the one it replaces.
GfxDevice* SetThreadRealGfxDevice(GfxDevice* device);
// Records the calling thread as the render thread.
void SetGfxRenderThread();
// Before a device that may be the real device is destroyed: clears it
// wherever it is (the process's, the calling thread's), and nothing else.
void ForgetRealGfxDevice(const GfxDevice* device);
// 1 threaded client, 2 client without a render thread; 0 until a client
// device is made (never in this player).
void SetGfxThreadingMode(int mode);
// After the device lost its resources, by GraphicsResourceReloadFlags from
// the highest bit down: every texture is uploaded anew (pinned textures
// kept), every shader rebuilt, then the back buffer is bound and every render
// texture released (they are created again on next use).
void ReloadGraphicsResources(uint32_t flags);
int GetGfxThreadingMode();
