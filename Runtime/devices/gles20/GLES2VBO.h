#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/devices/BufferedVBO.h"
#include "Runtime/devices/DynamicVBO.h"

class ChannelAssigns;
class GfxDeviceGLES20;

// Where each channel of a draw is read: a GL buffer offset or a CPU address
// in `pointers`, the stride, dimension and GL type of each.
struct VertexChannelsGLES20 {
    const void* pointers[kChannelCount] = {};
    int strides[kChannelCount] = {};
    int dimensions[kChannelCount] = {};
    GLenum types[kChannelCount] = {};
};

// Binds the attribute arrays a draw reads: attribute i carries shader slot
// 1, 2, 3, 5, 6, ... 12 (position, colour, normal, texture coordinates 0-7)
// from the channel the assignments name, channels in `missing` left out; the
// enabled arrays are cached. Texture-coordinate generation that needs
// positions or normals gets them on its unit's attribute.
void SetVertexAttributesGLES20(GfxDeviceGLES20& device, const ChannelAssigns& channels,
                               const VertexChannelsGLES20& data, uint32_t missing);
// Disables every attribute array below maxVertexAttribs and forgets the cache.
void DisableVertexAttributesGLES20();

// A mesh's vertex buffer on the OpenGL ES 2.0 device: the streams of the CPU
// copy go to one GL array buffer (three in rotation when a stream is
// rewritten every frame), the indices to one element buffer. Small dynamic
// data is drawn from CPU memory when the capabilities allow client arrays.
// A static buffer drops its CPU copy once uploaded. GL thread only.
class GLES2VBO : public BufferedVBO {
public:
    explicit GLES2VBO(GfxDeviceGLES20& device) : m_Device(device) {}
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    // Keeps the caller's pointer: the indices must stay alive.
    void UpdateIndexData(const IndexBufferData& data) override;
    // Quads are drawn as two triangles each and counted as two primitives.
    void DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    // Quads are converted to triangles as in DrawVBO.
    void DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamData& out, uint32_t stream) override;
    void UnmapVertexStream(uint32_t stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override { return m_UsesIndexBuffer && m_IndexBuffer == 0; }
    bool IsUsingSourceVertices() const override { return m_VertexBuffers[0] == 0; }
    bool IsUsingSourceIndices() const override { return m_IndexBuffer == 0; }
    int GetRuntimeMemorySize() const override { return 0; }
    void MarkBuffersLost() override;
    void Recreate() override;
    void UseAsStreamOutput() override { UnloadBuffers(); }

    GLuint GetVertexBuffer(int index) const { return m_VertexBuffers[index]; }
    int GetCurrentVertexBuffer() const { return m_CurrentVertexBuffer; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }
    GLenum GetVertexUsage() const { return m_VertexUsage; }

private:
    void UpdateVertexBuffers(bool recreate);
    void UpdateIndexBuffer();
    void UnloadBuffers();
    void Draw(GLuint vertexBuffer, GLuint indexBuffer, const ChannelAssigns& channels, const void* indices,
              int indexCount, GfxPrimitiveType topology, int countedPrimitives, int vertexCount);
    // Converts quads to triangle indices in m_QuadScratch; the triangle count.
    int ConvertQuads(const uint16_t* quads, int quadIndexCount);
    // Where the channels are read, for the GL buffer or the CPU copy; made
    // once per vertex update, not per draw.
    const VertexChannelsGLES20& ChannelLayout(bool fromBuffer);

    GfxDeviceGLES20& m_Device;
    const uint16_t* m_IndexData = nullptr;
    int32_t m_IndexCount = 0;
    GLuint m_VertexBuffers[3] = {};
    int m_CurrentVertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    int32_t m_IndexBufferSize = 0;
    GLenum m_VertexUsage = GL_STATIC_DRAW;
    GLenum m_IndexUsage = GL_STATIC_DRAW;
    bool m_UsesVertexBuffer = true;
    bool m_UsesIndexBuffer = true;
    bool m_MappedWhole = false;
    std::vector<uint16_t> m_QuadScratch;
    VertexChannelsGLES20 m_Layout;
    uint32_t m_PresentChannels = 0;
    bool m_ColorIs8Bit = false;
    int m_LayoutKind = -1;  // -1 stale, 0 CPU copy, 1 GL buffer
};

// GL buffers of one target used in rotation, so that a buffer the GPU may
// still read is not overwritten: a write goes to a CPU staging block and is
// uploaded into the next buffer (grown when too small). GL thread only.
class DynamicBufferRingGLES20 {
public:
    DynamicBufferRingGLES20(GLenum target, size_t size, int count);
    ~DynamicBufferRingGLES20();
    DynamicBufferRingGLES20(const DynamicBufferRingGLES20&) = delete;
    DynamicBufferRingGLES20& operator=(const DynamicBufferRingGLES20&) = delete;

    // Room for n bytes, written until End.
    uint8_t* Begin(size_t n);
    // Uploads n bytes (0: the size Begin was given) into the next buffer,
    // which becomes the current one.
    void End(size_t n);
    GLuint Current() const { return m_Current >= 0 ? m_Names[m_Current] : 0; }
    size_t NextSize() const { return m_Sizes[m_Next]; }
    // Makes the names again after a context loss, each with its last size.
    void Recreate();

private:
    void Specify(int index);

    GLenum m_Target;
    std::vector<GLuint> m_Names;
    std::vector<size_t> m_Sizes;
    std::vector<uint8_t> m_Staging;
    int m_Next = 0;
    int m_Current = -1;
    size_t m_Pending = 0;
};

// The OpenGL ES 2.0 device's streaming geometry: chunks of per-frame
// vertices and indices written by the CPU and drawn once. With client arrays
// for small dynamic data (always the case on this device) chunks live in
// CPU scratch blocks and are drawn from client memory; otherwise they go
// through rings of buffers, a small and a large one for vertices and for
// indices, the ring chosen by the chunk's size. Quads are drawn through a quad index buffer of
// 16380 quads; longer quad chunks are drawn in parts. GL thread only.
class DynamicGLES2VBO : public DynamicVBO {
public:
    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    // Modes 1 (triangle strip) and 2 (quads) reserve no indices.
    bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    // A chunk with no vertices, an indexed chunk with no indices, or one
    // with more vertices or indices than were lent, draws nothing.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    // Forgets the GL names of the old context.
    void Recreate() override;

    bool UsesClientMemory() const { return m_ClientArrays; }

private:
    GfxDeviceGLES20& m_Device;
    bool m_ClientArrays = true;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    DynamicBufferRingGLES20* ChooseRing(DynamicBufferRingGLES20* small, DynamicBufferRingGLES20* large, size_t n);

    std::unique_ptr<DynamicBufferRingGLES20> m_SmallVertices;
    std::unique_ptr<DynamicBufferRingGLES20> m_LargeVertices;
    std::unique_ptr<DynamicBufferRingGLES20> m_SmallIndices;
    std::unique_ptr<DynamicBufferRingGLES20> m_LargeIndices;
    DynamicBufferRingGLES20* m_VertexRing = nullptr;
    DynamicBufferRingGLES20* m_IndexRing = nullptr;
    uint8_t* m_ChunkVertices = nullptr;
    uint16_t* m_ChunkIndices = nullptr;
    uint32_t m_LentVertices = 0;
    uint32_t m_LentIndices = 0;
    GLuint m_QuadIndexBuffer = 0;
    uint32_t m_DrawMask = 0;
};
