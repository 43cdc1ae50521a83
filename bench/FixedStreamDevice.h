#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"

// A streaming buffer that lends one fixed block of memory and draws nothing:
// what a renderer costs to fill its chunks, without a device behind them.
class FixedStreamVBO : public DynamicVBO {
public:
    FixedStreamVBO(size_t vertexCapacity, size_t stride) : m_Stride(stride), m_Memory(vertexCapacity * stride) {}
    bool GetChunk(uint32_t, uint32_t maxVertices, uint32_t, int, void** outVertices, void** outIndices) override
    {
        if (size_t(maxVertices) * m_Stride > m_Memory.size())
            return false;
        *outVertices = m_Memory.data();
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t, uint32_t) override {}
    void DrawChunk(const ChannelAssigns&) override { benchmark::DoNotOptimize(m_Memory.data()); }

private:
    size_t m_Stride;
    std::vector<uint8_t> m_Memory;
};

// A null device streaming through a fixed buffer.
class FixedStreamDevice : public GfxDeviceNull {
public:
    FixedStreamDevice(size_t vertexCapacity, size_t stride) : stream(vertexCapacity, stride) {}
    DynamicVBO& GetDynamicVBO() override { return stream; }
    FixedStreamVBO stream;
};
