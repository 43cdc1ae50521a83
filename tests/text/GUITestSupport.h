#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/IMGUI/DrawGUITexture.h"

// A streaming buffer that lends plain memory and keeps, per draw, the
// screen-space texture vertices and the indices released, with the view
// matrix they were drawn under.
class GUIChunkCapture : public DynamicVBO {
public:
    bool GetChunk(uint32_t, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices,
                  void** outIndices) override
    {
        m_Vertices.assign(maxVertices, GUITextureVertex{});
        m_Indices.assign(maxIndices, 0);
        *outVertices = m_Vertices.data();
        *outIndices = m_Indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        m_Vertices.resize(actualVertices);
        m_Indices.resize(actualIndices);
    }
    void DrawChunk(const ChannelAssigns&) override
    {
        vertices.push_back(m_Vertices);
        indices.push_back(m_Indices);
        views.push_back(CurrentGfxDevice()->GetViewMatrix());
    }

    std::vector<std::vector<GUITextureVertex>> vertices;
    // The device's view matrix at each draw.
    std::vector<Matrix4x4f> views;
    std::vector<std::vector<uint16_t>> indices;

private:
    std::vector<GUITextureVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// A null device (no renderer: built-in shader texts build on it) drawing
// through the capture; installed for its lifetime.
class GUICaptureDevice : public GfxDeviceNull {
public:
    GUICaptureDevice() : GfxDeviceNull(GfxRenderer::None) { SetCurrentGfxDevice(this); }
    ~GUICaptureDevice() override { SetCurrentGfxDevice(nullptr); }
    DynamicVBO& GetDynamicVBO() override { return chunks; }
    GUIChunkCapture chunks;
};
