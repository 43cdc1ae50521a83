// Uniform blocks and the per-draw commit of the OpenGL ES 3.0
// device: what differs from the shared device.
#include <algorithm>
#include <cmath>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

// ---- Uniform blocks ----

void GfxDeviceGLES30::SetConstantBufferInfo(int bufferId, int size)
{
    m_UniformBuffers.GetOrCreate(bufferId, size);
}

// ---- The per-draw commit ----

void GfxDeviceGLES30::BeforeDrawCall(bool /*immediateMode*/)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    WriteDrawBuiltins(builtins);
    if (m_Fog.mode > 0) {
        const float range = m_Fog.end - m_Fog.start;
        const bool linear = m_Fog.mode == 1 && std::fabs(range) > 0.0001f;
        builtins.GetWritableVector(m_Slots.fogParams) =
            Vector4f(m_Fog.density * 1.2011224f, m_Fog.density * 1.442695f, linear ? -1.0f / range : 0.0f,
                     linear ? m_Fog.end / range : 0.0f);
    }
    if (CommitDrawProgram())
        m_UniformBuffers.Flush();
}
