// Transforms, fixed-function state, programs, the per-draw commit and
// immediate mode of the OpenGL ES 2.0 device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/BuiltinMatricesGLES.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/FixedFunctionInputsGLES.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

// The view-projection product beside view and projection in the built-in store.
constexpr int kViewProjection = 2;
constexpr int kGLSLVersion = 200;
constexpr int kImmediateTexCoords = 8;
constexpr int kImmediateQuads = 1024;
constexpr size_t kImmediateBatchLimit = 2043;

struct CombinerStagesGLES20 {
    int count;
    const TexEnvDescription* stages;
};

const BuiltinVectorSlotsGLES& VectorSlots()
{
    static const BuiltinVectorSlotsGLES slots = FindBuiltinVectorSlotsGLES("glstate_lightmodel_ambient");
    return slots;
}

uint8_t ColorChannel(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

}  // namespace

// ---- Transforms ----

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), matrix, builtins.GetWritableMatrix(kViewProjection));
    m_World.MakeIdentity();
    m_MatrixDirty |= 3;
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj) = matrix;
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& out)
{
    if (m_MatrixDirty & 3) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES20::GetViewMatrix()
{
    return GetBuiltinParamValues().GetMatrix(kShaderMatView);
}

// ---- Fixed-function state ----

void GfxDeviceGLES20::SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode)
{
    m_State.lightingEnabled = lightingOn;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = colorMaterialMode;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    StoreMaterial(m_Material, ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::copy(color, color + 4, m_ConstantColor);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    std::copy(ambient, ambient + 4, m_Ambient);
    GetBuiltinParamValues().GetWritableVector(VectorSlots().lightModelAmbient) = ToVector4(ambient);
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    StoreVertexLight(m_State, GetBuiltinParamValues(), light, data);
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    DisableVertexLights(m_State, GetBuiltinParamValues(), startLight, GetGraphicsCaps().maxLights);
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    StoreFog(m_Fog, fog);
}

void GfxDeviceGLES20::DisableFog()
{
    ClearFog(m_Fog);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                          const float matrix[16])
{
    StoreTextureTransform(m_State, unit, dimension, texGenMode, identity, matrix, m_TexGenPositionMask,
                          m_TexGenNormalMask);
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].positionNeeded;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].normalNeeded;
}

bool GfxDeviceGLES20::IsPositionRequiredForAnyTexGen()
{
    return m_TexGenPositionMask != 0 && m_Program == nullptr;
}

bool GfxDeviceGLES20::IsNormalRequiredForAnyTexGen()
{
    return m_TexGenNormalMask != 0 && m_Program == nullptr;
}

// ---- Texture stages ----

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                               const Tintscript::PropertySheet* /*props*/,
                                                               bool /*hasVertexColorOrLighting*/,
                                                               bool /*usesAddSpecular*/)
{
    if (count < 0 || count + 3 >= GetGraphicsCaps().maxVertexAttribs)
        return TextureCombinersHandle();
    return TextureCombinersHandle{new CombinerStagesGLES20{count, texEnvs}};
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    delete static_cast<CombinerStagesGLES20*>(handle.object);
    handle.object = nullptr;
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    const auto* combiners = static_cast<const CombinerStagesGLES20*>(handle.object);
    if (combiners == nullptr)
        return;
    const int count = std::min({combiners->count, GetGraphicsCaps().maxTexCoords, kMaxTextureUnitsGLES});
    TexEnvData records[kMaxTextureUnitsGLES] = {};
    float colors[kMaxTextureUnitsGLES][4] = {};
    for (int stage = 0; stage < count; ++stage)
        ResolveTextureStage(combiners->stages[stage], props, -1, records[stage], colors[stage]);
    SetTextureCombinersThreadable(handle, records, colors);
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                    const float texColors[][4])
{
    const auto* combiners = static_cast<const CombinerStagesGLES20*>(handle.object);
    if (combiners == nullptr)
        return;
    const int units = std::clamp(GetGraphicsCaps().maxTexCoords, 0, kMaxTextureUnitsGLES);
    const int count = std::min(combiners->count, units);
    m_State.textureStageCount = count;
    for (int stage = 0; stage < count; ++stage) {
        const TexEnvData& record = texEnvData[stage];
        const int dimension = record.flags & 15;
        SetTexture(0, stage, stage, record.textureID, dimension, record.mipBias);
        if (stage < 8)
            SetTextureTransform(stage, dimension, (record.flags >> 4) & 15, (record.flags >> 8) & 1, record.matrix);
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

// ---- Programs ----

GpuProgram* GfxDeviceGLES20::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    const std::string_view text(source.data(), source.size());
    if (ClassifyGpuProgramText(text) != GpuProgramTextKind::GLES)
        return GfxDevice::CreateGpuProgram(source, out);
    return new GlslGpuProgramGLES(std::string(text.substr(6)), out);
}

void GfxDeviceGLES20::SetShadersThreadable(const ChannelAssigns* /*channels*/, GpuProgram* programs[6],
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

void GfxDeviceGLES20::CompileProgramForFog(Tintscript::SubProgram& program, int fogMode)
{
    GpuProgram* gpuProgram = program.GetGpuProgram();
    if (gpuProgram == nullptr || gpuProgram->implType != GlslGpuProgramGLES::kGLESProgramKind)
        return;
    const int mode = std::clamp(fogMode, 0, GlslGpuProgramGLES::kFogModeCount - 1);
    static_cast<GlslGpuProgramGLES*>(gpuProgram)->GetFogVariant(mode, program.GetParameters(mode),
                                                                 program.GetChannels());
}

void GfxDeviceGLES20::DestroySubProgram(Tintscript::SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDeviceGLES20::ClearFixedFunctionCaches()
{
    m_FFPrograms.clear();
    for (auto& [state, shader] : m_FFVertexShaders)
        GL().glDeleteShader(shader);
    for (auto& [state, shader] : m_FFFragmentShaders)
        GL().glDeleteShader(shader);
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

// ---- The per-draw commit ----

void GfxDeviceGLES20::BeforeDrawCall(bool /*immediateMode*/)
{
    BindPendingRenderTargets();
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinVectorSlotsGLES& slots = VectorSlots();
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
        const float s = linear ? 1.0f / range : 0.0f;
        builtins.GetWritableVector(slots.fogParams) =
            Vector4f(m_Fog.density * 1.2011224f, m_Fog.density * 1.442695f, -s, m_Fog.end * s);
    }
    const float a = m_AlphaRef;
    builtins.GetWritableVector(slots.alphaReference) = Vector4f(a, a, a, a);

    const BuiltinShaderParamIndices* indices = nullptr;
    UniformValueCacheGLES* cache = nullptr;
    if (m_Program != nullptr) {
        if (m_Program->Program(0) == 0)
            return;
        const int bound = m_Program->ApplyGLES(m_State, *m_ProgramParams, m_ProgramValues.data(), m_Fog);
        indices = &m_Program->VariantParams(bound, *m_ProgramParams).GetBuiltinIndices();
        cache = &m_Program->VariantCache(bound);
    } else {
        CommitFixedFunction(indices, cache);
        if (indices == nullptr)
            return;
    }
    // The GL program is the vertex stage's.
    SetBuiltinParamIndices(1, indices);
    UploadBuiltinMatrices(*indices);
    const BuiltinShaderParamIndices::VectorParamData& scale = indices->inverseScale;
    if (scale.gpuIndex >= 0 && scale.dimension >= 1 && scale.dimension <= 4)
        cache->Set(scale.dimension, false, scale.gpuIndex, &builtins.GetInverseScale().x);
    ApplyPropertyBlock(m_Program != nullptr ? cache : nullptr);
}

void GfxDeviceGLES20::CommitFixedFunction(const BuiltinShaderParamIndices*& indices, UniformValueCacheGLES*& cache)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    WriteCombinerColors(builtins, VectorSlots(), m_ConstantColor, m_State);

    FixedFunctionState state;
    BuildFixedFunctionState(m_State, m_Fog.mode, state);
    const FixedFunctionProgramKey key(state);
    auto found = m_FFPrograms.find(key);
    if (found == m_FFPrograms.end()) {
        GLuint& vertex = m_FFVertexShaders[state];
        if (vertex == 0) {
            vertex = GL().glCreateShader(GL_VERTEX_SHADER);
            CompileShader(vertex, 0, GenerateFixedFunctionVertexGLSL(state, kGLSLVersion).c_str());
        }
        GLuint& fragment = m_FFFragmentShaders[state];
        if (fragment == 0) {
            fragment = GL().glCreateShader(GL_FRAGMENT_SHADER);
            CompileShader(fragment, 1, GenerateFixedFunctionFragmentGLSL(state, kGLSLVersion).c_str());
        }
        found = m_FFPrograms.emplace(key, std::make_unique<FixedFunctionProgramGLES>(vertex, fragment)).first;
    }
    FixedFunctionProgramGLES& program = *found->second;
    program.Apply(m_State, builtins, m_UniformBuffers);
    if (program.Program() == 0)
        return;
    indices = &program.Params().GetBuiltinIndices();
    cache = &program.Cache();
}

void GfxDeviceGLES20::UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinMatrixSourcesGLES sources = {builtins.GetMatrix(kShaderMatProj), m_World, m_WorldView, m_State,
                                              m_NormalizationMode == 1, builtins.GetInverseScale().w};
    Matrix4x4f m;
    float normal[9];
    for (int index = 0; index < kBuiltinPerDrawMatrixCount; ++index) {
        const int location = indices.matrices[index].gpuIndex;
        if (location < 0)
            continue;
        if (ComputeBuiltinMatrixGLES(index, sources, m, normal) == 3)
            GL().glUniformMatrix3fv(location, 1, GL_FALSE, normal);
        else
            GL().glUniformMatrix4fv(location, 1, GL_FALSE, m.GetPtr());
    }
}

void GfxDeviceGLES20::ApplyPropertyBlock(UniformValueCacheGLES* cache)
{
    const LabeledArray<PropertyEntry>& entries = GetPropertyBlockEntries();
    if (entries.empty())
        return;
    if (cache != nullptr && m_ProgramParams != nullptr) {
        const float* values = GetPropertyBlockFloats().data();
        for (const PropertyEntry& entry : entries) {
            const float* value = values + entry.offset;
            if (entry.textureDimension != 0) {
                for (const TextureParameter& param : m_ProgramParams->GetTextureParams()) {
                    if (param.propertyID != entry.id)
                        continue;
                    uint32_t handle = 0;
                    std::memcpy(&handle, value, sizeof(handle));
                    SetTexture(0, param.index, param.samplerIndex, static_cast<TextureID>(handle), param.dimension,
                               INFINITY);
                    break;
                }
                continue;
            }
            for (const ValueParameter& param : m_ProgramParams->GetValueParams()) {
                if (param.propertyID != entry.id)
                    continue;
                const bool paramIsMatrix = param.rowCount == 4 && param.colCount == 4;
                if (paramIsMatrix != (entry.rows == 4 && entry.columns == 4))
                    break;
                if (paramIsMatrix)
                    SetMatrixOverrideGLES(param.index, value);
                else if (param.rowCount == 1)
                    SetVectorOverrideGLES(*cache, param.index, std::min<int>(param.colCount, entry.columns), value);
                break;
            }
        }
    }
    static const PropertyBlock kEmpty;
    SetMaterialProperties(kEmpty);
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
        const bool whole = m_ImmediateType == GfxPrimitiveType::Triangles ? count % 3 == 0 : count % 4 == 0;
        if (whole) {
            ImmediateEnd();
            ImmediateBegin(m_ImmediateType);
        }
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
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
    m_ImmediateCurrent.color[0] = ColorChannel(r);
    m_ImmediateCurrent.color[1] = ColorChannel(g);
    m_ImmediateCurrent.color[2] = ColorChannel(b);
    m_ImmediateCurrent.color[3] = ColorChannel(a);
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
    if (m_StreamingVBO == nullptr)
        m_StreamingVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return *m_StreamingVBO;
}

void GfxDeviceGLES20::CountDraw(int primitives, int vertices, int64_t drawNanoseconds)
{
    GfxDeviceStats& stats = GetFrameStats();
    ++stats.drawCalls;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += vertices;
    stats.drawTime += drawNanoseconds;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    const int count = static_cast<int>(m_ImmediateVertices.size());
    if (count == 0)
        return;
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
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
    constexpr GLsizei kStride = sizeof(ImmediateVertexGLES20);
    static_assert(kStride == 124);
    GL().glEnableVertexAttribArray(0);
    GL().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, base);
    GL().glEnableVertexAttribArray(2);
    GL().glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, kStride, base + 12);
    GL().glEnableVertexAttribArray(1);
    GL().glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + 24);
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int i = 0; i < std::min(caps.maxTexCoords, kImmediateTexCoords) && i + 3 < caps.maxVertexAttribs; ++i) {
        GL().glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
        GL().glVertexAttribPointer(static_cast<GLuint>(3 + i), 3, GL_FLOAT, GL_FALSE, kStride, base + 28 + 12 * i);
    }
    BeforeDrawCall(true);
    int primitives = -1;
    switch (m_ImmediateType) {
    case GfxPrimitiveType::Triangles:
        GL().glDrawArrays(GL_TRIANGLES, 0, count);
        primitives = count / 3;
        break;
    case GfxPrimitiveType::TriangleStrip:
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        primitives = count - 2;
        break;
    case GfxPrimitiveType::Quads:
        GL().glDrawElements(GL_TRIANGLES, (count / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = count / 2;
        break;
    case GfxPrimitiveType::Lines:
        GL().glDrawArrays(GL_LINES, 0, count);
        primitives = count / 2;
        break;
    default:
        break;
    }
    if (primitives >= 0)
        CountDraw(primitives, count, 0);
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisableVertexAttributes();
    m_ImmediateVertices.clear();
}
