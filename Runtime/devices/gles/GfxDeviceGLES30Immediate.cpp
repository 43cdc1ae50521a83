// Immediate mode of the OpenGL ES 3.0 device: the slots hand over to
// ImmediateModeGLES30, which streams through the process's buffer pool.
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

// Every immediate slot comes through here, so even a colour or normal set before ImmediateBegin
// creates the object. Code that only resets it, such as InvalidateState, tests m_Immediate
// instead.
ImmediateModeGLES30& GfxDeviceGLES30::GetImmediateMode()
{
    // The device passes itself as the draw host, whose BeforeImmediateDraw commits the program
    // state through BeforeDrawCall and whose CountImmediateDraw updates the statistics.
    if (!m_Immediate)
        m_Immediate = std::make_unique<ImmediateModeGLES30>(*this, *DataBufferPoolGLES30::Get());
    return *m_Immediate;
}

void GfxDeviceGLES30::ImmediateBegin(GfxPrimitiveType type) { GetImmediateMode().Begin(type); }

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z) { GetImmediateMode().Vertex(x, y, z); }

void GfxDeviceGLES30::ImmediateNormal(float x, float y, float z) { GetImmediateMode().Normal(x, y, z); }

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a) { GetImmediateMode().Color(r, g, b, a); }

void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z) { GetImmediateMode().TexCoordAll(x, y, z); }

void GfxDeviceGLES30::ImmediateTexCoord(int unit, float x, float y, float z)
{
    GetImmediateMode().TexCoord(unit, x, y, z);
}

void GfxDeviceGLES30::ImmediateEnd() { GetImmediateMode().End(); }
