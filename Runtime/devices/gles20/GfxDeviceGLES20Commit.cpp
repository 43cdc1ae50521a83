// The per-draw commit, immediate mode and vertex buffers of the OpenGL ES 2.0
// device: what differs from the shared device.
#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/ImmediateColorGLES.h"
#include "Runtime/devices/gles/ImmediateDrawGLES.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"

namespace {

constexpr int kImmediateTexCoords = 8;
// 1024 quads cover 4096 vertices. The count must not exceed the quads held in m_QuadIndices, since
// the upload reads straight from that array.
constexpr int kImmediateQuads = 1024;
// A batch can be flushed once it holds 2044 vertices. Quads go out at 2044 (511 quads), triangles
// at 2046, the next multiple of 3, so a quad batch stays well inside the index buffer.
constexpr size_t kImmediateBatchLimit = 2043;

}  // namespace

// ---- The per-draw commit ----

void GfxDeviceGLES20::BeforeDrawCall(bool /*immediateMode*/)
{
    // Has to precede the draw: SetRenderTargets only records its targets, so without this the draw
    // would land in the framebuffer bound before.
    BindPendingRenderTargets();
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    WriteDrawBuiltins(builtins);
    if (m_Fog.mode > 0) {
        const float range = m_Fog.end - m_Fog.start;
        // A start and end that nearly coincide count as not linear, which avoids dividing by zero;
        // s is then 0 and so are the last two fog components.
        const bool linear = m_Fog.mode == 1 && std::fabs(range) > 0.0001f;
        // The reciprocal of the range, multiplied.
        const float s = linear ? 1.0f / range : 0.0f;
        // With linear fog from 10 to 60, s is 1 / 50 = 0.02 and the last two components are -0.02
        // and 1.2: distance * -0.02 + 1.2 gives 1 at distance 10 and 0 at 60.
        builtins.GetWritableVector(m_Slots.fogParams) =
            Vector4f(m_Fog.density * 1.2011224f, m_Fog.density * 1.442695f, -s, m_Fog.end * s);
    }
    // No uniform blocks on 2.0: the matrices go to plain uniforms.
    CommitDrawProgram();
}

// ---- Immediate mode ----

void GfxDeviceGLES20::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateType = type;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    if (count > kImmediateBatchLimit) {
        // Splitting only at a whole primitive keeps a triangle or quad from being torn across two
        // draws. Every type but triangles is tested in fours.
        const bool whole = m_ImmediateType == GfxPrimitiveType::Triangles ? count % 3 == 0 : count % 4 == 0;
        if (whole) {
            // Runs before the new vertex is stored, so that vertex opens the next batch.
            // m_ImmediateCurrent is untouched, so normal, colour and texture coordinates carry
            // over.
            ImmediateEnd();
            ImmediateBegin(m_ImmediateType);
        }
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    // Copies the whole current vertex, so normal, colour and texture coordinates must be set
    // before the position they belong to.
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    StoreImmediateColorGLES(m_ImmediateCurrent.color, r, g, b, a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* coord : m_ImmediateCurrent.texCoords) {
        coord[0] = x;
        coord[1] = y;
        coord[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A bad unit leaves the current vertex as it was, and the batch goes on.
    if (unit < 0 || unit >= kImmediateTexCoords) {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* coord = m_ImmediateCurrent.texCoords[unit];
    coord[0] = x;
    coord[1] = y;
    coord[2] = z;
}

void GfxDeviceGLES20::DisableVertexAttributes()
{
    DisableVertexAttributesGLES20();
}

// ---- Vertex buffers ----

VBO* GfxDeviceGLES20::CreateVBO()
{
    // The caller holds the buffer and gives it back through DeleteVBO.
    VBO* vbo = new GLES2VBO(*this);
    LinkVBO(*vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    // Made on the first request and kept until the device is destroyed; ReloadResources recreates
    // it within the same object, so the reference stays valid.
    if (m_StreamingVBO == nullptr)
        m_StreamingVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return *m_StreamingVBO;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    const int count = static_cast<int>(m_ImmediateVertices.size());
    // An empty batch returns before BeforeDrawCall, so a pending render target stays unbound.
    if (count == 0)
        return;
    // Turns off arrays an earlier draw may have left enabled, which GL would otherwise read
    // through old pointers.
    DisableVertexAttributes();
    const bool quads = m_ImmediateType == GfxPrimitiveType::Quads;
    if (quads && m_QuadIndexBuffer == 0) {
        GL().glGenBuffers(1, &m_QuadIndexBuffer);
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        GL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, kImmediateQuads * 6 * sizeof(uint16_t), m_QuadIndices.data(),
                          GL_STATIC_DRAW);
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Immediate vertices are small dynamic data: drawn from client memory.
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_QuadIndexBuffer : 0);
    // Points into the vector itself, so no vertex may be added between here and the draw.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
    constexpr GLsizei kStride = sizeof(ImmediateVertexGLES20);
    static_assert(kStride == 124);
    GL().glEnableVertexAttribArray(0);
    GL().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, base);
    GL().glEnableVertexAttribArray(2);
    GL().glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, kStride, base + 12);
    GL().glEnableVertexAttribArray(1);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0. Attribute 0 is position, 1
    // colour, 2 normal, and texture coordinates start at 3.
    GL().glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + 24);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Three attributes are already taken: with maxVertexAttribs 8 at most five texture coordinates
    // fit, in attributes 3 to 7. The eighth set would start at byte 28 + 84 = 112 and end at 124,
    // the stride.
    for (int i = 0; i < std::min(caps.maxTexCoords, kImmediateTexCoords) && i + 3 < caps.maxVertexAttribs; ++i) {
        GL().glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
        GL().glVertexAttribPointer(static_cast<GLuint>(3 + i), 3, GL_FLOAT, GL_FALSE, kStride, base + 28 + 12 * i);
    }
    BeforeDrawCall(true);
    const int primitives = DrawImmediateBatchGLES(m_ImmediateType, count);
    // A negative result is left out of the statistics.
    if (primitives >= 0)
        CountDrawInStats(primitives, count, 0);
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisableVertexAttributes();
    // Only after the draw, which reads the vertices from this memory.
    m_ImmediateVertices.clear();
}
