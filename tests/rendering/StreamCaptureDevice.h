#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"

// A streaming buffer that lends plain memory and keeps what was drawn: the
// channels and mode asked for, the vertices released, and per draw a copy of
// the released bytes.
class CapturingStreamVBO : public DynamicVBO {
public:
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        askedMask = mask, askedVertices = maxVertices, askedMode = renderMode;
        ++chunks;
        if (failChunk)
            return false;
        m_Memory.assign(static_cast<size_t>(maxVertices) * kStride, 0xEE);
        *outVertices = m_Memory.data();
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { released.push_back(actualVertices); }
    void DrawChunk(const ChannelAssigns&) override
    {
        const size_t bytes = static_cast<size_t>(released.back()) * kStride;
        drawn.emplace_back(m_Memory.begin(), m_Memory.begin() + static_cast<std::ptrdiff_t>(bytes));
    }

    // Position, packed colour, one texture coordinate.
    static constexpr size_t kStride = 24;
    struct Vertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    // Vertex i of draw d.
    Vertex At(size_t draw, size_t i) const
    {
        Vertex vertex;
        std::memcpy(&vertex, drawn[draw].data() + i * kStride, sizeof(vertex));
        return vertex;
    }

    bool failChunk = false;
    uint32_t askedMask = 0, askedVertices = 0;
    int askedMode = -1;
    int chunks = 0;
    std::vector<uint32_t> released;
    std::vector<std::vector<uint8_t>> drawn;

private:
    std::vector<uint8_t> m_Memory;
};

// A null device drawing through the capturing buffer; it counts pass set-ups
// of fixed-function passes (one texture combiner set-up each) and keeps the
// view matrix set last. Not installed by itself.
class StreamCaptureDevice : public GfxDeviceNull {
public:
    DynamicVBO& GetDynamicVBO() override { return stream; }
    void SetTextureCombiners(TextureCombinersHandle, const Tintscript::PropertySheet*) override { ++passSetups; }
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        viewMatrices.push_back(matrix);
        GfxDeviceNull::SetViewMatrix(matrix);
    }

    CapturingStreamVBO stream;
    int passSetups = 0;
    std::vector<Matrix4x4f> viewMatrices;
};
