#pragma once

#include <cstdint>

#include "Runtime/devices/VBO.h"

// Vertex buffer contents holding only positions: `vertexCount` packed
// three-float positions in one stream.
inline VertexBufferData PositionVertexData(const float* positions, uint32_t vertexCount)
{
    VertexBufferData data;
    data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = ChannelBit(kChannelVertex);
    data.streams[0].stride = 12;
    data.data = reinterpret_cast<const uint8_t*>(positions);
    data.vertexCount = vertexCount;
    data.dataSize = size_t{12} * vertexCount;
    return data;
}
