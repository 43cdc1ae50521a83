// Transforms, fixed-function state, programs and the per-draw commit of the
// OpenGL ES 3.0 device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/BuiltinMatricesGLES.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

constexpr int kShaderMatViewProj = 2;
constexpr int kVertexShaderKind = 0;
constexpr int kFragmentShaderKind = 1;

// Inlined into the per-draw commit, which reads it on every draw.
[[gnu::always_inline]] inline const BuiltinVectorSlotsGLES& Slots()
{
    static const BuiltinVectorSlotsGLES slots = FindBuiltinVectorSlotsGLES("glstate_lightmodel_ambient");
    return slots;
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct CombinerStages {
    int count;
    const TexEnvDescription* stages;
};

}  // namespace

// ---- Transforms ----

void GfxDeviceGLES30::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

void GfxDeviceGLES30::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 3;
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), matrix, builtins.GetWritableMatrix(kShaderMatViewProj));
    m_World.MakeIdentity();
}

void GfxDeviceGLES30::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj) = matrix;
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES30::GetWorldViewMatrix(Matrix4x4f& out)
{
    if (m_MatrixDirty & 3) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES30::GetViewMatrix()
{
    return GetBuiltinParamValues().GetMatrix(kShaderMatView);
}

// ---- Fixed-function state ----

void GfxDeviceGLES30::SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode)
{
    m_State.lightingEnabled = lightingOn;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = colorMaterialMode;
}

void GfxDeviceGLES30::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    StoreMaterial(m_Material, ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceGLES30::SetColor(const float color[4])
{
    std::copy(color, color + 4, m_ConstantColor);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES30::SetAmbient(const float ambient[4])
{
    std::copy(ambient, ambient + 4, m_Ambient);
    GetBuiltinParamValues().GetWritableVector(Slots().lightModelAmbient) = ToVector4(ambient);
}

void GfxDeviceGLES30::SetLight(int light, const GfxVertexLight& data)
{
    StoreVertexLight(m_State, GetBuiltinParamValues(), light, data);
}

void GfxDeviceGLES30::DisableLights(int startLight)
{
    DisableVertexLights(m_State, GetBuiltinParamValues(), startLight, GetGraphicsCaps().maxLights);
}

void GfxDeviceGLES30::EnableFog(const GfxFogParams& fog)
{
    StoreFog(m_Fog, fog);
}

void GfxDeviceGLES30::DisableFog()
{
    ClearFog(m_Fog);
}

void GfxDeviceGLES30::ResetBuiltinVectors()
{
    ResetFixedFunctionBuiltins(GetBuiltinParamValues(), Slots());
}

// ---- Texture stages ----

TextureCombinersHandle GfxDeviceGLES30::CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                               const Tintscript::PropertySheet* /*props*/,
                                                               bool /*hasVertexColorOrLighting*/,
                                                               bool /*usesAddSpecular*/)
{
    if (count < 0 || count + 3 >= GetGraphicsCaps().maxVertexAttribs)
        return TextureCombinersHandle();
    return TextureCombinersHandle{new CombinerStages{count, texEnvs}};
}

void GfxDeviceGLES30::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    delete static_cast<CombinerStages*>(handle.object);
    handle.object = nullptr;
}

void GfxDeviceGLES30::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    const CombinerStages* combiners = static_cast<const CombinerStages*>(handle.object);
    if (combiners == nullptr)
        return;
    const int count = std::min({combiners->count, GetGraphicsCaps().maxTexUnits, kMaxTextureUnitsGLES});
    TexEnvData records[kMaxTextureUnitsGLES] = {};
    float colors[kMaxTextureUnitsGLES][4] = {};
    for (int stage = 0; stage < count; ++stage) {
        const TexEnvDescription& description = combiners->stages[stage];
        const Tintscript::TextureEnvironment* env = FindTexEnvForBinding(description.textureProperty, props);
        TexEnvData& record = records[stage];
        record.propertyID = description.textureProperty;
        std::copy(kIdentity, kIdentity + 16, record.matrix);
        if (env == nullptr) {
            record.flags = 2 | 1u << 8;
            continue;
        }
        record.textureID = env->texture;
        record.mipBias = env->mipBias;
        record.flags = static_cast<uint16_t>((env->dimension & 15) | (env->texGenMode & 15) << 4 |
                                             (env->identityMatrix ? 1u << 8 : 0u));
        std::memcpy(record.matrix, env->matrix, sizeof(record.matrix));
    }
    SetTextureCombinersThreadable(handle, records, colors);
}

void GfxDeviceGLES30::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                    const float texColors[][4])
{
    const CombinerStages* combiners = static_cast<const CombinerStages*>(handle.object);
    if (combiners == nullptr)
        return;
    const int units = std::min(GetGraphicsCaps().maxTexUnits, kMaxTextureUnitsGLES);
    const int count = std::min(combiners->count, units);
    m_State.textureStageCount = count;
    for (int stage = 0; stage < count; ++stage) {
        const TexEnvData& record = texEnvData[stage];
        const int dimension = record.flags & 15;
        const int texGen = (record.flags >> 4) & 15;
        const bool identity = (record.flags >> 8) & 1;
        SetTexture(2, stage, stage, record.textureID, dimension, record.mipBias);
        if (stage < 8)
            SetTextureTransform(stage, dimension, texGen, identity, record.matrix);
        TextureUnitStateGLES& unit = m_State.textureUnits[stage];
        std::copy(texColors[stage], texColors[stage] + 4, unit.environmentColor);
        unit.colorCombiner = static_cast<uint32_t>(combiners->stages[stage].colorCombiner);
        unit.alphaCombiner = static_cast<uint32_t>(combiners->stages[stage].alphaCombiner);
    }
    for (int unit = count; unit < units; ++unit) {
        m_TexGenPositionMask &= ~(1u << unit);
        m_TexGenNormalMask &= ~(1u << unit);
    }
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    ActivateTextureUnit(0);
}

void GfxDeviceGLES30::SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                          const float matrix[16])
{
    StoreTextureTransform(m_State, unit, dimension, texGenMode, identity, matrix, m_TexGenPositionMask,
                          m_TexGenNormalMask);
}

bool GfxDeviceGLES30::IsPositionRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].positionNeeded;
}

bool GfxDeviceGLES30::IsNormalRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].normalNeeded;
}

bool GfxDeviceGLES30::IsPositionRequiredForAnyTexGen()
{
    return m_TexGenPositionMask != 0 && m_Program == nullptr;
}

bool GfxDeviceGLES30::IsNormalRequiredForAnyTexGen()
{
    return m_TexGenNormalMask != 0 && m_Program == nullptr;
}

// ---- Programs ----

GpuProgram* GfxDeviceGLES30::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    const std::string_view text(source.data(), source.size());
    if (ClassifyGpuProgramText(text) != GpuProgramTextKind::GLES3)
        return GfxDevice::CreateGpuProgram(source, out);
    return new GlslGpuProgramGLES(std::string(text.substr(7)), out);
}

void GfxDeviceGLES30::SetShadersThreadable(const ChannelAssigns* /*channels*/, GpuProgram* programs[6],
                                           const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6])
{
    GpuProgram* vertex = programs[1];
    if (vertex == nullptr || vertex->implType != GlslGpuProgramGLES::kGLESProgramKind || params[1] == nullptr) {
        m_Program = nullptr;
        m_ProgramParams = nullptr;
        m_ProgramValues.clear();
        return;
    }
    m_Program = static_cast<GlslGpuProgramGLES*>(vertex);
    m_ProgramParams = const_cast<GpuProgramParameters*>(params[1]);
    const size_t length = static_cast<size_t>(std::max(0, m_ProgramParams->GetValuesSize()));
    if (m_ProgramValues.size() < length)
        m_ProgramValues.resize(length);
    if (length > 0 && paramsBuffer[1] != nullptr)
        std::memcpy(m_ProgramValues.data(), paramsBuffer[1], length);
}

void GfxDeviceGLES30::CompileProgramForFog(Tintscript::SubProgram& program, int fogMode)
{
    GpuProgram* gpuProgram = program.GetGpuProgram();
    if (gpuProgram == nullptr || gpuProgram->implType != GlslGpuProgramGLES::kGLESProgramKind)
        return;
    const int mode = std::clamp(fogMode, 0, GlslGpuProgramGLES::kFogModeCount - 1);
    static_cast<GlslGpuProgramGLES*>(gpuProgram)->GetFogVariant(mode, program.GetParameters(mode),
                                                                 program.GetChannels());
}

void GfxDeviceGLES30::DestroySubProgram(Tintscript::SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDeviceGLES30::SetConstantBufferInfo(int bufferId, int size)
{
    m_UniformBuffers.GetOrCreate(bufferId, size);
}

// ---- The per-draw commit ----

void GfxDeviceGLES30::BeforeDrawCall(bool /*immediateMode*/)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinVectorSlotsGLES& slots = Slots();
    if (m_MatrixDirty & 3) {
        MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    if (m_State.lightingEnabled) {
        WriteMaterialBuiltins(builtins, slots, m_Material);
    }
    if (m_Fog.mode > 0) {
        builtins.GetWritableVector(slots.fogColor) = ToVector4(m_Fog.color);
        const float range = m_Fog.end - m_Fog.start;
        const bool linear = m_Fog.mode == 1 && std::fabs(range) > 0.0001f;
        builtins.GetWritableVector(slots.fogParams) =
            Vector4f(m_Fog.density * 1.2011224f, m_Fog.density * 1.442695f, linear ? -1.0f / range : 0.0f,
                     linear ? m_Fog.end / range : 0.0f);
    }
    const float a = m_AlphaRef;
    builtins.GetWritableVector(slots.alphaReference) = Vector4f(a, a, a, a);

    const BuiltinShaderParamIndices* indices = nullptr;
    UniformValueCacheGLES* cache = nullptr;
    const std::vector<ConstantBufferParams>* blocks = nullptr;
    if (m_Program != nullptr) {
        if (m_Program->Program(0) == 0)
            return;
        const int bound = m_Program->ApplyGLES(m_State, *m_ProgramParams, m_ProgramValues.data(), m_Fog);
        GpuProgramParameters& variant = m_Program->VariantParams(bound, *m_ProgramParams);
        indices = &variant.GetBuiltinIndices();
        blocks = &variant.GetConstantBuffers();
        cache = &m_Program->VariantCache(bound);
    } else {
        CommitFixedFunction(indices, cache, blocks);
        if (indices == nullptr)
            return;
    }
    // The GL program is the vertex stage's.
    SetBuiltinParamIndices(1, indices);
    UploadBuiltinMatrices(*indices, *blocks);
    const BuiltinShaderParamIndices::VectorParamData& scale = indices->inverseScale;
    if (scale.gpuIndex >= 0 && scale.dimension >= 1 && scale.dimension <= 4)
        cache->Set(scale.dimension, false, scale.gpuIndex, &builtins.GetInverseScale().x);
    // Most draws carry no property block: no call for them.
    if (!GetPropertyBlockEntries().empty())
        ApplyPropertyBlock(m_Program != nullptr ? cache : nullptr);
    m_UniformBuffers.Flush();
}

void GfxDeviceGLES30::CommitFixedFunction(const BuiltinShaderParamIndices*& indices, UniformValueCacheGLES*& cache,
                                          const std::vector<ConstantBufferParams>*& blocks)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    WriteCombinerColors(builtins, Slots(), m_ConstantColor, m_State);

    FixedFunctionState state;
    BuildFixedFunctionState(m_State, m_Fog.mode, state);
    const FixedFunctionProgramKey key(state);
    auto found = m_FFPrograms.find(key);
    if (found == m_FFPrograms.end()) {
        GLuint& vertex = m_FFVertexShaders[state];
        if (vertex == 0) {
            vertex = GL().glCreateShader(GL_VERTEX_SHADER);
            CompileShader(vertex, kVertexShaderKind, GenerateFixedFunctionVertexGLSL(state, 300).c_str());
        }
        GLuint& fragment = m_FFFragmentShaders[state];
        if (fragment == 0) {
            fragment = GL().glCreateShader(GL_FRAGMENT_SHADER);
            CompileShader(fragment, kFragmentShaderKind, GenerateFixedFunctionFragmentGLSL(state, 300).c_str());
        }
        found = m_FFPrograms.emplace(key, std::make_unique<FixedFunctionProgramGLES>(vertex, fragment)).first;
    }
    FixedFunctionProgramGLES& program = *found->second;
    program.Apply(m_State, builtins, m_UniformBuffers);
    if (program.Program() == 0)
        return;
    indices = &program.Params().GetBuiltinIndices();
    blocks = &program.Params().GetConstantBuffers();
    cache = &program.Cache();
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

void GfxDeviceGLES30::ApplyPropertyBlock(UniformValueCacheGLES* cache)
{
    const LabeledArray<PropertyEntry>& entries = GetPropertyBlockEntries();
    if (entries.empty())
        return;
    if (cache != nullptr && m_ProgramParams != nullptr) {
        const float* values = GetPropertyBlockFloats().data();
        for (const PropertyEntry& entry : entries)
            ApplyPropertyEntry(*cache, entry, values + entry.offset);
    }
    static const PropertyBlock kEmpty;
    SetMaterialProperties(kEmpty);
}

void GfxDeviceGLES30::ApplyPropertyEntry(UniformValueCacheGLES& cache, const PropertyEntry& entry,
                                         const float* values)
{
    if (entry.textureDimension != 0) {
        for (const TextureParameter& param : m_ProgramParams->GetTextureParams()) {
            if (param.propertyID != entry.id)
                continue;
            uint32_t handle = 0;
            std::memcpy(&handle, values, sizeof(handle));
            SetTexture(2, param.index, param.samplerIndex, static_cast<TextureID>(handle), param.dimension,
                       INFINITY);
            return;
        }
        return;
    }
    for (const ValueParameter& param : m_ProgramParams->GetValueParams()) {
        if (param.propertyID != entry.id)
            continue;
        const bool paramIsMatrix = param.rowCount == 4 && param.colCount == 4;
        const bool entryIsMatrix = entry.rows == 4 && entry.columns == 4;
        if (paramIsMatrix != entryIsMatrix)
            return;
        if (paramIsMatrix)
            SetMatrixOverrideGLES(param.index, values);
        else if (param.rowCount == 1)
            SetVectorOverrideGLES(cache, param.index, std::min<int>(param.colCount, entry.columns), values);
        return;
    }
}
