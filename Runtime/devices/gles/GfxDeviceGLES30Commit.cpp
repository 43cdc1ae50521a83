// Texture stages, uniform blocks and the per-draw commit of the OpenGL ES 3.0
// device: what differs from the shared device.
#include <algorithm>
#include <cmath>

#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/BuiltinMatricesGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

// ---- Texture stages ----

void GfxDeviceGLES30::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    ResolveTextureStages(handle, props, GetGraphicsCaps().maxTexUnits, false);
}

void GfxDeviceGLES30::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                    const float texColors[][4])
{
    ApplyTextureStages(handle, texEnvData, texColors, std::min(GetGraphicsCaps().maxTexUnits, kMaxTextureUnitsGLES));
}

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

    UniformValueCacheGLES* cache = nullptr;
    GpuProgramParameters* params = ApplyDrawProgram(cache);
    if (params == nullptr)
        return;
    const BuiltinShaderParamIndices& indices = params->GetBuiltinIndices();
    // The GL program is the vertex stage's.
    SetBuiltinParamIndices(1, &indices);
    UploadBuiltinMatrices(indices, params->GetConstantBuffers());
    ApplyInverseScale(indices, *cache);
    // Most draws carry no property block: no call for them.
    if (!GetPropertyBlockEntries().empty())
        ApplyPropertyBlock(m_Program != nullptr ? cache : nullptr);
    m_UniformBuffers.Flush();
}

void GfxDeviceGLES30::UploadMatrix(const BuiltinShaderParamIndices::MatrixParamData& entry,
                                   const std::vector<ConstantBufferParams>& blocks, const float* values, int size)
{
    if (entry.constantBufferID == -1) {
        if (size == 3)
            GL().glUniformMatrix3fv(entry.gpuIndex, 1, GL_FALSE, values);
        else
            GL().glUniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, values);
        return;
    }
    for (size_t binding = 0; binding < blocks.size(); ++binding) {
        if (blocks[binding].propertyID != entry.constantBufferID)
            continue;
        const int position = m_UniformBuffers.FindAndBind(entry.constantBufferID, static_cast<int>(binding),
                                                          blocks[binding].size);
        if (position >= 0)
            m_UniformBuffers.Write(position, entry.gpuIndex, values, size * size * static_cast<int>(sizeof(float)));
        return;
    }
}

void GfxDeviceGLES30::UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices,
                                            const std::vector<ConstantBufferParams>& blocks)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinMatrixSourcesGLES sources = {builtins.GetMatrix(kShaderMatProj), m_World, m_WorldView, m_State,
                                              m_NormalizationMode == 1, builtins.GetInverseScale().w};
    Matrix4x4f m;
    float normal[9];
    for (int index = 0; index < kBuiltinPerDrawMatrixCount; ++index) {
        const BuiltinShaderParamIndices::MatrixParamData& entry = indices.matrices[index];
        if (entry.gpuIndex < 0)
            continue;
        if (ComputeBuiltinMatrixGLES(index, sources, m, normal) == 3)
            UploadMatrix(entry, blocks, normal, 3);
        else
            UploadMatrix(entry, blocks, m.GetPtr(), 4);
    }
}
