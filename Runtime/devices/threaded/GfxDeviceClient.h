#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxPatchInfo.h"
#include "Runtime/devices/threaded/ClientDeviceRecords.h"
#include "Runtime/devices/threaded/CommandStreamBuffer.h"
#include "Runtime/devices/threaded/GfxCommand.h"

class GfxDeviceNull;
class GfxDisplayList;
class GfxRenderThread;
class ThreadedDynamicVBO;
struct GraphicsCaps;

// A stream of the client and the recording state that goes with it.
struct DisplayListContext {
    CommandStreamBuffer stream;
    // Per shader kind: whether a program of that kind is set.
    uint8_t shaderKinds[6] = {};
    bool shadersSet = false;
    // A command was recorded that a replay cannot repeat.
    bool cannotReplay = false;
    // Offset of the recorded fog block, -1 none, -2 fog disabled.
    int32_t fogOffset = -1;
    // The shader property values in the recorded bytes.
    GfxPatchInfo patches;
    // Lists called from the recording: one reference each, handed to the
    // list made from it.
    std::vector<GfxDisplayList*> calledLists;

    // Ready for the next recording; the stream keeps its buffer.
    void Reset();
};

// The device the engine talks to when rendering runs behind another thread.
// Threaded, every call becomes a command record in a ring that the other
// party reads in order; not threaded, calls go straight to the API device.
// Queries are answered from mirrors kept here, so they never wait. Objects
// the engine asks for (state objects, surfaces, combiners) are client
// records handed out at once; the API object is stored in them later.
class GfxDeviceClient : public GfxDevice {
public:
    GfxDeviceClient(bool threaded, bool noRenderThread, uint32_t ringSize, void* callerMemory);
    ~GfxDeviceClient() override;

    // ---- Client specifics ----
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    GfxDevice* GetApiDevice() const { return m_ApiDevice; }
    // The main stream (the ring) and the stream records go to now.
    CommandStreamBuffer& GetMainStream() { return m_Streams[0].stream; }
    CommandStreamBuffer& GetCurrentStream() { return m_CurrentStream->stream; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentStream; }
    uint32_t GetTexGenPositionMask() const { return m_TexGenPosition; }
    const GfxFogParams& GetFogMirror() const { return m_Fog; }
    uint32_t GetTexGenNormalMask() const { return m_TexGenNormal; }
    // Reads areas of capacity bytes from the other party until one comes back
    // less than full; the bytes land in out.
    void ReadReply(LabeledArray<uint8_t>& out, int32_t capacity);
    // Asks the other party for its capabilities and stores them as the
    // process's GraphicsCaps. The reply comes in areas of 16 KiB at most, or
    // of what a smaller ring can hold.
    void ReadCapabilities();
    // Bulk bytes after an upload record: chunked when more than half the
    // stream and not recording, else inline between two submits.
    void WriteBulkData(const void* data, int32_t size);
    // Copies the renderer settings of the API device.
    void CopyDeviceSettings(const GfxDevice& device);
    // Takes over the render thread that owns the API device.
    void SetRenderThread(std::unique_ptr<GfxRenderThread> renderThread);
    GfxRenderThread* GetRenderThread() const { return m_RenderThread.get(); }
    // Whether calls outside a recording become records in the ring.
    bool WritesToRing() const;
    // What a record names a client buffer by: its handle cell when the
    // render thread owns the API buffers, else the buffer itself.
    const void* BufferReference(VBO* vbo) const;
    // The API buffer behind a client buffer, for direct calls.
    VBO* ApiBufferOf(VBO* vbo) const;
    void SetNoRenderThreadSettings();

    bool BeginRecording();
    // Ends the recording and plays what it recorded once. False, with null,
    // when it recorded something a replay cannot repeat (an upload).
    bool EndRecording(GfxDisplayList** out);
    // After a display list played: its last fog state (-2 disabled, -1
    // none, else the parameters) and, when it set shaders, their kinds.
    void ApplyDisplayListState(int32_t fogState, const GfxFogParams* fog, const uint8_t* shaderKinds);

    // ---- The device interface ----
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    // The recording forms: the values their property references name now,
    // patched on every play when they may change.
    void RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                             const Tintscript::PropertySheet* props) override;
    void RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                           const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                           const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props) override;
    void RecordSetColor(const ColorPropertyRef& color, const Tintscript::PropertySheet* props) override;
    void RecordEnableFog(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                         const FloatPropertyRef& density, const ColorPropertyRef& color,
                         const Tintscript::PropertySheet* props) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool inverted) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    // Valid until the client's next call that writes: while serializing it
    // is the matrix inside the record just written.
    const Matrix4x4f& GetWorldMatrix() override;
    const Matrix4x4f& GetViewMatrix() override;
    const Matrix4x4f& GetProjectionMatrix() override;
    const Matrix4x4f& GetDeviceProjectionMatrix() override;
    void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) override;
    void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override;
    void GetScissorRect(int out[4]) override;
    TextureCombinersHandle CreateTextureCombiners(int count, const TexEnvDescription* texEnvs, const Tintscript::PropertySheet* props, bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& handle) override;
    void SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props) override;
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension, float mipBias) override;
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel, bool hasMipMap, int32_t colorSpace) override;
    void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity, const float matrix[16]) override;
    void SetTextureName(TextureID tex, const char* name) override;
    void SetShadersMainThread(Tintscript::SubProgram* programs[], const Tintscript::PropertySheet* props) override;
    bool IsShaderActive(int32_t shaderType) override;
    void DestroySubProgram(Tintscript::SubProgram* subProgram) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData, bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth, int32_t dimension, int32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID tex, int width, int height, int samples, int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel, int32_t face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    // Answered on this thread: the first colour target's format (the back
    // buffer's, as the API device found it at start, without one) behind an
    // ES 2.0 device, else 0.
    int32_t GetDefaultRTFormat() override;
    int32_t GetDefaultHDRRTFormat() override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) override;
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width, int height, int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width, int height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size, int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth, int32_t format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID tex) override;
    bool IsFrameStartAllowed() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int unit) override;
    bool IsNormalRequiredForTexGen(int unit) override;
    bool IsPositionRequiredForAnyTexGen() override;
    bool IsNormalRequiredForAnyTexGen() override;
    void ReloadResources() override;
    void SetInvertProjectionMatrix(bool flipped) override;
    void SetDeviceSetting(int value) override;
    void SetInverseScale(float invScale) override;
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                   int32_t face, uint32_t flags) override;
    bool IsValidRenderTargetSize(int width, int height) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameForPlayer(const void* presentRecord) override;
    bool IsValidState() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void FinishRendering() override;
    void BeginPluginRendering() override {}
    void EndPluginRendering() override {}
    void NoteRenderTargetSwitch() override {}
    void NoteRenderTextureCleared(RenderSurfaceHandle) override {}
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void IssuePluginEvent(int eventId) override;
    void SetStereoTarget(int eye) override;
    void SetMaterialProperties(const PropertyBlock& block) override;
    void SetConstantBufferInfo(int bufferId, int size) override;
    void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void SynchronizeStats() override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID tex) override;
    uint32_t GetNativeTextureHandle(TextureID tex) override;
    intptr_t CreateExternalTextureFromNative(intptr_t nativeTex) override;
    void RegisterNativeTexture(TextureID tex, intptr_t nativeTex) override;
    void SetExternalTextureNative(TextureID tex, intptr_t nativeTex) override;
    void ReservedOperationC() override;
    bool HandleInvalidState() override;
    void BeginSkinning(int maxSkinCount) override;
    bool SkinMesh(const SkinningJobInput& input, VBO* vbo) override;
    void EndSkinning() override;
    void BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology) override;
    void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                         uint32_t firstIndexByte, uint32_t indexCount) override;
    void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType type, int sourceChannels) override;
    void BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t availableChannels, size_t maxVertices,
                              size_t maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                          uint32_t indexCount) override;
    void EndDynamicBatching(TransformType type) override;
    void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color) override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    void DispatchComputeProgram(ComputeProgramHandle& program, uint32_t threadsX, uint32_t threadsY,
                                uint32_t threadsZ) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID tex) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    // At most kMaxComputeConstantBuffers buffers per call (more: an error,
    // and nothing done).
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirty, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(int textureCount, const TextureID* textures, const int* textureBindPoints,
                                int samplerCount, const uint32_t* samplers, int inBufferCount,
                                const ComputeBufferID* inBuffers, const int* inBindPoints, int outBufferCount,
                                const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                const uint32_t* outBindPoints) override;
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle,
                                  uint32_t bufferOffset) override;
    int SetTargetDisplay(uint32_t displayIndex) override;
    GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out) override;
    // Programs are deleted with the context current: behind a worker the
    // caller holds it for the call.
    void DestroyGpuProgram(GpuProgram* program) override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    void ReservedSyncCall(void* arg) override;
    void GetComputeBufferData(ComputeBufferID id, void* dest, size_t size) override;
    SparseTextureInfo CreateSparseTexture(TextureID tex, int width, int height, int32_t format, int mipCount,
                                          int32_t colorSpace) override;
    void UploadSparseTextureTile(TextureID tex, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize,
                                 int srcPitch) override;

private:
    // Waits for the render thread to answer the record just submitted
    // (nothing without one).
    void WaitForRenderThread();
    // Calls that return a result: true when they go to the worker, which
    // they reach through the main stream also while a list is recorded.
    bool AnswersFromWorker() const;
    template <class T>
    T* MainStreamBlock(GfxCommandID id)
    {
        CommandStreamBuffer& main = m_Streams[0].stream;
        main.WriteValue<uint32_t>(id);
        return main.GetWriteDataPointer<T>(8);
    }
    void SubmitMainStreamAndWait();
    void SetShadersOnApiDevice(Tintscript::SubProgram* programs[], GpuProgram* gpuPrograms[6],
                               GpuProgramParameters* params[6], const int32_t sizes[6],
                               const Tintscript::PropertySheet* props);
    template <class T>
    T* Block(uint32_t alignment = 4)
    {
        return m_CurrentStream->stream.GetWriteDataPointer<T>(alignment);
    }
    void WriteId(GfxCommandID id) { m_CurrentStream->stream.WriteValue<uint32_t>(id); }
    void Submit() { m_CurrentStream->stream.WriteSubmitData(); }
    // False, with an error and nothing written, when one block of a record
    // is larger than the stream can ever hold.
    bool BlockFits(uint32_t bytes);
    // Writes the record; returns where its matrix lies in the stream.
    const Matrix4x4f* WriteMatrix(GfxCommandID id, const Matrix4x4f& matrix);
    // The streams call this before bytes they hold can be written over or
    // freed: a world matrix read from a record moves into m_World.
    static void KeepWorldOutOfStream(void* client);
    void KeepWorldOutOfStream();
    void WriteInts(GfxCommandID id, std::initializer_list<int32_t> values);
    void WritePointer(GfxCommandID id, const void* pointer);
    // Write the value a property reference names at out, a block just
    // reserved in the current stream; while recording, a value that may
    // change between plays (global sheet, built-in, default) adds a patch.
    void WriteBoundFloat(const FloatPropertyRef& ref, const Tintscript::PropertySheet* props, float* out);
    void WriteBoundColor(const ColorPropertyRef& ref, const Tintscript::PropertySheet* props, float* out);
    size_t RecordedOffset(const void* at) const;
    void UpdateTexGen(int unit, int mode);
    void StoreTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
    void WriteTargets(GfxCommandID id, int count, int mipLevel, int32_t face);
    GfxDevice& FallbackDevice();
    template <class Map, class Setup>
    auto* FindOrAddState(Map& cache, const Setup& desc, GfxCommandID id, bool& added);

    GfxDevice* m_ApiDevice = nullptr;
    bool m_Threaded;
    bool m_Serializing;
    int32_t m_RecordingDepth = 0;
    int32_t m_RecordingStreamCount = 1;
    DisplayListContext* m_CurrentStream;
    std::unique_ptr<DisplayListContext[]> m_Streams;

    std::map<BlendSetup, std::unique_ptr<ClientBlendState>> m_BlendCache;
    std::map<DepthSetup, std::unique_ptr<ClientDepthState>> m_DepthCache;
    std::map<StencilSetup, std::unique_ptr<ClientStencilState>> m_StencilCache;
    std::map<RasterSetup, std::unique_ptr<ClientRasterState>> m_RasterCache;
    // The world matrix lies at m_WorldAt: m_World, or, while serializing,
    // the record that set it, until the stream can reuse its bytes.
    Matrix4x4f m_World;
    const Matrix4x4f* m_WorldAt = &m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_DeviceProjection;
    Matrix4x4f m_ViewProjection;
    GfxFogParams m_Fog;
    Vector4f m_Ambient;
    Matrix4x4f m_CallerProjection;
    Matrix4x4f m_WorldView;
    // Where the world matrix of m_WorldView was read. A place in a stream
    // gets new bytes only after KeepWorldOutOfStream, which marks the world
    // dirty (bit 0; view bit 1, projection bit 2).
    const Matrix4x4f* m_WorldViewFrom = nullptr;
    int32_t m_MatrixDirty = 7;
    int32_t m_Viewport[4] = {};
    int32_t m_Scissor[4] = {};
    int32_t m_ScissorState = -1;
    RenderSurfaceHandle m_ActiveColors[4] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    uint32_t m_TexGenPosition = 0;
    uint32_t m_TexGenNormal = 0;

    int32_t m_OwnershipDepth = 0;
    // The calling thread's own real device before it took the context.
    GfxDevice* m_ThreadRealDeviceBefore = nullptr;
    uint32_t m_CPUFence = 0;
    uint32_t m_PresentSequence = 0;
    bool m_PresentPending = false;
    LabeledArray<uint8_t> m_ReplyBytes{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    LabeledArray<uint8_t> m_ShaderValues{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    std::unique_ptr<ClientRenderSurface> m_BackBufferColor;
    std::unique_ptr<ClientRenderSurface> m_BackBufferDepth;
    std::unique_ptr<GfxDeviceNull> m_Fallback;
    std::unique_ptr<GfxRenderThread> m_RenderThread;
    std::unique_ptr<ThreadedDynamicVBO> m_DynamicVBO;
};

// The API device of a renderer type (8 OpenGL ES 2.0, 11 OpenGL ES 3.0);
// null for another type or when none can be made.
GfxDevice* CreateApiGfxDevice(int rendererType, bool flag);

// Flags of CreateGfxDeviceClient.
enum GfxDeviceClientFlags : uint32_t {
    kClientThreaded = 1u << 0,
    kClientApiFlag = 1u << 1,
    kClientApiDeviceOnly = 1u << 2,
    kClientNoRenderThread = 1u << 3,
    kClientDontStartWorker = 1u << 4,
};

// With kClientApiDeviceOnly the API device itself; otherwise a client
// (ringSize 0: 8 MiB). Without kClientNoRenderThread a render thread makes
// and owns the API device (null, threading mode 0, when none can be made);
// threaded, its worker executes the ring unless kClientDontStartWorker.
GfxDevice* CreateGfxDeviceClient(int rendererType, uint32_t flags, uint32_t ringSize, void* callerMemory);

// The capability record as the other party sends it: the strings with their
// lengths, then the rest of the record.
void SerializeGraphicsCaps(const GraphicsCaps& caps, LabeledArray<uint8_t>& out);
bool ParseGraphicsCaps(const uint8_t* bytes, size_t size, GraphicsCaps& caps);
