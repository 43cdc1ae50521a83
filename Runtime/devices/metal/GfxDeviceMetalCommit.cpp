// Transforms, programs and the per-draw commit of the Metal device: every
// value a shader reads goes into the draw's block of the constant ring.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"

namespace {

constexpr int kShaderMatViewProj = 2;
constexpr int kMatrixMVP = 0, kMatrixMV = 1, kMatrixWorld = 2, kMatrixWorldInverse = 3, kMatrixMVTranspose = 4,
              kMatrixMVInverseTranspose = 5, kMatrixTexture0 = 6, kMatrixNormal = 14;

bool IsMetalProgram(const GpuProgram* program, int stage)
{
    return program != nullptr && program->implType == stage && (stage == 1 || stage == 2);
}

// A 4x4 matrix as Metal lays it out: 16 floats, or three float4 columns for
// a 3x3 parameter.
void WriteMatrix(uint8_t* destination, const Matrix4x4f& m, int columns)
{
    if (columns == 3) {
        for (int column = 0; column < 3; ++column) {
            const float values[4] = {m.Get(0, column), m.Get(1, column), m.Get(2, column), 0.0f};
            std::memcpy(destination + 16 * column, values, sizeof values);
        }
        return;
    }
    std::memcpy(destination, m.GetPtr(), 16 * sizeof(float));
}

}  // namespace

// ---- Transforms ----

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), matrix, builtins.GetWritableMatrix(kShaderMatViewProj));
    m_World.MakeIdentity();
    m_MatrixDirty |= 3;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionAsSet = matrix;
    Matrix4x4f& device = GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj);
    device = matrix;
    CalculateDeviceProjectionMatrix(device, UsesOpenGLTextureCoords(), TargetFlippedY());
    m_MatrixDirty |= 4;
}

void GfxDeviceMetal::GetWorldViewMatrix(Matrix4x4f& out)
{
    if ((m_MatrixDirty & 3) != 0) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix()
{
    return GetBuiltinParamValues().GetMatrix(kShaderMatView);
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix()
{
    return GetBuiltinParamValues().GetMatrix(kShaderMatProj);
}

// ---- Programs ----

void GfxDeviceMetal::SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                                          const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6])
{
    m_Channels = channels != nullptr ? *channels : ChannelAssigns();
    for (int stage = 1; stage < kStages; ++stage) {
        GpuProgram* program = programs[stage];
        GpuProgramMetal* metal = IsMetalProgram(program, stage) ? static_cast<GpuProgramMetal*>(program) : nullptr;
        m_Effective[stage] = m_CallerPrograms[stage] = metal;
        m_EffectiveParams[stage] = metal != nullptr ? params[stage] : nullptr;
        m_HasArea[stage] = false;
    }
    if (DrawBlockedByEndedEncoder())
        return;
    MetalEnsureEncoder();
    const int completed = MetalCompletedFrameIndex();
    m_Ring->NewBlock();
    for (int stage = 1; stage < kStages; ++stage) {
        const GpuProgramParameters* layout = m_EffectiveParams[stage];
        if (m_Effective[stage] != nullptr && layout != nullptr && !layout->GetConstantBuffers().empty())
            m_HasArea[stage] = m_Ring->Reserve(stage, layout->GetConstantBuffers()[0].size);
    }
    m_Ring->FinishLayout(completed);
    for (int stage = 1; stage < kStages; ++stage)
        if (m_Effective[stage] != nullptr && m_EffectiveParams[stage] != nullptr)
            m_Effective[stage]->ApplyGpuProgram(*m_EffectiveParams[stage], paramsBuffer[stage]);
}

bool GfxDeviceMetal::IsShaderActive(int32_t shaderType)
{
    return shaderType >= 1 && shaderType < kStages && m_CallerPrograms[shaderType] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(Tintscript::SubProgram* subProgram)
{
    delete subProgram;
}

uint8_t* GfxDeviceMetal::MetalConstantData(int stage)
{
    return stage >= 1 && stage < kStages && m_HasArea[stage] ? m_Ring->StageData(stage) : nullptr;
}

// ---- The per-draw commit ----

void GfxDeviceMetal::ComputeTextureMatrix(int unit, Matrix4x4f& out)
{
    if (unit >= m_ActiveUnits || unit >= kMaxUnits) {
        out.MakeIdentity();
        return;
    }
    const MetalTextureUnit& u = m_Units[unit];
    switch (u.texGen) {
    case 3: MultiplyMatrices4x4(u.matrix, m_WorldView, out); return;
    case 4:
    case 5: {
        // Reflection and normal maps: the rotation of world-view without the
        // object's scale.
        const float length = Magnitude(m_World.GetColumn3(0));
        const float scale = length > 0.0f ? 1.0f / length : 1.0f;
        out = m_WorldView;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                out.Get(row, column) *= scale;
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
        return;
    }
    case 0:
    case 1:
    case 2:
        if (u.identity)
            out.MakeIdentity();
        else
            out = u.matrix;
        return;
    default: {
        char message[48];
        std::snprintf(message, sizeof message, "Unknown TexGen mode %d", u.texGen);
        ErrorString(message);
        out.MakeIdentity();
        return;
    }
    }
}

void GfxDeviceMetal::ComputeBuiltinMatrix(int index, Matrix4x4f& out)
{
    const bool rescale = m_NormalizationMode == 1;
    const float inverseScale = GetBuiltinParamValues().GetInverseScale().w;
    switch (index) {
    case kMatrixMVP: MultiplyMatrices4x4(GetDeviceProjectionMatrix(), m_WorldView, out); return;
    case kMatrixMV: out = m_WorldView; return;
    case kMatrixWorld: out = m_World; return;
    case kMatrixWorldInverse:
        out = m_World;
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        InvertUpper3x3(out);
        return;
    case kMatrixMVTranspose: TransposeMatrix4x4(m_WorldView, out); return;
    case kMatrixMVInverseTranspose:
        out = m_WorldView;
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        InvertUpper3x3(out);
        out.Transpose();
        return;
    case kMatrixNormal:
        out = m_WorldView;
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        return;
    default: ComputeTextureMatrix(index - kMatrixTexture0, out); return;
    }
}

void GfxDeviceMetal::WriteBuiltins(int stage)
{
    if (!m_HasArea[stage])
        return;
    uint8_t* area = m_Ring->StageData(stage);
    const BuiltinShaderParamIndices& indices = m_EffectiveParams[stage]->GetBuiltinIndices();
    Matrix4x4f m;
    for (int i = 0; i < kBuiltinPerDrawMatrixCount; ++i) {
        const BuiltinShaderParamIndices::MatrixParamData& entry = indices.matrices[i];
        if (entry.gpuIndex < 0)
            continue;
        // The stored matrices go straight into the block.
        const Matrix4x4f* stored = i == kMatrixWorld ? &m_World : i == kMatrixMV ? &m_WorldView : nullptr;
        if (stored == nullptr)
            ComputeBuiltinMatrix(i, m);
        WriteMatrix(area + entry.gpuIndex, stored != nullptr ? *stored : m, entry.cols);
    }
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.inverseScale;
    if (scale.gpuIndex >= 0 && scale.dimension >= 1 && scale.dimension <= 4)
        std::memcpy(area + scale.gpuIndex, &GetBuiltinParamValues().GetInverseScale().x,
                    sizeof(float) * static_cast<size_t>(scale.dimension));
}

void GfxDeviceMetal::ApplyPropertyOverrides(int stage)
{
    const GpuProgramParameters& params = *m_EffectiveParams[stage];
    const float* values = GetPropertyBlockFloats().data();
    uint8_t* area = MetalConstantData(stage);
    for (const PropertyEntry& entry : GetPropertyBlockEntries()) {
        const float* value = values + entry.offset;
        if (entry.textureDimension != 0) {
            for (const TextureParameter& texture : params.GetTextureParams())
                if (texture.propertyID == entry.id && texture.dimension == entry.textureDimension) {
                    uint32_t handle = 0;
                    std::memcpy(&handle, value, sizeof handle);
                    SetTexture(stage, texture.index, texture.samplerIndex, static_cast<TextureID>(handle),
                               texture.dimension, 0.0f);
                }
            continue;
        }
        if (area == nullptr || params.GetConstantBuffers().empty())
            continue;
        for (const ValueParameter& param : params.GetConstantBuffers()[0].valueParams) {
            if (param.propertyID != entry.id)
                continue;
            uint8_t* destination = area + param.index;
            if (entry.rows == 4 && entry.columns == 4) {
                GpuProgramMetal::WriteValue(destination, value, 16, param.type == 0 ? 0 : 3);
            } else {
                // A vector property gives all its components only when it has four.
                const int count = entry.columns == 4 ? std::clamp<int>(param.colCount, 1, 4) : 1;
                GpuProgramMetal::WriteValue(destination, value, count, param.type);
            }
        }
    }
}

void GfxDeviceMetal::BeforeDrawCall(bool /*immediateMode*/)
{
    if ((m_MatrixDirty & 3) != 0) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    MetalEnsureEncoder();
    MetalRenderContext& context = GetMetalRenderContext();
    const bool open = context.encoderState == MetalRenderContext::kEncoderOpen;
    for (int stage = 1; stage < kStages; ++stage) {
        if (m_Effective[stage] == nullptr || m_EffectiveParams[stage] == nullptr)
            continue;
        WriteBuiltins(stage);
        if (!m_HasArea[stage] || !open)
            continue;
        if (stage == 1)
            context.encoder->setVertexBuffer(m_Ring->CurrentBuffer(), m_Ring->StageOffset(stage), 0);
        else
            context.encoder->setFragmentBuffer(m_Ring->CurrentBuffer(), m_Ring->StageOffset(stage), 0);
    }
    if (!GetPropertyBlockEntries().empty()) {
        for (int stage = 1; stage < kStages; ++stage)
            if (m_Effective[stage] != nullptr && m_EffectiveParams[stage] != nullptr)
                ApplyPropertyOverrides(stage);
        static const PropertyBlock kEmpty;
        SetMaterialProperties(kEmpty);
    }
    m_Ring->CarryForward(MetalCompletedFrameIndex());
}
