#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/devices/GfxDeviceTypes.h"

class DataBufferGLES30;
class DataBufferPoolGLES30;

// One vertex as immediate mode collects it: 412 bytes without gaps.
struct ImmediateVertexGLES30 {
    float position[3];
    float normal[3];
    uint8_t color[4];  // R, G, B, A
    float texCoords[32][3];
};
static_assert(sizeof(ImmediateVertexGLES30) == 412);

// What immediate mode needs of the device that owns it.
class ImmediateDrawHostGLES30 {
public:
    virtual ~ImmediateDrawHostGLES30() = default;
    // The per-draw commit of an immediate-mode draw (BeforeDrawCall(true)).
    virtual void BeforeImmediateDraw() = 0;
    // Adds one draw call: its primitives to the triangle and primitive
    // counters, its vertices to the vertex counter.
    virtual void CountImmediateDraw(int primitives, int vertices) = 0;
};

// The OpenGL ES 3.0 device's immediate mode: vertices are collected one by
// one (each a copy of the current vertex with its own position) and drawn at
// End. Batches of at least 2048 bytes stream through a pooled dynamic buffer,
// smaller ones draw from client memory. Long lists are cut at primitive
// boundaries: triangle lists every 2046 vertices, other types every 2044, so
// that the 512-quad index buffer always suffices. Triangles, triangle
// strips, quads and lines are drawn; line strips and points are collected
// but not drawn. GL thread only.
class ImmediateModeGLES30 {
public:
    static constexpr int kQuadIndexCount = 3072;  // 512 quads

    ImmediateModeGLES30(ImmediateDrawHostGLES30& host, DataBufferPoolGLES30& pool);
    ~ImmediateModeGLES30();
    ImmediateModeGLES30(const ImmediateModeGLES30&) = delete;
    ImmediateModeGLES30& operator=(const ImmediateModeGLES30&) = delete;

    void Begin(GfxPrimitiveType type);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    // Channels below 0 give 0, above 1 give 255, otherwise × 255 truncated.
    void Color(float r, float g, float b, float a);
    // Coordinates 0 .. maxTexCoords − 1 (at most 32).
    void TexCoordAll(float x, float y, float z);
    // Units 0-7; another unit reports "Invalid unit for texcoord".
    void TexCoord(int unit, float x, float y, float z);
    void End();
    // Forgets the collected vertices and the current vertex, and gives the
    // quad index buffer back to the pool (the device's InvalidateState).
    void Invalidate();
    // After a context loss: drops the quad index buffer without a GL call
    // (its name died with the context), so the next quad draw builds a new
    // one, and forgets the collected vertices.
    void ForgetLostBuffers();

    const ImmediateVertexGLES30& GetCurrentVertex() const { return m_Current; }
    size_t GetVertexCount() const { return m_Vertices.size(); }

private:
    void EnsureQuadIndices();
    void Draw(int count);

    ImmediateDrawHostGLES30& m_Host;
    DataBufferPoolGLES30& m_Pool;
    std::vector<ImmediateVertexGLES30> m_Vertices;
    ImmediateVertexGLES30 m_Current = {};
    GfxPrimitiveType m_Type = GfxPrimitiveType::Triangles;
    DataBufferGLES30* m_QuadIndices = nullptr;
};
