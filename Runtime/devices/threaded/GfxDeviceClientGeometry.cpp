/*
 * Implements the vertex buffer, skinning, batching and compute calls of the client device. A call
 * either writes a command id and its arguments into m_CurrentStream for the reader to run, or goes
 * straight to m_ApiDevice, where a missing device usually makes it do nothing. The skinning and
 * batching calls choose by m_Threaded, the VBO calls by m_RenderThread and the compute calls by
 * m_Serializing. Arguments are laid out by hand, so the order and size of the writes form a
 * contract with the code that reads them. Objects made on the API side are represented here by
 * wrappers, cells or records whose addresses can travel in commands.
 */
#include "Runtime/devices/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/threaded/ClientRecordAccess.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/devices/threaded/ThreadedDynamicVBO.h"
#include "Runtime/devices/threaded/ThreadedVBO.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

// ---- Vertex buffers and GPU skinning ----

VBO* GfxDeviceClient::CreateVBO()
{
    if (m_RenderThread == nullptr)
        return FallbackDevice().CreateVBO();
    // With a render thread the caller gets a client-side ThreadedVBO, which LinkVBO registers with
    // this device before it is handed out. DeleteVBO makes the same m_RenderThread test, so a
    // buffer goes back to the side that created it.
    auto* vbo = new ThreadedVBO(*this);
    LinkVBO(*vbo);
    return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (m_RenderThread == nullptr)
        FallbackDevice().DeleteVBO(vbo);
    else
        delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    if (m_RenderThread == nullptr)
        return FallbackDevice().GetDynamicVBO();
    // Created on first use and kept, so later calls return the same object.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<ThreadedDynamicVBO>(*this);
    return *m_DynamicVBO;
}

// Resolves a client buffer to the API buffer held in its handle cell, for calls that go directly
// to the API device. m_Threaded can be off while a render thread exists, and then callers still
// hold ThreadedVBO objects. A vbo that is null or of another type comes back unchanged. The cell
// can also hold null, which is why EndStaticBatching checks the result before dereferencing it.
VBO* GfxDeviceClient::ApiBufferOf(VBO* vbo) const
{
    auto* threaded = m_RenderThread != nullptr ? dynamic_cast<ThreadedVBO*>(vbo) : nullptr;
    return threaded ? threaded->GetHandleCell()->buffer.load(std::memory_order_relaxed) : vbo;
}

// Gives the pointer that a command stores for a buffer. With a render thread that is the address
// of the handle cell, not the API buffer, so the API buffer is looked up when the command runs
// rather than when it is recorded. A buffer that is not a ThreadedVBO has no cell and is recorded
// as null.
const void* GfxDeviceClient::BufferReference(VBO* vbo) const
{
    if (m_RenderThread == nullptr || vbo == nullptr)
        return vbo;
    auto* threaded = dynamic_cast<ThreadedVBO*>(vbo);
    return threaded ? static_cast<const void*>(threaded->GetHandleCell()) : nullptr;
}

// Asks the API device directly, even when threaded, since the wrapper needs the API object at
// once. Returns null when there is no API device or when the device declines; no wrapper is
// allocated then.
GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    GPUSkinningInfo* api = m_ApiDevice ? m_ApiDevice->CreateGPUSkinningInfo() : nullptr;
    return api ? new ClientGPUSkinningInfo(api) : nullptr;
}

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    if (info == nullptr)
        return;
    // The command carries only the API object, so the wrapper can be deleted below without waiting
    // for the reader. ApiSkinningInfo has to be read before that delete.
    if (m_Threaded) {
        WritePointer(kGfxCmdDeleteGPUSkinningInfo, ApiSkinningInfo(info));
        Submit();
    } else if (m_ApiDevice) {
        m_ApiDevice->DeleteGPUSkinningInfo(ApiSkinningInfo(info));
    }
    delete info;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (!m_Threaded) {
        if (m_ApiDevice && info) {
            // The wrapper's destination is a client buffer, so it is resolved and set on the API
            // object just before the draw side needs it. The threaded path records the buffer
            // reference in the command instead.
            ApiSkinningInfo(info)->SetDestVBO(ApiBufferOf(info->GetDestVBO()));
            m_ApiDevice->SkinOnGPU(ApiSkinningInfo(info), lastThisFrame);
        }
        return;
    }
    WritePointer(kGfxCmdSkinOnGPU, ApiSkinningInfo(info));
    *Block<const void*>(8) = info ? BufferReference(info->GetDestVBO()) : nullptr;
    *static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(1, 1)) = lastThisFrame ? 1 : 0;
    Submit();
}

// Records the addresses of the vertex and influence arrays instead of copying them. In exchange
// the threaded path blocks until the reader has passed this command; UpdateSkinBonePoses copies
// its data and does not wait.
void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData,
                                           const BoneInfluence* skinData, bool dirty)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->UpdateSkinSourceData(ApiSkinningInfo(info), vertData, skinData, dirty);
        return;
    }
    WritePointer(kGfxCmdUpdateSkinSourceData, ApiSkinningInfo(info));
    *Block<const void*>(8) = vertData;
    *Block<const void*>(8) = skinData;
    *static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(1, 1)) = dirty ? 1 : 0;
    Submit();
    // The fence goes in after the command and is waited on here, so the caller may free or change
    // both arrays once this returns. Without the wait the recorded addresses could outlive the
    // data.
    WaitOnCPUFence(InsertCPUFence());
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->UpdateSkinBonePoses(ApiSkinningInfo(info), boneCount, poses);
        return;
    }
    // One matrix takes 64 bytes, so 3 bones need 192. A negative count is clamped before the
    // conversion to unsigned; otherwise -1 would turn into a huge size.
    const uint32_t bytes = static_cast<uint32_t>(std::max(boneCount, 0)) * 64;
    // Has to come before the first write: returning after the id was written would leave half a
    // command in the stream, and the reader would take the following bytes for its arguments.
    if (!BlockFits(bytes))
        return;
    WritePointer(kGfxCmdUpdateSkinBonePoses, ApiSkinningInfo(info));
    *Block<int32_t>(4) = boneCount;
    if (bytes > 0)
        std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(bytes, 4), poses, bytes);
    Submit();
}

// ---- CPU skinning and batching (executed by the reader when threaded) ----

void GfxDeviceClient::BeginSkinning(int maxSkinCount)
{
    // The base class call below runs in both modes. Jobs that SkinMesh keeps on this side
    // therefore also fall between the base class's begin and end, while the recorded pair brackets
    // the jobs sent to the reader.
    if (m_Threaded)
        WriteInts(kGfxCmdBeginSkinning, {maxSkinCount});
    GfxDevice::BeginSkinning(maxSkinCount);
}

// When threaded, true means that the job was recorded, not that the skinning has finished. Only
// without a thread, or for a job with its own destination, is it the result of the base class.
bool GfxDeviceClient::SkinMesh(const SkinningJobInput& input, VBO* vbo)
{
    // A job that names its own destination runs here, as without a thread.
    if (!m_Threaded || input.destination != nullptr)
        return GfxDevice::SkinMesh(input, vbo);
    // The struct goes into the stream as raw bytes, so its size is pinned here; a changed field
    // list stops the build instead of shifting what follows. The copy is shallow: whatever the
    // pointers inside refer to is not captured.
    static_assert(sizeof(SkinningJobInput) == 120);
    WriteId(kGfxCmdSkinMesh);
    std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(sizeof(SkinningJobInput), 8), &input,
                sizeof(SkinningJobInput));
    *Block<const void*>(8) = BufferReference(vbo);
    Submit();
    return true;
}

void GfxDeviceClient::EndSkinning()
{
    if (m_Threaded)
        WriteId(kGfxCmdEndSkinning);
    GfxDevice::EndSkinning();
}

// Opens a static batch. Neither this call nor StaticBatchMesh submits; the commands stay in the
// stream until EndStaticBatching, or some other call, submits them.
void GfxDeviceClient::BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->BeginStaticBatching(channels, topology);
        return;
    }
    static_assert(sizeof(ChannelAssigns) == 40);
    WriteId(kGfxCmdBeginStaticBatching);
    // 44 bytes: the channel assignments at 0 to 39 and the topology as a 32-bit integer at 40.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(44, 4));
    std::memcpy(block, &channels, 40);
    const auto type = static_cast<int32_t>(topology);
    std::memcpy(block + 40, &type, 4);
}

void GfxDeviceClient::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                      uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
        return;
    }
    static_assert(sizeof(IndexBufferData) == 16);
    WriteId(kGfxCmdStaticBatchMesh);
    // 32 bytes: first vertex at 0, vertex count at 4, the index description at 8 to 23, first
    // index byte at 24 and index count at 28. The index description is copied as it is, so the
    // index data it describes is not part of the command.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(32, 8));
    const uint32_t head[2] = {firstVertex, vertexCount};
    const uint32_t tail[2] = {firstIndexByte, indexCount};
    std::memcpy(block, head, 8);
    std::memcpy(block + 8, &indices, 16);
    std::memcpy(block + 24, tail, 8);
}

void GfxDeviceClient::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType type, int sourceChannels)
{
    if (!m_Threaded) {
        if (m_ApiDevice && ApiBufferOf(&vbo))
            m_ApiDevice->EndStaticBatching(*ApiBufferOf(&vbo), matrix, type, sourceChannels);
        return;
    }
    WriteId(kGfxCmdEndStaticBatching);
    // 80 bytes: the buffer reference at 0, the matrix at 8 to 71, the transform type at 72 and the
    // source channels at 76. The matrix is copied by value, so the caller's may change afterwards.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(80, 8));
    const void* holder = BufferReference(&vbo);
    const int32_t tail[2] = {static_cast<int32_t>(type), sourceChannels};
    std::memcpy(block, &holder, 8);
    std::memcpy(block + 8, &matrix, 64);
    std::memcpy(block + 72, tail, 8);
    Submit();
}

void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t availableChannels,
                                           size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->BeginDynamicBatching(shaderChannels, availableChannels, maxVertices, maxIndices, topology);
        return;
    }
    WriteId(kGfxCmdBeginDynamicBatching);
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(72, 8));
    // The fields leave gaps at 44 to 47, where the 64-bit counts need 8-byte alignment, and at 68
    // to 71 after the topology. Clearing the block first keeps leftover bytes out of the stream.
    std::memset(block, 0, 72);
    std::memcpy(block, &shaderChannels, 40);
    std::memcpy(block + 40, &availableChannels, 4);
    // The counts are widened to 64 bits so that their place in the command doesn't depend on the
    // width of size_t.
    const uint64_t counts[2] = {maxVertices, maxIndices};
    std::memcpy(block + 48, counts, 16);
    const auto type = static_cast<int32_t>(topology);
    std::memcpy(block + 64, &type, 4);
}

// Adds one mesh to the dynamic batch. Unlike StaticBatchMesh it submits after each mesh, so the
// reader can start before EndDynamicBatching is recorded.
void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                       uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                       uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte,
                                          indexCount);
        return;
    }
    // The matrix, this engine's vertex description, the vertex range, the
    // index description and the index range.
    constexpr uint32_t kVertices = sizeof(VertexBufferData);
    // Matrix, vertex description, vertex range, index description and index range come to 96 bytes
    // plus the vertex description. The offsets below follow this sum: the last piece starts at 88
    // + kVertices and is 8 bytes long, which ends exactly at kBytes. Changing one piece means
    // moving all those after it.
    constexpr uint32_t kBytes = 64 + kVertices + 8 + 16 + 8;
    WriteId(kGfxCmdDynamicBatchMesh);
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(kBytes, 8));
    const uint32_t range[2] = {firstVertex, vertexCount};
    const uint32_t indexRange[2] = {firstIndexByte, indexCount};
    std::memcpy(block, &matrix, 64);
    std::memcpy(block + 64, &vertices, kVertices);
    std::memcpy(block + 64 + kVertices, range, 8);
    std::memcpy(block + 72 + kVertices, &indices, 16);
    std::memcpy(block + 88 + kVertices, indexRange, 8);
    Submit();
}

void GfxDeviceClient::EndDynamicBatching(TransformType type)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->EndDynamicBatching(type);
        return;
    }
    WriteInts(kGfxCmdEndDynamicBatching, {static_cast<int32_t>(type)});
    Submit();
}

// The matrix and colour are copied, but the sprite geometry and the indices are recorded as
// addresses only. Nothing here waits for the reader, so both must stay valid and unchanged until
// the command has been run.
void GfxDeviceClient::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite,
                                         uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                         ColorRGBA32 color)
{
    if (!m_Threaded) {
        if (m_ApiDevice)
            m_ApiDevice->DynamicBatchSprite(matrix, sprite, vertexCount, indices, indexCount, color);
        return;
    }
    WriteId(kGfxCmdDynamicBatchSprite);
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(96, 8));
    // Clearing gives a null matrix a defined form, 64 zero bytes, and also fills the gap at 76 to
    // 79 between the vertex count and the index pointer.
    std::memset(block, 0, 96);
    if (matrix)
        std::memcpy(block, matrix, 64);
    std::memcpy(block + 64, &sprite, 8);
    std::memcpy(block + 72, &vertexCount, 4);
    std::memcpy(block + 80, &indices, 8);
    std::memcpy(block + 88, &indexCount, 4);
    static_assert(sizeof(ColorRGBA32) == 4);
    std::memcpy(block + 92, &color, 4);
    Submit();
}

// ---- Compute (a no-op on the API devices; the handles stay consistent) ----

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    // The record exists in all modes, even without an API device, so the caller gets a non-null
    // handle at once. Later commands refer to the program by the record's address and need not
    // know the API handle when they are recorded.
    auto* record = new ClientComputeHandle();
    if (m_Serializing) {
        // The command names one particular record, so running the stream a second time would
        // create into that same record again. The flag marks the stream as one that can't be
        // replayed.
        m_CurrentStream->cannotReplay = true;
        WritePointer(kGfxCmdCreateComputeProgram, record);
        *Block<uint64_t>(8) = codeSize;
        m_CurrentStream->stream.WriteStreamingData(code, static_cast<uint32_t>(codeSize), 4,
                                                   CommandStreamBuffer::kStreamingChunkSize);
    } else if (m_ApiDevice) {
        record->apiHandle = m_ApiDevice->CreateComputeProgram(code, codeSize);
    }
    ComputeProgramHandle handle;
    handle.object = record;
    return handle;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    auto* record = static_cast<ClientComputeHandle*>(handle.object);
    if (record == nullptr)
        return;
    if (m_Serializing) {
        // The record is not deleted on this path, because commands recorded earlier may still
        // refer to it; ownership goes along with the command. In the direct path nothing is
        // pending, so it is freed right after the API call.
        WritePointer(kGfxCmdDestroyComputeProgram, record);
    } else {
        if (m_ApiDevice)
            m_ApiDevice->DestroyComputeProgram(record->apiHandle);
        delete record;
    }
    // Clearing the caller's handle makes a second destroy through it return early. Copies of the
    // handle are not cleared.
    handle.object = nullptr;
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle& program, uint32_t threadsX, uint32_t threadsY,
                                             uint32_t threadsZ)
{
    auto* record = static_cast<ClientComputeHandle*>(program.object);
    if (m_Serializing) {
        WritePointer(kGfxCmdDispatchComputeProgram, record);
        *Block<uint32_t>(4) = threadsX;
        *Block<uint32_t>(4) = threadsY;
        *Block<uint32_t>(4) = threadsZ;
    } else if (m_ApiDevice && record) {
        m_ApiDevice->DispatchComputeProgram(record->apiHandle, threadsX, threadsY, threadsZ);
    }
}

// The recorded path puts the bytes themselves into the stream after the id and the size, in
// contrast to UpdateSkinSourceData, which passes addresses and waits.
void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetComputeBufferData(id, data, size);
        return;
    }
    m_CurrentStream->cannotReplay = true;
    WriteId(kGfxCmdSetComputeBufferData);
    *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(id);
    *Block<uint64_t>(8) = size;
    m_CurrentStream->stream.WriteStreamingData(data, static_cast<uint32_t>(size), 4,
                                               CommandStreamBuffer::kStreamingChunkSize);
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                             uint32_t destinationOffset)
{
    if (m_Serializing) {
        WriteId(kGfxCmdCopyComputeBufferCount);
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(source);
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(destination);
        *Block<uint32_t>(4) = destinationOffset;
    } else if (m_ApiDevice) {
        m_ApiDevice->CopyComputeBufferCount(source, destination, destinationOffset);
    }
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID tex)
{
    if (m_Serializing) {
        WriteInts(kGfxCmdSetRandomWriteTargetTexture, {index});
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(tex);
    } else if (m_ApiDevice) {
        m_ApiDevice->SetRandomWriteTargetTexture(index, tex);
    }
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (m_Serializing) {
        WriteInts(kGfxCmdSetRandomWriteTargetBuffer, {index});
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(buffer);
    } else if (m_ApiDevice) {
        m_ApiDevice->SetRandomWriteTargetBuffer(index, buffer);
    }
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (m_Serializing)
        WriteId(kGfxCmdClearRandomWriteTargets);
    else if (m_ApiDevice)
        m_ApiDevice->ClearRandomWriteTargets();
}

namespace {
// Guards the fixed arrays of kMaxComputeConstantBuffers handles that the direct paths keep on the
// stack. Callers make the check before choosing a path, so the limit is the same when recording.
// It lets zero and negative counts through; callers reject those first.
bool ConstantBufferCountFits(int count)
{
    if (count <= kMaxComputeConstantBuffers)
        return true;
    ErrorString("GfxDevice: more compute constant buffers in one call than the device takes; nothing done");
    return false;
}

ClientComputeHandle* ClientBuffer(const ConstantBufferHandle& handle)
{
    return static_cast<ClientComputeHandle*>(handle.object);
}
}  // namespace

// A count that is rejected leaves outBuffers untouched. Otherwise each entry gets its own record,
// whether or not there is a device behind it.
void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers)
{
    if (count <= 0 || !ConstantBufferCountFits(count))
        return;
    for (int i = 0; i < count; ++i) {
        auto* record = new ClientComputeHandle();
        record->size = sizes[i];
        outBuffers[i].object = record;
    }
    if (m_Serializing) {
        WriteInts(kGfxCmdCreateComputeConstantBuffers, {count});
        // One record address per buffer follows the count, in the order of outBuffers, so the
        // reader can match each record to its place.
        for (int i = 0; i < count; ++i)
            *Block<const void*>(8) = outBuffers[i].object;
        return;
    }
    if (m_ApiDevice == nullptr)
        return;
    ConstantBufferHandle api[kMaxComputeConstantBuffers];
    // The API device fills a local array, and its handles are then stored in the records. Callers
    // keep seeing only the client records in outBuffers.
    m_ApiDevice->CreateComputeConstantBuffers(count, sizes, api);
    for (int i = 0; i < count; ++i)
        ClientBuffer(outBuffers[i])->apiBuffer = api[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers)
{
    if (count <= 0 || !ConstantBufferCountFits(count))
        return;
    if (m_Serializing) {
        // The render thread frees the handles after the API device is done.
        WriteInts(kGfxCmdDestroyComputeConstantBuffers, {count});
        for (int i = 0; i < count; ++i)
            *Block<const void*>(8) = buffers[i].object;
    } else {
        ConstantBufferHandle api[kMaxComputeConstantBuffers];
        for (int i = 0; i < count; ++i) {
            // The API handle is taken out before the record is deleted, since the API device is
            // called only after the loop with the whole array.
            if (ClientComputeHandle* record = ClientBuffer(buffers[i]))
                api[i] = record->apiBuffer;
            delete ClientBuffer(buffers[i]);
        }
        if (m_ApiDevice)
            m_ApiDevice->DestroyComputeConstantBuffers(count, api);
    }
    // Done in both modes, so the caller's array no longer points at records that are gone or now
    // belong to the command.
    for (int i = 0; i < count; ++i)
        buffers[i].object = nullptr;
}

// Passes new contents for a group of constant buffers. All buffers share one data block, and sizes
// and offsets describe each buffer's part of it, which is why the block is sent once after the
// per-buffer entries.
void GfxDeviceClient::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirty,
                                                   size_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int* bindPoints)
{
    if (count <= 0 || !ConstantBufferCountFits(count))
        return;
    if (m_Serializing) {
        // The dirty mask is written as a signed integer only because WriteInts takes those; the
        // bits stay the same, so 0x80000000 travels as the most negative value.
        WriteInts(kGfxCmdUpdateComputeConstantBuffers, {count, static_cast<int32_t>(dirty)});
        // Each entry is the record address followed by three 32-bit words: size, offset and bind
        // point. With two buffers the order is address, three words, address, three words, then
        // the data size and the data.
        for (int i = 0; i < count; ++i) {
            *Block<const void*>(8) = buffers[i].object;
            auto* fields = static_cast<uint32_t*>(m_CurrentStream->stream.GetWriteDataPointer(12, 4));
            fields[0] = sizes[i];
            fields[1] = offsets[i];
            fields[2] = static_cast<uint32_t>(bindPoints[i]);
        }
        *Block<uint64_t>(8) = dataSize;
        m_CurrentStream->stream.WriteStreamingData(data, static_cast<uint32_t>(dataSize), 4,
                                                   CommandStreamBuffer::kStreamingChunkSize);
        return;
    }
    if (m_ApiDevice == nullptr)
        return;
    ConstantBufferHandle api[kMaxComputeConstantBuffers];
    // Translates client records to API handles, because the API device knows nothing of the
    // records.
    for (int i = 0; i < count; ++i)
        if (ClientComputeHandle* record = ClientBuffer(buffers[i]))
            api[i] = record->apiBuffer;
    m_ApiDevice->UpdateComputeConstantBuffers(count, api, dirty, dataSize, data, sizes, offsets, bindPoints);
}

void GfxDeviceClient::UpdateComputeResources(int textureCount, const TextureID* textures,
                                             const int* textureBindPoints, int samplerCount, const uint32_t* samplers,
                                             int inBufferCount, const ComputeBufferID* inBuffers,
                                             const int* inBindPoints, int outBufferCount,
                                             const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                             const uint32_t* outBindPoints)
{
    // Negative counts become zero so that the count written to the stream equals the number of
    // entries its loop writes. A recorded -1 followed by no entries would leave the interpretation
    // to the reader.
    textureCount = std::max(textureCount, 0);
    samplerCount = std::max(samplerCount, 0);
    inBufferCount = std::max(inBufferCount, 0);
    outBufferCount = std::max(outBufferCount, 0);
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UpdateComputeResources(textureCount, textures, textureBindPoints, samplerCount, samplers,
                                                inBufferCount, inBuffers, inBindPoints, outBufferCount, outBuffers,
                                                outTextures, outBindPoints);
        return;
    }
    // The command has no total size. It is four lists in a row, textures, samplers, input buffers
    // and outputs, each led by its count, so they can only be read in this order. An empty list
    // still writes its zero.
    WriteInts(kGfxCmdUpdateComputeResources, {textureCount});
    for (int i = 0; i < textureCount; ++i) {
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(textures[i]);
        *Block<int32_t>(4) = textureBindPoints[i];
    }
    *Block<int32_t>(4) = samplerCount;
    for (int i = 0; i < samplerCount; ++i)
        *Block<uint32_t>(4) = samplers[i];
    *Block<int32_t>(4) = inBufferCount;
    for (int i = 0; i < inBufferCount; ++i) {
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(inBuffers[i]);
        *Block<int32_t>(4) = inBindPoints[i];
    }
    *Block<int32_t>(4) = outBufferCount;
    // An output slot carries both a buffer and a texture id along with one bind point, so
    // outBuffers and outTextures must both have outBufferCount entries.
    for (int i = 0; i < outBufferCount; ++i) {
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(outBuffers[i]);
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(outTextures[i]);
        *Block<uint32_t>(4) = outBindPoints[i];
    }
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags)
{
    // The caller supplies the id, so nothing has to come back from the reader and no client record
    // is needed, unlike for compute programs and constant buffers.
    if (m_Serializing) {
        WriteId(kGfxCmdCreateComputeBuffer);
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(id);
        *Block<uint64_t>(8) = count;
        *Block<uint64_t>(8) = stride;
        *Block<uint32_t>(4) = flags;
    } else if (m_ApiDevice) {
        m_ApiDevice->CreateComputeBuffer(id, count, stride, flags);
    }
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    // Zero stands for no buffer here, so destroying it records nothing.
    if (id == 0)
        return;
    if (m_Serializing) {
        WriteId(kGfxCmdDestroyComputeBuffer);
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(id);
    } else if (m_ApiDevice) {
        m_ApiDevice->DestroyComputeBuffer(id);
    }
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (m_Serializing)
        WriteInts(kGfxCmdDrawNullGeometry, {static_cast<int32_t>(topology), vertexCount, instanceCount});
    else if (m_ApiDevice)
        m_ApiDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle,
                                               uint32_t bufferOffset)
{
    if (m_Serializing) {
        // The vertex and instance counts are not passed here; the command holds the buffer id and
        // a byte position within it, and the API device receives just those with the topology.
        WriteInts(kGfxCmdDrawNullGeometryIndirect, {static_cast<int32_t>(topology)});
        *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(bufferHandle);
        *Block<uint32_t>(4) = bufferOffset;
    } else if (m_ApiDevice) {
        m_ApiDevice->DrawNullGeometryIndirect(topology, bufferHandle, bufferOffset);
    }
}
