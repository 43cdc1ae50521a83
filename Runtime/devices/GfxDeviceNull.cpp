/*
 * Implements a rendering device that draws nothing but still behaves like a working one for its
 * callers. Setters store matrices, rectangles and flags in members so that the getters can return
 * them, and create calls hand out real objects that callers can hold, compare and give back.
 * Immediate-mode calls build one current vertex and append copies of it to a list that is
 * discarded instead of drawn. Vertex buffers keep CPU data, while the single streaming buffer
 * lends out scratch memory that must be released before it can be lent again.
 */
#include "Runtime/devices/GfxDeviceNull.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BufferedVBO.h"
#include "Runtime/devices/DynamicVBO.h"

namespace {

// More vertices than this are drawn before the next one is collected, when
// they form whole primitives.
constexpr size_t kImmediateFlushCount = 2043;
constexpr int kImmediateTexCoordUnits = 8;

constexpr int kVertexLightCount = 8;

// Clamps before scaling, so out-of-range input cannot spill into a neighbouring byte when
// ImmediateColor packs the result. The cast truncates: 0.5 gives 127.5 and is stored as 127.
uint32_t ColorByte(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// A buffer that keeps its vertices in the CPU copy and draws nothing.
class NullVBO : public BufferedVBO {
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // Copies all kMaxVertexStreams entries, so data.streams must point to a full array even
        // when fewer streams are in use.
        std::copy(data.streams, data.streams + kMaxVertexStreams, m_Streams);
        BufferVertexData(data);
    }
    // Index data is dropped, which is harmless because neither draw method reads indices.
    void UpdateIndexData(const IndexBufferData& /*data*/) override {}
    void DrawVBO(ChannelAssigns&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(ChannelAssigns&, const void*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    // There is no device memory to lose, so callers are never told to upload their vertices again.
    bool IsVertexBufferLost() const override { return false; }
};

// Lends chunks of scratch memory sized for the request and draws nothing.
class NullDynamicVBO : public DynamicVBO {
public:
    // Returns false, leaving both output pointers untouched, while an earlier chunk is still out.
    // On success the pointers refer to storage owned by this object; a later, larger request may
    // reallocate it, so they must not be used after ReleaseChunk.
    bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override
    {
        if (m_LendedChunk)
            return false;
        // The size of one vertex is the sum of its enabled channels. With two channels of 12 and 4
        // bytes the stride is 16, and 100 vertices need 1600 bytes.
        uint32_t stride = 0;
        for (int channel = 0; channel < kChannelCount; ++channel)
            if ((shaderChannelMask & ChannelBit(channel)) != 0)
                stride += static_cast<uint32_t>(VertexChannelByteSize(channel));
        // Like a real streaming buffer, the chunk holds whatever was there:
        // it only grows, and is not cleared.
        const size_t vertexBytes = static_cast<size_t>(maxVertices) * stride;
        if (m_Vertices.size() < vertexBytes)
            m_Vertices.resize(vertexBytes);
        if (m_Indices.size() < maxIndices)
            m_Indices.resize(maxIndices);
        *outVertices = m_Vertices.data();
        // Callers that draw without indices may pass null here; the vertex pointer is required.
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
        m_LastChunkShaderChannels = shaderChannelMask;
        m_LastChunkStride = stride;
        m_LastRenderMode = static_cast<uint8_t>(renderMode);
        m_LendedChunk = true;
        return true;
    }
    // Ends the loan and records how much was really used, which may be less than was requested.
    // The memory is kept for the next chunk.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        m_LastChunkVertices = actualVertices;
        m_LastChunkIndices = actualIndices;
        m_LendedChunk = false;
    }
    void DrawChunk(const ChannelAssigns& /*channels*/) override {}

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

}  // namespace

// Starting from identity gives the matrix getters usable values before the first set call.
GfxDeviceNull::GfxDeviceNull(GfxRenderer renderer) : GfxThreadableDevice(renderer)
{
    m_World.MakeIdentity();
    m_View.MakeIdentity();
    m_Projection.MakeIdentity();
    m_DeviceProjection.MakeIdentity();
}

GfxDeviceNull::~GfxDeviceNull() = default;

// Equal descriptions yield the same pointer, so callers can compare states by address. Each state
// is held through its own unique_ptr in the map, so later insertions do not move it and the
// pointer lasts as long as its cache entry. The device keeps ownership; callers must not delete
// the result.
template <class State, class Setup>
const State* GfxDeviceNull::FindOrCreate(std::map<Setup, std::unique_ptr<State>>& cache, const Setup& desc)
{
    auto it = cache.find(desc);
    if (it == cache.end())
        it = cache.emplace(desc, std::make_unique<State>(State{desc})).first;
    return it->second.get();
}

const DeviceBlendState* GfxDeviceNull::CreateBlendState(const BlendSetup& desc)
{
    return FindOrCreate(m_BlendStates, desc);
}

const DeviceDepthState* GfxDeviceNull::CreateDepthState(const DepthSetup& desc)
{
    return FindOrCreate(m_DepthStates, desc);
}

const DeviceStencilState* GfxDeviceNull::CreateStencilState(const StencilSetup& desc)
{
    return FindOrCreate(m_StencilStates, desc);
}

const DeviceRasterState* GfxDeviceNull::CreateRasterState(const RasterSetup& desc)
{
    return FindOrCreate(m_RasterStates, desc);
}

void GfxDeviceNull::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    // Two versions are kept: the matrix exactly as the caller gave it, and a copy that the next
    // call converts in place to device conventions. Every renderer except Metal is treated as
    // using OpenGL coordinates.
    m_DeviceProjection = matrix;
    const bool openGLCoordinates = GetRenderer() != GfxRenderer::Metal;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, openGLCoordinates, false);
}

void GfxDeviceNull::GetWorldViewMatrix(Matrix4x4f& out)
{
    // Order matters: starting from the view and multiplying by the world gives view * world, which
    // applies the world transform to a vertex first.
    out = m_View;
    out *= m_World;
}

void GfxDeviceNull::SetNormalizationBackface(int normalizationMode, bool oddNegativeScale)
{
    m_NormalizationMode = normalizationMode;
    m_OddNegativeScale = oddNegativeScale;
}

void GfxDeviceNull::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
}

void GfxDeviceNull::GetViewport(int out[4])
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

// Completes a vertex: the position is joined with whatever normal, colour and texture coordinates
// were set last, so those must be set before this call. They stay in m_Current and carry over to
// later vertices, even across a flush.
void GfxDeviceNull::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_Immediate.size();
    const size_t primitiveSize = m_ImmediateType == GfxPrimitiveType::Triangles ? 3 : 4;
    // The flush happens before the new vertex is added, so no primitive is split. Triangles flush
    // at 2046 vertices, the first multiple of 3 above 2043; types counted in fours flush at 2044.
    if (count > kImmediateFlushCount && count % primitiveSize == 0) {
        ImmediateEnd();
        ImmediateBegin(m_ImmediateType);
    }
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_Immediate.push_back(m_Current);
}

void GfxDeviceNull::ImmediateNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void GfxDeviceNull::ImmediateColor(float r, float g, float b, float a)
{
    // Red takes the lowest byte and alpha the highest, so opaque red becomes 0xFF0000FF.
    m_Current.color = ColorByte(r) | ColorByte(g) << 8 | ColorByte(b) << 16 | ColorByte(a) << 24;
}

void GfxDeviceNull::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < kImmediateTexCoordUnits; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceNull::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A bad unit is reported and ignored, which keeps the write inside the texCoords array.
    if (unit < 0 || unit >= kImmediateTexCoordUnits) {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void GfxDeviceNull::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateType = type;
    m_Immediate.clear();
}

void GfxDeviceNull::ImmediateEnd()
{
    m_Immediate.clear();
}

void GfxDeviceNull::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    // Setting a rectangle also switches scissoring on; GetScissorRect returns only the rectangle,
    // not this flag.
    m_ScissorEnabled = true;
}

void GfxDeviceNull::GetScissorRect(int out[4])
{
    std::copy(m_Scissor, m_Scissor + 4, out);
}

TextureCombinersHandle GfxDeviceNull::CreateTextureCombiners(int count, const TexEnvDescription* /*texEnvs*/,
                                                             const Tintscript::PropertySheet* /*props*/,
                                                             bool /*hasVertexColorOrLighting*/,
                                                             bool /*usesAddSpecular*/)
{
    // The heap-allocated count serves as a unique address for the handle. It stays put when the
    // vector grows, because only the owning pointers move.
    m_Combiners.push_back(std::make_unique<int>(count));
    return TextureCombinersHandle{m_Combiners.back().get()};
}

void GfxDeviceNull::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    const auto found = std::find_if(m_Combiners.begin(), m_Combiners.end(),
                                    [&](const std::unique_ptr<int>& record) { return record.get() == handle.object; });
    // A handle that matches no record, such as an empty one, erases nothing. The caller's handle
    // is reset in either case, so deleting it twice has no effect.
    if (found != m_Combiners.end())
        m_Combiners.erase(found);
    handle = TextureCombinersHandle();
}

void GfxDeviceNull::SetLight(int light, const GfxVertexLight& data)
{
    // Only indices 0 to 7 are accepted; others are ignored silently, before they reach the
    // built-in parameter values.
    if (light < 0 || light >= kVertexLightCount)
        return;
    SetupVertexLight(GetBuiltinParamValues(), light, data);
}

// The caller receives a raw pointer and gives it back through DeleteVBO.
VBO* GfxDeviceNull::CreateVBO()
{
    VBO* vbo = new NullVBO();
    LinkVBO(*vbo);
    return vbo;
}

void GfxDeviceNull::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDeviceNull::GetDynamicVBO()
{
    // Created on first use and then shared by all callers, so only one chunk can be on loan across
    // the whole device.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<NullDynamicVBO>();
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceNull::CreateRenderColorSurface(TextureID /*tex*/, int width, int height, int samples,
                                                            int /*depth*/, int32_t /*dimension*/, int32_t /*format*/,
                                                            uint32_t /*createFlags*/)
{
    RenderSurfaceHandle surface = SurfaceToFill(nullptr);
    // The last argument is the only difference from the depth version: true for colour, false for
    // depth.
    FillRenderSurface(*surface, width, height, samples, true);
    return surface;
}

RenderSurfaceHandle GfxDeviceNull::CreateRenderDepthSurface(TextureID /*tex*/, int width, int height, int samples,
                                                            int32_t /*dimension*/, int32_t /*depthFormat*/,
                                                            uint32_t /*createFlags*/)
{
    RenderSurfaceHandle surface = SurfaceToFill(nullptr);
    FillRenderSurface(*surface, width, height, samples, false);
    return surface;
}

// Accepts a null handle, and clears the caller's handle so that it does not keep referring to the
// forgotten surface.
void GfxDeviceNull::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface != nullptr)
        ForgetSurface(surface);
    surface = nullptr;
}

void GfxDeviceNull::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     int /*mipLevel*/, int32_t /*face*/)
{
    // Only the first colour target is used. A zero count or a null array passes a null colour
    // surface on to the two-argument overload.
    SetRenderTargets(count > 0 && colors != nullptr ? colors[0] : nullptr, depth);
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderColorSurface(int index)
{
    return index == 0 ? GetActiveColorSurface() : nullptr;
}

void GfxDeviceNull::ReloadResources()
{
    const ListElement& head = GetVBOList();
    // The list is circular and its head is a plain marker, not a buffer, so the walk starts after
    // the head and stops on returning to it. The cast relies on every other element being a VBO.
    for (ListElement* element = head.GetNext(); element != &head; element = element->GetNext())
        static_cast<VBO*>(element)->Recreate();
    // The streaming buffer is recreated separately, and skipped if nobody has asked for it yet.
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->Recreate();
}
