#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/DynamicVBO.h"

class GfxDeviceClient;

// The client device's streaming buffer: chunks are lent from arrays on the
// client's thread; a released chunk travels to the render thread, which
// copies it into the API device's streaming buffer, and a draw follows it.
// While the client calls the API device directly, so does this buffer.
class ThreadedDynamicVBO : public DynamicVBO {
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    // Sends nothing for an empty chunk (no vertices, or an indexed chunk
    // without indices); its draw is then skipped as well.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;

private:
    GfxDeviceClient& m_Client;
    LabeledArray<uint8_t> m_Vertices{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    LabeledArray<uint16_t> m_Indices{LabelAllocator<uint16_t>(MemoryLabel::GfxDevice)};
    bool m_PendingDraw = false;
    // The chunk was lent by the API device's buffer itself.
    bool m_Direct = false;
};
