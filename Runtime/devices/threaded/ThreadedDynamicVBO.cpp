/*
 * Lends vertex and index memory to callers and forwards the filled part as stream records, or
 * hands the whole job to the API device's own buffer. The calls go in the order GetChunk,
 * ReleaseChunk, DrawChunk. GetChunk fixes the route for all three and stores the chunk's layout,
 * which ReleaseChunk needs to size its data.
 */
#include "Runtime/devices/threaded/ThreadedDynamicVBO.h"

#include <algorithm>
#include <cstring>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

bool ThreadedDynamicVBO::GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  int renderMode, void** outVertices, void** outIndices)
{
    // Chosen once per chunk, so release and draw go to the same buffer that lent the memory, even
    // if the client changes mode in between.
    m_Direct = !m_Client.IsSerializing();
    if (m_Direct) {
        GfxDevice* api = m_Client.GetApiDevice();
        return api != nullptr &&
               api->GetDynamicVBO().GetChunk(shaderChannelMask, maxVertices, maxIndices, renderMode, outVertices,
                                             outIndices);
    }
    m_LendedChunk = true;
    m_LastChunkShaderChannels = shaderChannelMask;
    m_LastRenderMode = static_cast<uint8_t>(renderMode);
    uint32_t stride = 0;
    // The stride is the sum of the enabled channels' sizes. Channels of 12 and 4 bytes would give
    // 16, and 100 vertices then reserve 1600 bytes.
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (shaderChannelMask & (1u << channel))
            stride += static_cast<uint32_t>(VertexChannelByteSize(channel));
    m_LastChunkStride = stride;
    m_LastChunkVertices = maxVertices;
    m_LastChunkIndices = maxIndices;
    // Resizing may move the arrays, so pointers from an earlier chunk must not be used after this.
    m_Vertices.resize(static_cast<size_t>(maxVertices) * stride);
    m_Indices.resize(maxIndices);
    *outVertices = m_Vertices.data();
    if (outIndices)
        *outIndices = m_Indices.data();
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (m_Direct) {
        if (GfxDevice* api = m_Client.GetApiDevice())
            api->GetDynamicVBO().ReleaseChunk(actualVertices, actualIndices);
        return;
    }
    m_LendedChunk = false;
    // The limit given to GetChunk tells whether a chunk is indexed. With a limit of 0, 30 vertices
    // and no indices are sent; with a limit of 60, no indices means an empty chunk.
    if (actualVertices == 0 || (m_LastChunkIndices != 0 && actualIndices == 0)) {
        m_PendingDraw = false;
        return;
    }
    // Counts are clamped to what was lent, which keeps the reads below inside the arrays.
    actualVertices = std::min(actualVertices, m_LastChunkVertices);
    actualIndices = std::min(actualIndices, m_LastChunkIndices);
    m_PendingDraw = true;
    CommandStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValue<uint32_t>(kGfxCmdReleaseDynamicChunk);
    *stream.GetWriteDataPointer<GfxCmdDynamicChunkBlock>(4) = GfxCmdDynamicChunkBlock{
        m_LastChunkShaderChannels, m_LastChunkStride, actualVertices, actualIndices, m_LastRenderMode};
    // Vertices come first, then indices if there are any. The counts in the block give both sizes,
    // with two bytes per index.
    stream.WriteStreamingData(m_Vertices.data(), actualVertices * m_LastChunkStride, 4,
                              CommandStreamBuffer::kStreamingChunkSize);
    if (actualIndices > 0)
        stream.WriteStreamingData(m_Indices.data(), actualIndices * 2, 4, CommandStreamBuffer::kStreamingChunkSize);
    stream.WriteSubmitData();
}

void ThreadedDynamicVBO::DrawChunk(const ChannelAssigns& channels)
{
    if (m_Direct) {
        if (GfxDevice* api = m_Client.GetApiDevice())
            api->GetDynamicVBO().DrawChunk(channels);
        return;
    }
    // Drawing leaves the flag set, so one released chunk can be drawn several times.
    if (!m_PendingDraw)
        return;
    m_Client.BeforeDrawCall(false);
    CommandStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValue<uint32_t>(kGfxCmdDrawDynamicChunk);
    std::memcpy(stream.GetWriteDataPointer(sizeof(ChannelAssigns), 4), &channels, sizeof(ChannelAssigns));
    stream.WriteSubmitData();
}
