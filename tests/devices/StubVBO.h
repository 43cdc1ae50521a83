#pragma once

#include <cstdint>

#include "Runtime/devices/VBO.h"

// A vertex buffer that holds nothing and draws nothing, for test doubles to
// override only the calls they watch. Mapping fails; the buffer is never lost.
class StubVBO : public VBO {
public:
    void UpdateVertexData(const VertexBufferData&) override {}
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(ChannelAssigns&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(ChannelAssigns&, const void*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool MapVertexStream(VertexStreamData&, uint32_t) override { return false; }
    void UnmapVertexStream(uint32_t) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }
};
