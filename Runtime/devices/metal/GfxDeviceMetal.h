#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/metal/GpuProgramMetal.h"
#include "Runtime/devices/metal/MetalConstantRing.h"
#include "Runtime/devices/metal/MetalRenderContext.h"
#include "Runtime/devices/metal/MetalTextureEntryPool.h"

class DynamicMetalVBO;
struct FixedFunctionState;

// Orders plain records by their bytes: the caches key on whole records whose
// unused bytes are zero.
template <class Key>
struct MetalRawLess {
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) < 0; }
};

// What makes a pipeline state: programs, vertex descriptor, blend state and
// the formats of the current targets. Build with MakeZeroed (every byte zero).
struct MetalPipelineKey {
    const void* vertexProgram;
    const void* fragmentProgram;
    const void* vertexDescriptor;
    const void* blendState;
    uint64_t colorFormats[4];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    // Words throughout: a draw writes its key member by member just before
    // comparing it with the last one, and each word compared is then a word
    // stored (narrow neighbours would be read as one, waiting on two stores).
    int64_t fogMode;
    int64_t sampleCount;
    uint64_t depthWrite;
    uint64_t hasStencil;
};

struct MetalDepthStencilKey {
    const void* depthState;
    const void* stencilState;
    uint8_t flipped;
};

// A vertex buffer's layout as the vertex-descriptor cache keys it; the
// strides come first so that they order the keys.
struct MetalVertexLayoutKey {
    uint32_t strides;  // byte j: stride of stream j
    uint32_t targetMap;
    uint32_t sourceMap;
    int8_t sources[29];  // source channel per input target, -1 none
    uint8_t directlyWired;
    uint8_t unused[2];
    uint32_t layout[6];  // per source channel: stream, offset, format, dimension (0: absent)
    int32_t positionTexGenMask;
    int32_t normalTexGenMask;
};

// A fixed-function texture stage: its matrix, constant colour, combiners
// and texture-coordinate generation.
struct MetalTextureUnit {
    Matrix4x4f matrix;
    float constantColor[4];
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    uint8_t dimension;
    uint8_t texGen;       // 0-5; 255 after a reset
    uint8_t identity;     // the matrix is the identity
    uint8_t projective;   // a 2D texture whose matrix has a non-affine last row
    uint8_t needsPosition;
    uint8_t needsNormal;
};

// One immediate-mode vertex as the dynamic buffer draws it (76 bytes).
struct MetalImmediateVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[4][3];
};
static_assert(sizeof(MetalImmediateVertex) == 76);

// The layout of an immediate-mode draw as its vertex-descriptor cache keys it.
struct MetalImmediateLayoutKey {
    int32_t texCoordCount;
    uint32_t sourceMap;
    uint32_t positionTexGenMask;
    uint32_t normalTexGenMask;
};

struct MetalVertexDescriptorEntry {
    mtl::VertexDescriptorRef descriptor;
    bool usesDefaultAttribute = false;
};

// The graphics device over Metal (renderer 16). It owns the frame's command
// buffer until the platform takes it, every render encoder and every Metal
// state object; the platform layer owns drawables, presenting and commits.
// Render passes open lazily at the first draw or clear after a target
// change. Every draw's shader constants go into the constant ring; passes
// without programs draw with generated fixed-function programs. Main thread.
class GfxDeviceMetal : public GfxDeviceNull {
public:
    using GfxDevice::SetRenderTargets;

    explicit GfxDeviceMetal(mtl::Device& device);
    ~GfxDeviceMetal() override;

    // ---- Frame, targets, viewport ----
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void GetScissorRect(int out[4]) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override { return false; }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int32_t face) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    int GetCurrentTargetWidth() override;
    int GetCurrentTargetHeight() override;
    void BeginFrame() override;
    void PresentFrame() override;
    void* GetNativeGfxDevice() override { return m_Device; }
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    intptr_t ReservedQuery() override { return 0; }
    int SetTargetDisplay(uint32_t) override { return 0; }

    // ---- Render state ----
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetUserBackfaceMode(bool inverted) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() override { return m_Wireframe; }
    void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) override;
    void SetInvertProjectionMatrix(bool flipped) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    // ---- Transforms ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    // Also resets the world matrix to the identity.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override { return m_ProjectionAsSet; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override;

    // ---- Fixed-function state ----
    void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) override;
    // Opaque ambient, specular and emission; shininess clamped to 0..1, x 128.
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetAmbient(const float ambient[4]) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                  const Tintscript::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                       const float (*texColors)[4]) override;
    void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int unit) override;
    bool IsNormalRequiredForTexGen(int unit) override;
    bool IsPositionRequiredForAnyTexGen() override;
    bool IsNormalRequiredForAnyTexGen() override;

    // ---- Programs ----
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out) override;
    // Sets the programs and opens the encoder; a new constant block gets an
    // area per program, the programs' values go there, textures are bound.
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                              const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6]) override;
    bool IsShaderActive(int32_t shaderType) override;
    void DestroySubProgram(Tintscript::SubProgram* subProgram) override;
    void SetConstantBufferInfo(int, int) override {}
    // The per-draw commit: world-view, the built-in matrices of every
    // program, the constant areas bound, the renderer's property overrides;
    // then the block is carried forward for the next draw.
    void BeforeDrawCall(bool immediateMode) override;
    // Where a stage's constants go for the current draw; null when the
    // stage has no area.
    uint8_t* MetalConstantData(int stage);
    const MetalConstantRing& ConstantRing() const { return *m_Ring; }
    // The programs the next draw runs (fixed-function ones when the pass
    // set none), 1 vertex, 2 fragment.
    GpuProgramMetal* EffectiveProgram(int stage) const { return m_Effective[stage]; }

    // ---- Vertex buffers and immediate mode ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    size_t ImmediateVertexCount() const { return m_ImmediateVertices.size(); }
    const MetalImmediateVertex& ImmediateCurrentVertex() const { return m_ImmediateCurrent; }

    // ---- Draw preparation ----
    // Binds a vertex buffer at stream 0-3 (Metal buffer stream + 1) when the
    // buffer or offset changed.
    void MetalSetVertexStream(const mtl::BufferRef& buffer, size_t offset, int stream);
    // The default attribute (four floats 1.0) as vertex buffer 5.
    void MetalBindDefaultAttributes();
    const MetalVertexDescriptorEntry* MetalGetVertexDescriptor(const ChannelAssigns& channels,
                                                               const uint32_t channelLayout[6], uint32_t strides);
    // A tightly packed single-stream layout of the channels in the mask.
    const MetalVertexDescriptorEntry* MetalGetVertexDescriptorForMask(const ChannelAssigns& channels,
                                                                      uint32_t channelMask);
    // The 76-byte immediate-mode vertex with texCoordCount coordinate sets
    // (below 1: the units the source map or texture generation asks for).
    const MetalVertexDescriptorEntry* MetalGetImmediateVertexDescriptor(int texCoordCount, uint32_t sourceMap);
    // True when the draw may be issued: pipeline, depth-stencil and raster
    // state are on the encoder.
    bool MetalPrepareDraw(const MetalVertexDescriptorEntry* entry, const ChannelAssigns& channels);
    // The pipeline state of a key, made once (a failure is cached as null).
    const mtl::RenderPipelineStateRef& MetalGetPipelineState(const MetalPipelineKey& key);
    mtl::DepthStencilStateRef MetalGetDepthStencilState(const DeviceDepthState* depth,
                                                        const DeviceStencilState* stencil, bool flipped);
    // Opens a pass with Load/DontCare actions when none is open.
    void MetalEnsureEncoder();
    void MetalBeginRenderPass(uint32_t clearFlags, const float color[4], int stencil, float depth);

    // ---- Textures ----
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int32_t usageMode,
                         int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         int32_t format, int mipCount, uint32_t uploadFlags) override;
    // Forgets the memory accounted for the id's texture, releases it and
    // frees the entry.
    void DeleteTexture(TextureID tex) override;
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override;
    void SetTextureName(TextureID tex, const char* name) override;
    intptr_t GetNativeTexturePointer(TextureID tex) override;
    void RegisterNativeTexture(TextureID tex, intptr_t nativeTex) override;
    // The id's entry holds its own reference to the texture, so the texture
    // stays while the id refers to it.
    void SetExternalTextureNative(TextureID tex, intptr_t nativeTex) override;
    void RegisterNativeTextureThreadable(TextureID tex, intptr_t nativeTex) override;
    // Forgets the id's texture (released, its entry freed); its memory stays
    // with whoever made it. Nothing for an id without entry.
    virtual void UnregisterNativeTexture(TextureID tex);
    intptr_t CreateExternalTextureFromNative(intptr_t nativeTex) override;
    mtl::SamplerStateRef MetalGetSamplerState(uint32_t samplerKey);
    size_t SamplerCount() const { return m_Samplers.size(); }

    // ---- Surfaces and read-back ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                 int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                 int32_t dimension, int32_t depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;

    // ---- The host's surfaces ----
    // The host's records are RenderSurfaceMetal records. A colour surface
    // renders into `texture` and, when multisampled, resolves into the
    // texture given as the user data (null: none yet); a depth surface takes
    // the depth texture and the stencil texture as the user data. The
    // textures are retained; a record given back is filled in again.
    RenderSurfaceHandle CreateSurfaceRecordMTL() override;
    RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                              const MTLSurfaceDesc& desc) override;
    RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                              const MTLSurfaceDesc& desc) override;
    // Forgets the record as target, back buffer or present pair and frees it.
    void DestroyRenderSurfaceMTL(RenderSurfaceHandle surface) override;
    // The pair's textures and sizes become the back buffer's.
    void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    // The rendered texture becomes the native texture of textureID; the back
    // buffer becomes the target, cleared to transparent black (colour only).
    void BlitLowerResolutionMTL(TextureID textureID, void* drawableTexture, int renderedWidth, int renderedHeight,
                                int screenWidth, int screenHeight) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    // ---- For the entry points ----
    void MetalDeviceFrameStart(int frameIndex);
    int FrameIndex() const { return m_FrameIndex; }
    size_t PipelineCount() const { return m_Pipelines.size(); }
    size_t DepthStencilCount() const { return m_DepthStencils.size(); }
    size_t VertexDescriptorCount() const { return m_VertexDescriptors.size(); }
    const mtl::BufferRef& DefaultAttributeBuffer() const { return m_DefaultAttributes; }
    const mtl::BufferRef& FogConstantBuffer() const { return m_FogConstants; }
    int FogMode() const { return m_FogMode; }
    size_t FogOffset() const { return m_FogOffset; }
    const float* AlphaReference() const { return m_AlphaRef; }
    const MetalTextureUnit& TextureUnit(int unit) const { return m_Units[unit]; }
    int ActiveTextureUnits() const { return m_ActiveUnits; }
    const FixedFunctionMaterialGLES& Material() const { return m_Material; }
    // The fixed-function record of the current state (what a draw without
    // programs generates its programs from).
    void BuildMetalFixedFunctionState(const ChannelAssigns& channels, FixedFunctionState& out);

private:
    struct BoundStream {
        const mtl::Buffer* buffer = nullptr;
        size_t offset = static_cast<size_t>(-1);
    };
    struct ImageBytes;

    // A read-back of the surface's region (bottom-left origin) as raw rows in
    // its texture's format; false when nothing can be read.
    bool MetalReadTarget(RenderSurfaceMetal& surface, int x, int bottom, int width, int height,
                         std::vector<uint8_t>& pixels, int32_t& format, size_t& rowBytes);
    RenderSurfaceHandle MetalFillHostSurface(RenderSurfaceHandle surface, bool isColor, void* texture,
                                             void* auxTexture, const MTLSurfaceDesc& desc);
    void EndForReadback();
    void FinishReadback();
    void MetalUploadTexture2D(TextureID tex, const uint8_t* data, int width, int height, int32_t format, int levels,
                              int32_t colorSpace);
    MetalTextureEntry* FindEntry(TextureID tex);
    void RegisterTexture(TextureID tex, const mtl::TextureRef& texture);
    void EraseEntry(TextureID tex);
    bool DrawBlockedByEndedEncoder();
    // Computes built-in matrix `index` of the per-draw list into out.
    // World-view and view-projection are made when a draw reads them.
    const Matrix4x4f& WorldView();
    const Matrix4x4f& ViewProjection();
    void ComputeBuiltinMatrix(int index, Matrix4x4f& out);
    void ComputeTextureMatrix(int unit, Matrix4x4f& out);
    void ListBuiltins(int stage);
    void WriteBuiltins(int stage);
    void ApplyPropertyOverrides(int stage);
    // Replaces missing programs by the fixed-function ones of the current
    // state; false when there are none.
    bool ChooseFixedFunctionPrograms(const ChannelAssigns& channels);
    void ResetTextureUnits();

    mtl::Device* m_Device;
    std::map<MetalPipelineKey, mtl::RenderPipelineStateRef, MetalRawLess<MetalPipelineKey>> m_Pipelines;
    std::map<MetalDepthStencilKey, mtl::DepthStencilStateRef, MetalRawLess<MetalDepthStencilKey>> m_DepthStencils;
    std::map<MetalVertexLayoutKey, MetalVertexDescriptorEntry, MetalRawLess<MetalVertexLayoutKey>>
        m_VertexDescriptors;
    std::map<MetalImmediateLayoutKey, MetalVertexDescriptorEntry, MetalRawLess<MetalImmediateLayoutKey>>
        m_ImmediateDescriptors;
    // The last key asked for and its entry (map nodes stay put).
    MetalPipelineKey m_LastPipelineKey = {};
    const mtl::RenderPipelineStateRef* m_LastPipelineEntry = nullptr;
    MetalVertexLayoutKey m_LastLayoutKey = {};
    const MetalVertexDescriptorEntry* m_LastLayoutEntry = nullptr;
    std::map<uint32_t, mtl::SamplerStateRef> m_Samplers;

    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceDepthState* m_DefaultDepth = nullptr;
    const DeviceStencilState* m_DefaultStencil = nullptr;
    int m_StencilRef = -1;
    float m_AlphaRef[4] = {};  // the alpha reference as a built-in vector
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_UserBackface = false;
    bool m_Mirrored = false;
    bool m_Wireframe = false;
    int m_NormalizationMode = -1;
    const mtl::RenderPipelineState* m_LastPipeline = nullptr;
    BoundStream m_Streams[4];
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    int m_FogMode = 0;

    static constexpr int kStages = 6;
    std::unique_ptr<MetalConstantRing> m_Ring;
    // Per stage (1-5): the program the draw runs, its layout, the program the
    // caller set, and whether it has a constant area in the current block.
    GpuProgramMetal* m_Effective[kStages] = {};
    const GpuProgramParameters* m_EffectiveParams[kStages] = {};
    GpuProgramMetal* m_CallerPrograms[kStages] = {};
    bool m_HasArea[kStages] = {};
    // Per stage: the built-in values its layout takes, listed once per
    // layout (the layout they were listed from; null: list again).
    struct BuiltinSlot {
        int8_t matrix;
        int8_t columns;
        int32_t offset;
    };
    const GpuProgramParameters* m_BuiltinSource[kStages] = {};
    BuiltinSlot m_BuiltinSlots[kStages][kBuiltinPerDrawMatrixCount];
    int m_BuiltinSlotCount[kStages] = {};
    ChannelAssigns m_Channels;
    Matrix4x4f m_World;
    Matrix4x4f m_WorldView;
    // Device projection x view, for the model-view-projection product of
    // draws that need no world-view of their own.
    Matrix4x4f m_ViewProjection;
    Matrix4x4f m_ProjectionAsSet;
    // 1 world, 2 view (world-view stale), 4 projection (with 2: the
    // view-projection stale)
    uint32_t m_MatrixDirty = 7;

    // Fixed-function state.
    static constexpr int kMaxUnits = 8;
    MetalTextureUnit m_Units[kMaxUnits];
    int m_ActiveUnits = 0;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = 0;
    int m_LightCount = 0;
    uint32_t m_LightTypesPacked = 0;  // 4 bits a light
    FixedFunctionMaterialGLES m_Material;
    GfxFogParams m_Fog;
    size_t m_FogOffset = 0;
    float m_FogWritten[8] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

    // Immediate mode.
    std::vector<MetalImmediateVertex> m_ImmediateVertices;
    MetalImmediateVertex m_ImmediateCurrent = {};
    GfxPrimitiveType m_ImmediateType = GfxPrimitiveType::Triangles;
    bool m_ImmediateColorSet = false;

    std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;
    static constexpr int kUnits = 32;
    TextureID m_BoundTextures[kStages][kUnits];
    int8_t m_BoundSamplerUnits[kStages][kUnits] = {};
    bool m_TexturesPending = false;

    mtl::BufferRef m_DefaultAttributes;
    mtl::BufferRef m_FogConstants;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    int m_FrameIndex = 0;
    int m_FrameStartIndex = -1;
    bool m_WarnedEndedEncoder = false;
};

// Makes the Metal device when the platform has a Metal device object: prints
// the screen size, sets the window rectangle, fills the capabilities. Null
// without a device object.
GfxDeviceMetal* CreateMetalGfxDevice();
// The generated fixed-function programs of a state, made on first use and
// kept for the process (null when they could not be made); vertex and
// fragment halves are cached apart, so one half serves many states.
void FindMetalFixedFunctionPrograms(const FixedFunctionState& state, GpuProgramMetal*& outVertex,
                                    GpuProgramMetal*& outFragment);
// Fills GraphicsCaps with the Metal device's fixed answers.
void InitMetalDeviceCaps(const mtl::Device& device);

// Metal pixel formats of the engine's texture and render-texture formats.
mtl::PixelFormat MetalTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat);
mtl::PixelFormat MetalRenderTextureFormat(int32_t format, bool sRGB);
