/*
 * Gives the client's thread a vertex buffer whose API counterpart may live on the render thread.
 * Each operation checks the client's mode: it either writes a record carrying the handle cell or
 * calls the API buffer found in that cell. Alongside, the object keeps stream layouts, modes, lost
 * flags and usually a vertex copy, so that mapping and queries need no answer from the render
 * thread. The cell ties both sides together and must outlive every record that names it.
 */
#include "Runtime/devices/threaded/ThreadedVBO.h"

#include <cstring>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"

// Creation is written to the main stream, not the current one that the update and draw methods
// use. On that route m_ApiBuffer stays null, which later marks the buffer as made by the render
// thread.
ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new VBOHandleCell())
{
    if (client.WritesToRing()) {
        CommandStreamBuffer& main = client.GetMainStream();
        main.WriteValue<uint32_t>(kGfxCmdCreateVBO);
        *main.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
        main.WriteSubmitData();
        return;
    }
    if (GfxDevice* api = client.GetApiDevice())
        m_ApiBuffer = api->CreateVBO();
    // Relaxed order is enough here, as no record has carried the cell to another thread yet.
    m_Cell->buffer.store(m_ApiBuffer, std::memory_order_relaxed);
}

ThreadedVBO::~ThreadedVBO()
{
    // The cell isn't deleted on this route, because records still waiting in the stream may point
    // to it.
    if (m_ApiBuffer == nullptr && m_Client.GetRenderThread() != nullptr) {
        // Made by the render thread: it deletes the buffer and the cell.
        CommandStreamBuffer& main = m_Client.GetMainStream();
        main.WriteValue<uint32_t>(kGfxCmdDeleteVBO);
        *main.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
        return;
    }
    // If the API device is already gone, only the cell is freed.
    if (m_ApiBuffer != nullptr && m_Client.GetApiDevice() != nullptr)
        m_Client.GetApiDevice()->DeleteVBO(m_ApiBuffer);
    delete m_Cell;
}

bool ThreadedVBO::WritesRecords() const
{
    return m_Client.IsSerializing();
}

// Returns null until a buffer has been stored in the cell. The direct routes test for this and
// skip the API call.
VBO* ThreadedVBO::Api() const
{
    return m_Cell->buffer.load(std::memory_order_relaxed);
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    if (WritesRecords()) {
        CommandStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValue<uint32_t>(kGfxCmdUpdateVertexData);
        *stream.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
        // The struct is copied with its data pointer, and bytes follow only when that pointer
        // isn't null.
        std::memcpy(stream.GetWriteDataPointer(sizeof(VertexBufferData), 8), &data, sizeof(VertexBufferData));
        if (data.data != nullptr)
            m_Client.WriteBulkData(data.data, static_cast<int32_t>(data.dataSize));
    } else if (VBO* api = Api()) {
        api->UpdateVertexData(data);
    }
    // The client's view is updated on both routes, so the stream layouts match the data just
    // given. The vertex copy is then refreshed or, if source data is to be dropped, released.
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s)
        m_Streams[s] = data.streams[s];
    if (m_DropSourceData)
        UnloadSourceVertices();
    else
        BufferVertexData(data);
    m_VertexBufferLost = false;
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    // Null indices count as zero, so the record announces no data. Otherwise each index takes two
    // bytes: 36 indices send 72.
    const uint32_t count = data.indices != nullptr ? data.count : 0;
    if (WritesRecords()) {
        CommandStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValue<uint32_t>(kGfxCmdUpdateIndexData);
        *stream.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
        stream.WriteValue<uint32_t>(count);
        stream.WriteValue<uint32_t>(data.stride);
        m_Client.WriteBulkData(data.indices, static_cast<int32_t>(count * sizeof(uint16_t)));
    } else if (VBO* api = Api()) {
        api->UpdateIndexData(data);
    }
    m_IndexBufferLost = false;
}

void ThreadedVBO::DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                          GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount)
{
    // Runs before the draw record is begun, so nothing it writes can fall inside that record.
    m_Client.BeforeDrawCall(false);
    if (!WritesRecords()) {
        if (VBO* api = Api())
            api->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
        return;
    }
    CommandStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValue<uint32_t>(kGfxCmdDrawVBO);
    auto* block = stream.GetWriteDataPointer<GfxCmdDrawVBOBlock>(8);
    block->cell = m_Cell;
    // The block holds the channels as raw bytes; this catches a change of size that would make the
    // copy below overrun or fall short.
    static_assert(sizeof(ChannelAssigns) == sizeof(block->channels));
    std::memcpy(block->channels, &channels, sizeof(block->channels));
    block->firstIndexByte = firstIndexByte;
    block->indexCount = indexCount;
    block->topology = static_cast<uint32_t>(topology);
    block->firstVertex = firstVertex;
    block->vertexCount = vertexCount;
    block->pad = 0;
    stream.WriteSubmitData();
}

void ThreadedVBO::DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                    GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                    uint32_t drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!WritesRecords()) {
        if (VBO* api = Api())
            api->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin, vertexRangeEnd,
                                   drawVertexCount);
        return;
    }
    const uint32_t count = indices != nullptr ? indexCount : 0;
    CommandStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValue<uint32_t>(kGfxCmdDrawCustomIndexed);
    auto* block = stream.GetWriteDataPointer<GfxCmdDrawVBOBlock>(8);
    block->cell = m_Cell;
    std::memcpy(block->channels, &channels, sizeof(block->channels));
    // The block of DrawVBO is reused with shifted meanings: firstIndexByte holds the index count,
    // indexCount the topology, topology the start of the vertex range and firstVertex its end. Six
    // indices over the range 0 to 3 store 6 in firstIndexByte, 0 in topology and 3 in firstVertex,
    // followed by 12 bytes of indices. A reader must unpack it the same way.
    block->firstIndexByte = count;
    block->indexCount = static_cast<uint32_t>(topology);
    block->topology = vertexRangeBegin;
    block->firstVertex = vertexRangeEnd;
    block->vertexCount = drawVertexCount;
    block->pad = 0;
    stream.WriteStreamingData(indices, count * sizeof(uint16_t), 4, CommandStreamBuffer::kStreamingChunkSize);
}

void ThreadedVBO::Recreate()
{
    if (WritesRecords()) {
        CommandStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValue<uint32_t>(kGfxCmdRecreateVBO);
        *stream.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
    } else if (VBO* api = Api()) {
        api->Recreate();
    }
}

// Mapping and unmapping each ask for the mode, so the client must not change it between them;
// otherwise one side is mapped and the other unmapped.
bool ThreadedVBO::MapVertexStream(VertexStreamData& out, uint32_t stream)
{
    if (WritesRecords())
        return BufferedVBO::MapVertexStream(out, stream);
    VBO* api = Api();
    return api != nullptr && api->MapVertexStream(out, stream);
}

void ThreadedVBO::UnmapVertexStream(uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    if (!WritesRecords()) {
        if (VBO* api = Api())
            api->UnmapVertexStream(stream);
        // The base class's unmap isn't called on this route, so the mapped mark is cleared here.
        m_StreamMapped[stream] = 0;
        return;
    }
    BufferedVBO::UnmapVertexStream(stream);
    // The size comes from the client's copy: 100 vertices with a stride of 24 send 2400 bytes.
    // Without a copy the record is still written, with size 0.
    const uint8_t* bytes = GetVertexCopy() != nullptr ? GetStreamPointer(stream) : nullptr;
    const uint32_t size = bytes != nullptr ? static_cast<uint32_t>(GetVertexCount()) * GetCopiedStream(stream).stride : 0;
    CommandStreamBuffer& out = m_Client.GetCurrentStream();
    out.WriteValue<uint32_t>(kGfxCmdUnmapVertexStream);
    *out.GetWriteDataPointer<GfxCmdStreamBlock>(8) = GfxCmdStreamBlock{m_Cell, stream, size};
    out.WriteStreamingData(bytes, size, 4, CommandStreamBuffer::kStreamingChunkSize);
}

bool ThreadedVBO::IsVertexBufferLost() const
{
    // Asks m_ApiBuffer and not the cell: a buffer made by the render thread is never queried from
    // here, and the client's own flag answers instead.
    return m_ApiBuffer != nullptr ? m_ApiBuffer->IsVertexBufferLost() : m_VertexBufferLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_ApiBuffer != nullptr ? m_ApiBuffer->IsIndexBufferLost() : m_IndexBufferLost;
}

void ThreadedVBO::SetVertexStreamMode(uint32_t stream, int mode)
{
    // An unchanged mode writes no record. The range check also protects the array read beside it.
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == mode)
        return;
    VBO::SetVertexStreamMode(stream, mode);
    if (WritesRecords()) {
        CommandStreamBuffer& out = m_Client.GetCurrentStream();
        out.WriteValue<uint32_t>(kGfxCmdSetVertexStreamMode);
        *out.GetWriteDataPointer<GfxCmdStreamBlock>(8) = GfxCmdStreamBlock{m_Cell, stream, static_cast<uint32_t>(mode)};
    } else if (VBO* api = Api()) {
        api->SetVertexStreamMode(stream, mode);
    }
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    if (WritesRecords()) {
        CommandStreamBuffer& out = m_Client.GetCurrentStream();
        out.WriteValue<uint32_t>(kGfxCmdSetIndicesDynamic);
        *out.GetWriteDataPointer<GfxCmdStreamBlock>(8) = GfxCmdStreamBlock{m_Cell, dynamic ? 1u : 0u, 0};
    } else if (VBO* api = Api()) {
        api->SetIndicesDynamic(dynamic);
    }
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    const VBO* api = Api();
    return api != nullptr ? api->GetRuntimeMemorySize() : 0;
}

void ThreadedVBO::MarkBuffersLost()
{
    // Each flag stays set until the matching update call supplies new data.
    m_VertexBufferLost = true;
    m_IndexBufferLost = true;
}

void ThreadedVBO::UseAsStreamOutput()
{
    if (WritesRecords()) {
        CommandStreamBuffer& out = m_Client.GetCurrentStream();
        out.WriteValue<uint32_t>(kGfxCmdUseAsStreamOutput);
        *out.GetWriteDataPointer<VBOHandleCell*>(8) = m_Cell;
    } else if (VBO* api = Api()) {
        api->UseAsStreamOutput();
    }
}

void ThreadedVBO::UnloadBuffers()
{
    // Only the vertex flag is raised; buffers without a dynamic stream and the index flag are left
    // alone.
    if (HasStreamWithMode(*this, kStreamModeDynamic))
        m_VertexBufferLost = true;
}
