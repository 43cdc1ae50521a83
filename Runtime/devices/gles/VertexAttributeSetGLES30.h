#pragma once

#include <cstdint>

#include <GLES3/gl3.h>

#include "Runtime/devices/GfxDeviceTypes.h"

class ChannelAssigns;

// One GL vertex attribute of a draw: where its data is (a buffer name and a
// byte offset, or buffer 0 and a client-memory pointer) and how it is laid
// out. format is a vertex channel format: 0 float, 1 half float, 2 unsigned
// byte (colour), 3 byte normal (uploaded as signed bytes, see GLES3VBO).
struct VertexAttributeGLES30 {
    GLuint buffer;
    const void* pointer;
    uint8_t format;
    uint8_t dimension;
    uint16_t stride;
};

// What one draw binds, built on the stack per draw: bit i of mask = GL
// attribute i in use. Attribute i carries the shader input slot
// kVertexAttributeTargetsGLES30[i]: position, colour, normal, then texture
// coordinates 0-7.
struct VertexAttributeSetGLES30 {
    static constexpr int kCount = 11;
    uint32_t mask = 0;
    VertexAttributeGLES30 attributes[kCount];

    void Set(int index, GLuint buffer, const void* pointer, int format, int dimension, int stride)
    {
        mask |= 1u << index;
        attributes[index] = {buffer, pointer, static_cast<uint8_t>(format), static_cast<uint8_t>(dimension),
                             static_cast<uint16_t>(stride)};
    }
};
extern const int kVertexAttributeTargetsGLES30[VertexAttributeSetGLES30::kCount];
// The shader input slot of the vertex colour.
constexpr int kVertexColorTargetGLES30 = 2;

// Binds the set: GL_ARRAY_BUFFER is unbound first and rebound only when the
// buffer changes between consecutive attributes; arrays are enabled and
// disabled only where the module's enabled-array cache differs; byte
// formats are normalised except on attribute 0 (position). The cache
// becomes the set's mask.
void SetVertexAttributesGLES30(const VertexAttributeSetGLES30& set);
// Disables every attribute array below maxVertexAttribs and clears the
// cache; the device calls it when it forgets its GL state.
void DisableVertexAttributesGLES30();
// The enabled-array cache.
uint32_t EnabledVertexAttributesGLES30();

// What the OpenGL ES 3.0 vertex buffers need of the device that draws them.
// The device implements it and hands it to every GLES3VBO and to its
// DynamicGLES3VBO. Thread that owns the GL context.
class VertexDrawHostGLES30 {
public:
    virtual ~VertexDrawHostGLES30() = default;
    // Before each draw: whether the colour input reads the 8-bit colour
    // channel (SetVertexColor8Bit), the topology of the draw
    // (SetCurrentTopology), then the per-draw commit (BeforeDrawCall of a
    // draw that is not immediate mode).
    virtual void PrepareVertexDraw(bool colorFromByteChannel, GfxPrimitiveType topology) = 0;
    // The texture units (bit u = unit u, only units below 8 and below
    // maxTexCoords) whose coordinate generation reads the vertex position,
    // or the normal; 0 when none does.
    virtual uint32_t TexGenPositionUnits() = 0;
    virtual uint32_t TexGenNormalUnits() = 0;
    // Adds one draw call to the frame statistics: its primitives (to both
    // primitive counters), its vertices, and the nanoseconds the GL draw
    // call took (to drawTime).
    virtual void CountDraw(int primitives, int vertices, int64_t drawNanoseconds) = 0;
};

// Adds the texture-generation inputs to a set whose position (attribute 0)
// and normal (attribute 2) are present: attribute 3 + u takes the position
// for each unit u of the host's position mask, then the normal for each unit
// of its normal mask.
void AddTexGenAttributesGLES30(VertexAttributeSetGLES30& set, VertexDrawHostGLES30& host);

// The GL mode and primitive count of `count` indices (or vertices) drawn
// with the topology: triangles n / 3, strip n - 2, quads (n / 4) x 2, lines
// n / 2, line strip n - 1, points n.
GLenum PrimitiveModeGLES30(GfxPrimitiveType topology);
int PrimitiveCountGLES30(GfxPrimitiveType topology, int count);
// The steady clock in nanoseconds, for timing draw calls.
int64_t DrawClockNanosecondsGLES30();
