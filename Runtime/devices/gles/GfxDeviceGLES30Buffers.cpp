// Vertex buffers and the buffer pool of the OpenGL ES 3.0 device, and what
// the buffers need of the device before each draw.
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

#include <algorithm>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/DynamicGLES3VBO.h"
#include "Runtime/devices/gles/GLES3VBO.h"

VBO* GfxDeviceGLES30::CreateVBO()
{
    GLES3VBO* vbo = new GLES3VBO(*this, DataBufferPoolGLES30::Get());
    LinkVBO(*vbo);
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES3VBO>(*this, DataBufferPoolGLES30::Get());
    return *m_DynamicVBO;
}

void GfxDeviceGLES30::PrepareVertexDraw(bool colorFromByteChannel, GfxPrimitiveType topology)
{
    m_State.vertexColorPresent = colorFromByteChannel;
    SetCurrentTopology(m_State, topology);
    BeforeDrawCall(false);
}

namespace {

// The units below 8 and below maxTexCoords of a texture-generation mask.
uint32_t TexGenUnits(uint32_t mask)
{
    const int units = std::min(8, GetGraphicsCaps().maxTexCoords);
    return units <= 0 ? 0u : mask & ((1u << units) - 1u);
}

}  // namespace

uint32_t GfxDeviceGLES30::TexGenPositionUnits()
{
    return IsPositionRequiredForAnyTexGen() ? TexGenUnits(m_TexGenPositionMask) : 0u;
}

uint32_t GfxDeviceGLES30::TexGenNormalUnits()
{
    return IsNormalRequiredForAnyTexGen() ? TexGenUnits(m_TexGenNormalMask) : 0u;
}

void GfxDeviceGLES30::DisableVertexAttributes()
{
    DisableVertexAttributesGLES30();
}

void GfxDeviceGLES30::AdvanceBufferPoolFrame()
{
    DataBufferPoolGLES30::Get()->OnFrameEnd();
}

void GfxDeviceGLES30::ForgetBufferPool()
{
    DataBufferPoolGLES30::Get()->ForgetAll();
}
