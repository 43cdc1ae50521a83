#include "Runtime/devices/GfxDeviceNull.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"

namespace {

// More vertices than this are drawn before the next one is collected, when
// they form whole primitives.
constexpr size_t kImmediateFlushCount = 2043;
constexpr int kImmediateTexCoordUnits = 8;

uint32_t ColorByte(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

GfxDeviceNull::GfxDeviceNull(GfxRenderer renderer) : GfxDevice(renderer)
{
    m_World.MakeIdentity();
    m_View.MakeIdentity();
    m_Projection.MakeIdentity();
    m_DeviceProjection.MakeIdentity();
}

GfxDeviceNull::~GfxDeviceNull() = default;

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
    m_DeviceProjection = matrix;
    const bool openGLCoordinates = GetRenderer() != GfxRenderer::Metal;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, openGLCoordinates, false);
}

void GfxDeviceNull::GetWorldViewMatrix(Matrix4x4f& out)
{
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

void GfxDeviceNull::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_Immediate.size();
    const size_t primitiveSize = m_ImmediateType == GfxPrimitiveType::Triangles ? 3 : 4;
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
    m_Current.color = ColorByte(r) | ColorByte(g) << 8 | ColorByte(b) << 16 | ColorByte(a) << 24;
}

void GfxDeviceNull::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < kImmediateTexCoordUnits; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceNull::ImmediateTexCoord(int unit, float x, float y, float z)
{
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
