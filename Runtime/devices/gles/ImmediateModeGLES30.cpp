/*
 * Collects immediate-mode vertices in a list and draws them in batches. Normal, Color and the
 * texture coordinate calls only change the current vertex; Vertex adds the position and appends a
 * copy, so attributes must be set before the Vertex they belong to. End draws the list and empties
 * it, and Vertex does the same when a list grows long. Small batches are drawn straight from the
 * list's memory and larger ones from a pooled buffer, while quads also use an index buffer made on
 * first need and kept.
 */
#include "Runtime/devices/gles/ImmediateModeGLES30.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/devices/gles/DataBufferGLES30.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/ImmediateColorGLES.h"
#include "Runtime/devices/gles/ImmediateDrawGLES.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

namespace {

constexpr int kImmediateStride = sizeof(ImmediateVertexGLES30);
constexpr size_t kClientMemoryLimit = 2048;  // bytes drawn without a buffer
constexpr int kBatchLimit = 2043;  // a list holding more is cut at the next primitive boundary

// Where a field lies: in the list's memory, or at that offset of the bound
// buffer when base is 0.
const void* ImmediateFieldAt(uintptr_t base, size_t offset) { return reinterpret_cast<const void*>(base + offset); }

}  // namespace

ImmediateModeGLES30::ImmediateModeGLES30(ImmediateDrawHostGLES30& host, DataBufferPoolGLES30& pool)
    : m_Host(host), m_Pool(pool)
{
}

ImmediateModeGLES30::~ImmediateModeGLES30() { Invalidate(); }

// Vertices not yet drawn are dropped, but the current colour, normal and texture coordinates carry
// over.
void ImmediateModeGLES30::Begin(GfxPrimitiveType type)
{
    m_Type = type;
    m_Vertices.clear();
}

void ImmediateModeGLES30::Vertex(float x, float y, float z)
{
    const size_t count = m_Vertices.size();
    const size_t primitive = m_Type == GfxPrimitiveType::Triangles ? 3 : 4;
    // Triangles are cut at 2046 vertices, the first multiple of 3 above 2043, and quads and lines
    // at 2044, so none of these is split. A quad list thus holds at most 511 quads, and
    // kQuadIndexCount must cover their 3066 indices.
    if (count > kBatchLimit && count % primitive == 0) {
        End();
        Begin(m_Type);
    }
    m_Current.position[0] = x, m_Current.position[1] = y, m_Current.position[2] = z;
    m_Vertices.push_back(m_Current);
}

void ImmediateModeGLES30::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x, m_Current.normal[1] = y, m_Current.normal[2] = z;
}

void ImmediateModeGLES30::Color(float r, float g, float b, float a)
{
    StoreImmediateColorGLES(m_Current.color, r, g, b, a);
}

void ImmediateModeGLES30::TexCoordAll(float x, float y, float z)
{
    const int count = std::clamp(GetGraphicsCaps().maxTexCoords, 0, 32);
    for (int i = 0; i < count; ++i)
        m_Current.texCoords[i][0] = x, m_Current.texCoords[i][1] = y, m_Current.texCoords[i][2] = z;
}

void ImmediateModeGLES30::TexCoord(int unit, float x, float y, float z)
{
    // Draw passes on at most eight coordinate sets, hence units 0 to 7; a bad unit leaves the
    // current vertex unchanged.
    if (unit < 0 || unit > 7) {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_Current.texCoords[unit][0] = x, m_Current.texCoords[unit][1] = y, m_Current.texCoords[unit][2] = z;
}

void ImmediateModeGLES30::EnsureQuadIndices()
{
    if (m_QuadIndices != nullptr)
        return;
    uint16_t indices[kQuadIndexCount];
    for (int q = 0; q < kQuadIndexCount / 6; ++q) {
        const uint16_t v = static_cast<uint16_t>(4 * q);
        uint16_t* out = indices + 6 * q;
        // Both triangles share the edge between v and v + 2 and have the same winding: quad 1
        // gives 5, 6, 4 and 6, 7, 4.
        out[0] = v + 1, out[1] = v + 2, out[2] = v, out[3] = v + 2, out[4] = v + 3, out[5] = v;
    }
    m_QuadIndices = m_Pool.Acquire(static_cast<int>(sizeof(indices)), DataBufferKind::IndexStatic);
    m_QuadIndices->Upload(static_cast<int>(sizeof(indices)), indices);
}

void ImmediateModeGLES30::End()
{
    if (m_Vertices.empty())
        return;
    Draw(static_cast<int>(m_Vertices.size()));
    m_Vertices.clear();
}

void ImmediateModeGLES30::Draw(int count)
{
    const size_t bytes = static_cast<size_t>(count) * kImmediateStride;
    DataBufferGLES30* buffer = nullptr;
    // Without a buffer the attributes point into m_Vertices itself, so the list must not change
    // until the draw call is done. With one, base becomes 0 and the same field offsets count from
    // the buffer's start.
    uintptr_t base = reinterpret_cast<uintptr_t>(m_Vertices.data());
    if (bytes >= kClientMemoryLimit) {
        buffer = m_Pool.Acquire(static_cast<int>(bytes), DataBufferKind::VertexDynamic);
        buffer->Update(0, static_cast<int>(bytes), m_Vertices.data());
        base = 0;
    }
    const bool quads = m_Type == GfxPrimitiveType::Quads;
    if (quads)
        EnsureQuadIndices();

    const GLuint name = buffer != nullptr ? buffer->GetName() : 0;
    VertexAttributeSetGLES30 set;
    set.Set(0, name, ImmediateFieldAt(base, offsetof(ImmediateVertexGLES30, position)), kChannelFormatFloat, 3, kImmediateStride);
    set.Set(1, name, ImmediateFieldAt(base, offsetof(ImmediateVertexGLES30, color)), kChannelFormatColor, 4, kImmediateStride);
    set.Set(2, name, ImmediateFieldAt(base, offsetof(ImmediateVertexGLES30, normal)), kChannelFormatFloat, 3, kImmediateStride);
    // Stays below the attribute limit: 11 attributes leave room for all eight sets, 8 for only the
    // first five. Each set is three floats, 12 bytes.
    for (int i = 0; i < 8 && 3 + i < GetGraphicsCaps().maxVertexAttribs; ++i)
        set.Set(3 + i, name, ImmediateFieldAt(base, offsetof(ImmediateVertexGLES30, texCoords) + 12 * i), kChannelFormatFloat, 3,
                kImmediateStride);
    m_Host.BeforeImmediateDraw();
    SetVertexAttributesGLES30(set);

    // The indexed draw reads from offset 0 of the bound index buffer. The binding is cleared
    // afterwards so that it does not carry over to later draws.
    if (quads)
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndices->GetName());
    const int primitives = DrawImmediateBatchGLES(m_Type, count);
    if (quads) {
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_QuadIndices->RecordUse();
    }
    // Ten quad vertices count as 4 triangles and 10 vertices, the partial quad included; a type
    // that is not drawn gives -1 and is not counted.
    if (primitives >= 0)
        m_Host.CountImmediateDraw(primitives, count);
    if (buffer != nullptr) {
        buffer->RecordUse();
        buffer->Release();
    }
}

void ImmediateModeGLES30::Invalidate()
{
    m_Vertices.clear();
    m_Current = {};
    if (m_QuadIndices != nullptr) {
        m_QuadIndices->Release();
        m_QuadIndices = nullptr;
    }
}

void ImmediateModeGLES30::ForgetLostBuffers()
{
    m_Vertices.clear();
    // Unlike Invalidate, this disowns and deletes the buffer object instead of calling Release,
    // and keeps the current vertex. The null pointer makes the next quad batch build new indices.
    if (m_QuadIndices != nullptr) {
        m_QuadIndices->Disown();
        ORVANE_DELETE(m_QuadIndices, MemoryLabel::GfxDevice);
        m_QuadIndices = nullptr;
    }
}
