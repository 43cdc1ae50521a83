// Transforms, fixed-function state, texture stages, programs and the pieces
// of the per-draw commit that both OpenGL ES devices share.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/BuiltinMatricesGLES.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

// The view-projection product beside view and projection in the built-in store.
constexpr int kShaderMatViewProj = 2;
constexpr int kVertexShaderKind = 0;
constexpr int kFragmentShaderKind = 1;
// The stage a property block's textures are bound for.
constexpr int32_t kFragmentStage = 2;

// What a TextureCombinersHandle points to. The stages pointer is borrowed, so the description
// array must outlive the handle.
struct CombinerStages {
    int count;
    const TexEnvDescription* stages;
};

}  // namespace

// ---- Transforms ----

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // Bits of m_MatrixDirty: 1 for world, 2 for view, 4 for projection. Either of the low two
    // makes m_WorldView stale.
    m_World = matrix;
    m_MatrixDirty |= 1;
}

// Also resets the world matrix to identity, so a caller sets the view first and the world matrix
// after it. Both low dirty bits are raised because both inputs of m_WorldView change.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 3;
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableMatrix(kShaderMatView) = matrix;
    // The product uses the projection stored at this moment. SetProjectionMatrix does not
    // recompute it, so a new projection reaches the product with the next SetViewMatrix.
    MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), matrix, builtins.GetWritableMatrix(kShaderMatViewProj));
    m_World.MakeIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj) = matrix;
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES::GetWorldViewMatrix(Matrix4x4f& out)
{
    // The world-view product is computed lazily, here or in WriteDrawBuiltins, whichever comes
    // first. Clearing with ~3 leaves the projection bit standing: 7 becomes 4.
    if (m_MatrixDirty & 3) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix()
{
    return GetBuiltinParamValues().GetMatrix(kShaderMatView);
}

// ---- Fixed-function state ----

void GfxDeviceGLES::SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode)
{
    m_State.lightingEnabled = lightingOn;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = colorMaterialMode;
}

// Only stored here. The values reach the built-in store in WriteDrawBuiltins, and only while
// lighting is enabled.
void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    StoreMaterial(m_Material, ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    // The stored copy feeds the fixed-function path through WriteCombinerColors; the
    // immediate-mode colour is updated along with it so the two agree.
    std::copy(color, color + 4, m_ConstantColor);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

// Unlike the material, the ambient colour goes straight into the built-in store and needs no step
// at draw time.
void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    std::copy(ambient, ambient + 4, m_Ambient);
    GetBuiltinParamValues().GetWritableVector(m_Slots.lightModelAmbient) = ToVector4(ambient);
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    StoreVertexLight(m_State, GetBuiltinParamValues(), light, data);
}

void GfxDeviceGLES::DisableLights(int startLight)
{
    DisableVertexLights(m_State, GetBuiltinParamValues(), startLight, GetGraphicsCaps().maxLights);
}

// Fog is kept in m_Fog until the draw: its mode takes part in the choice of fixed-function
// program, and its colour is written by WriteDrawBuiltins when the mode is above 0.
void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    StoreFog(m_Fog, fog);
}

void GfxDeviceGLES::DisableFog()
{
    ClearFog(m_Fog);
}

void GfxDeviceGLES::SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                        const float matrix[16])
{
    // The two masks hold one bit per texture unit and are handed over with the unit's state, so
    // the "any unit" queries below need no loop.
    StoreTextureTransform(m_State, unit, dimension, texGenMode, identity, matrix, m_TexGenPositionMask,
                          m_TexGenNormalMask);
}

// Generated texture coordinates matter only to the fixed-function path, so the answer is false
// while a program is set. Units at or past textureStageCount also give false, since their state
// may be left over from an earlier setup.
bool GfxDeviceGLES::IsPositionRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].positionNeeded;
}

bool GfxDeviceGLES::IsNormalRequiredForTexGen(int unit)
{
    return unit >= 0 && unit < m_State.textureStageCount && m_Program == nullptr &&
           m_State.textureUnits[unit].normalNeeded;
}

bool GfxDeviceGLES::IsPositionRequiredForAnyTexGen()
{
    return m_TexGenPositionMask != 0 && m_Program == nullptr;
}

bool GfxDeviceGLES::IsNormalRequiredForAnyTexGen()
{
    return m_TexGenNormalMask != 0 && m_Program == nullptr;
}

// ---- Texture stages ----

TextureCombinersHandle GfxDeviceGLES::CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                             const Tintscript::PropertySheet* /*props*/,
                                                             bool /*hasVertexColorOrLighting*/,
                                                             bool /*usesAddSpecular*/)
{
    // Three vertex attributes beyond the stage count must fit strictly below the limit. With 16
    // attributes, 12 stages pass (15 < 16) and 13 are refused (16 >= 16). A refusal returns an
    // empty handle, which the setters below ignore.
    if (count < 0 || count + 3 >= GetGraphicsCaps().maxVertexAttribs)
        return TextureCombinersHandle();
    return TextureCombinersHandle{new CombinerStages{count, texEnvs}};
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    // Frees only the small record, not the borrowed stage descriptions. Deleting null is harmless,
    // and clearing the handle makes a second call through it harmless too.
    delete static_cast<CombinerStages*>(handle.object);
    handle.object = nullptr;
}

// Resolves the stages against the property sheet into local arrays, then lets
// SetTextureCombinersThreadable apply them, so both entry points share one path to the device
// state.
void GfxDeviceGLES::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    const auto* combiners = static_cast<const CombinerStages*>(handle.object);
    if (combiners == nullptr)
        return;
    // TextureStageLimit does not exceed kMaxTextureUnitsGLES, which keeps the loop inside the two
    // arrays.
    const int count = std::min(combiners->count, TextureStageLimit());
    TexEnvData records[kMaxTextureUnitsGLES] = {};
    float colors[kMaxTextureUnitsGLES][4] = {};
    for (int stage = 0; stage < count; ++stage)
        ResolveTextureStage(combiners->stages[stage], props, -1, records[stage], colors[stage]);
    SetTextureCombinersThreadable(handle, records, colors);
}

void GfxDeviceGLES::SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                                  const float texColors[][4])
{
    const auto* combiners = static_cast<const CombinerStages*>(handle.object);
    if (combiners == nullptr)
        return;
    const int units = TextureStageLimit();
    const int count = std::min(combiners->count, units);
    // Set before the loop because SetTexture compares against this count when it decides whether a
    // unit's recorded texture can be relied on.
    m_State.textureStageCount = count;
    for (int stage = 0; stage < count; ++stage) {
        const TexEnvData& record = texEnvData[stage];
        // The flags pack the dimension in bits 0 to 3, the texgen mode in bits 4 to 7 and the
        // identity mark in bit 8. For example, 0x112 unpacks to dimension 2, texgen mode 1 and
        // identity true.
        const int dimension = record.flags & 15;
        const int texGen = (record.flags >> 4) & 15;
        const bool identity = (record.flags >> 8) & 1;
        SetTexture(kFragmentStage, stage, stage, record.textureID, dimension, record.mipBias);
        // Only the first eight stages get a texture transform; later ones still receive their
        // texture, colour and combiners.
        if (stage < 8)
            SetTextureTransform(stage, dimension, texGen, identity, record.matrix);
        TextureUnitStateGLES& unit = m_State.textureUnits[stage];
        std::copy(texColors[stage], texColors[stage] + 4, unit.environmentColor);
        unit.colorCombiner = static_cast<uint32_t>(combiners->stages[stage].colorCombiner);
        unit.alphaCombiner = static_cast<uint32_t>(combiners->stages[stage].alphaCombiner);
    }
    // Units past the new count must drop their bits, or the "any texgen" queries would keep asking
    // for positions or normals on behalf of stages no longer in use.
    for (int unit = count; unit < units; ++unit) {
        m_TexGenPositionMask &= ~(1u << unit);
        m_TexGenNormalMask &= ~(1u << unit);
    }
    // A null program is what selects the fixed-function path in ApplyDrawProgram and turns the
    // texgen queries on.
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    ActivateTextureUnit(0);
}

int GfxDeviceGLES::TextureStageLimit() const
{
    // The traits hold a pointer to the GraphicsCaps member that limits this device. Clamping to
    // the array size protects the per-unit arrays whatever the driver reports.
    return std::clamp(GetGraphicsCaps().*m_Traits.textureStageLimit, 0, kMaxTextureUnitsGLES);
}

// ---- Programs ----

GpuProgram* GfxDeviceGLES::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    const std::string_view text(source.data(), source.size());
    // Text of another kind goes to the base class. For a match, the leading marker of
    // programTextPrefixLength characters is cut off, so only the source after it reaches the
    // program.
    if (ClassifyGpuProgramText(text) != m_Traits.programTextKind)
        return GfxDevice::CreateGpuProgram(source, out);
    return new GlslGpuProgramGLES(std::string(text.substr(m_Traits.programTextPrefixLength)), out);
}

void GfxDeviceGLES::SetShadersThreadable(const ChannelAssigns* /*channels*/, GpuProgram* programs[6],
                                         const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6])
{
    // Only slot 1, the vertex stage, is read, as its object stands for the whole GL program. If it
    // is missing, of another kind or without parameters, the device falls back to fixed function.
    GpuProgram* vertex = programs[1];
    if (vertex == nullptr || vertex->implType != GlslGpuProgramGLES::kGLESProgramKind || params[1] == nullptr) {
        m_Program = nullptr;
        m_ProgramParams = nullptr;
        m_ProgramValues.clear();
        return;
    }
    m_Program = static_cast<GlslGpuProgramGLES*>(vertex);
    // The parameters are kept by pointer and must stay alive until the program is replaced, while
    // the values are copied below and the caller's buffer is free after the call.
    m_ProgramParams = const_cast<GpuProgramParameters*>(params[1]);
    const size_t length = static_cast<size_t>(std::max(0, m_ProgramParams->GetValuesSize()));
    // The buffer only grows here, so switching between programs does not reallocate each time.
    // Bytes past the current length may belong to an earlier program.
    if (m_ProgramValues.size() < length)
        m_ProgramValues.resize(length);
    if (length > 0 && paramsBuffer[1] != nullptr)
        std::memcpy(m_ProgramValues.data(), paramsBuffer[1], length);
}

void GfxDeviceGLES::CompileProgramForFog(Tintscript::SubProgram& program, int fogMode)
{
    GpuProgram* gpuProgram = program.GetGpuProgram();
    if (gpuProgram == nullptr || gpuProgram->implType != GlslGpuProgramGLES::kGLESProgramKind)
        return;
    // Out-of-range modes are pulled to the nearest valid one, so -1 asks for variant 0. Requesting
    // the variant here gets it built ahead of the first draw that needs it.
    const int mode = std::clamp(fogMode, 0, GlslGpuProgramGLES::kFogModeCount - 1);
    static_cast<GlslGpuProgramGLES*>(gpuProgram)->GetFogVariant(mode, program.GetParameters(mode),
                                                                 program.GetChannels());
}

void GfxDeviceGLES::DestroySubProgram(Tintscript::SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDeviceGLES::ClearFixedFunctionCaches()
{
    // The programs built from these shaders go first, then the shader objects, and the maps last
    // because the loops still need the names in them.
    m_FFPrograms.clear();
    for (auto& [state, shader] : m_FFVertexShaders)
        GL().glDeleteShader(shader);
    for (auto& [state, shader] : m_FFFragmentShaders)
        GL().glDeleteShader(shader);
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

// Drops the shader names without glDeleteShader, unlike ClearFixedFunctionCaches. Shaders still
// alive in the current context would stay allocated.
void GfxDeviceGLES::ForgetFixedFunctionCaches()
{
    m_FFPrograms.clear();
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

// ---- The per-draw commit ----

void GfxDeviceGLES::WriteDrawBuiltins(BuiltinShaderParamValues& builtins)
{
    // UploadBuiltinMatrices reads m_WorldView directly and does not check the dirty bits, so this
    // refresh has to come before CommitDrawProgram.
    if (m_MatrixDirty & 3) {
        MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    if (m_State.lightingEnabled)
        WriteMaterialBuiltins(builtins, m_Slots, m_Material);
    if (m_Fog.mode > 0)
        builtins.GetWritableVector(m_Slots.fogColor) = ToVector4(m_Fog.color);
    const float a = m_AlphaRef;
    // The reference value is repeated in all four components, so a shader can read it from any of
    // them.
    builtins.GetWritableVector(m_Slots.alphaReference) = Vector4f(a, a, a, a);
}

bool GfxDeviceGLES::CommitDrawProgram()
{
    UniformValueCacheGLES* cache = nullptr;
    // The program has to be in use before the uploads below, because glUniform calls write to the
    // current program. Null means there is nothing to draw with; otherwise the cache has been set
    // as well.
    GpuProgramParameters* params = ApplyDrawProgram(cache);
    if (params == nullptr)
        return false;
    const BuiltinShaderParamIndices& indices = params->GetBuiltinIndices();
    // The GL program is the vertex stage's.
    SetBuiltinParamIndices(1, &indices);
    UploadBuiltinMatrices(indices, params->GetConstantBuffers());
    ApplyInverseScale(indices, *cache);
    // Most draws carry no property block: no call for them.
    if (!GetPropertyBlockEntries().empty())
        ApplyPropertyBlock(m_Program != nullptr ? cache : nullptr);
    return true;
}

GpuProgramParameters* GfxDeviceGLES::ApplyDrawProgram(UniformValueCacheGLES*& cache)
{
    if (m_Program != nullptr) {
        if (m_Program->Program(0) == 0)
            return nullptr;
        // ApplyGLES picks the variant for the current fog and returns its index. Cache and
        // parameters must come from that same variant, since uniform locations can differ between
        // GL programs.
        const int bound = m_Program->ApplyGLES(m_State, *m_ProgramParams, m_ProgramValues.data(), m_Fog);
        cache = &m_Program->VariantCache(bound);
        return &m_Program->VariantParams(bound, *m_ProgramParams);
    }

    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    // The combiner colours must be in the built-in store before program.Apply reads it.
    WriteCombinerColors(builtins, m_Slots, m_ConstantColor, m_State);
    FixedFunctionState state;
    BuildFixedFunctionState(m_State, m_Fog.mode, state);
    const FixedFunctionProgramKey key(state);
    auto found = m_FFPrograms.find(key);
    if (found == m_FFPrograms.end()) {
        const int version = m_Traits.fixedFunctionGLSLVersion;
        GLuint& vertex = m_FFVertexShaders[state];
        // Indexing the map inserts 0 for a new state, and 0 is no valid shader name, so it marks a
        // shader still to be created. Shaders are cached apart from programs, so one that exists
        // is not compiled again.
        if (vertex == 0) {
            vertex = GL().glCreateShader(GL_VERTEX_SHADER);
            CompileShader(vertex, kVertexShaderKind, GenerateFixedFunctionVertexGLSL(state, version).c_str());
        }
        GLuint& fragment = m_FFFragmentShaders[state];
        if (fragment == 0) {
            fragment = GL().glCreateShader(GL_FRAGMENT_SHADER);
            CompileShader(fragment, kFragmentShaderKind, GenerateFixedFunctionFragmentGLSL(state, version).c_str());
        }
        found = m_FFPrograms.emplace(key, std::make_unique<FixedFunctionProgramGLES>(vertex, fragment)).first;
    }
    FixedFunctionProgramGLES& program = *found->second;
    program.Apply(m_State, builtins, m_UniformBuffers);
    // A program without a GL name makes the draw fail, but its entry stays in m_FFPrograms and is
    // found again for the same state.
    if (program.Program() == 0)
        return nullptr;
    cache = &program.Cache();
    return &program.Params();
}

void GfxDeviceGLES::UploadMatrix(const BuiltinShaderParamIndices::MatrixParamData& entry,
                                 const std::vector<ConstantBufferParams>& blocks, const float* values, int size)
{
    // An ID of -1 marks a plain uniform, with gpuIndex as its location. Any other ID names a
    // uniform block, and gpuIndex is then the place inside that block.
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
        // The block's position in the list doubles as its binding index. A negative result means
        // no usable buffer, and the matrix is skipped; the same happens when no block carries the
        // ID.
        const int position = m_UniformBuffers.FindAndBind(entry.constantBufferID, static_cast<int>(binding),
                                                          blocks[binding].size);
        if (position >= 0)
            m_UniformBuffers.Write(position, entry.gpuIndex, values, size * size * static_cast<int>(sizeof(float)));
        return;
    }
}

void GfxDeviceGLES::UploadBuiltinMatrices(const BuiltinShaderParamIndices& indices,
                                          const std::vector<ConstantBufferParams>& blocks)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    const BuiltinMatrixSourcesGLES sources = {builtins.GetMatrix(kShaderMatProj), m_World, m_WorldView, m_State,
                                              m_NormalizationMode == 1, builtins.GetInverseScale().w};
    Matrix4x4f m;
    float normal[9];
    for (int index = 0; index < kBuiltinPerDrawMatrixCount; ++index) {
        const BuiltinShaderParamIndices::MatrixParamData& entry = indices.matrices[index];
        // A negative index means the program does not use this matrix, so it is not computed
        // either.
        if (entry.gpuIndex < 0)
            continue;
        // The return value is the matrix size and tells which output was filled: 3 means the nine
        // floats in normal, anything else the 4x4 in m.
        if (ComputeBuiltinMatrixGLES(index, sources, m, normal) == 3)
            UploadMatrix(entry, blocks, normal, 3);
        else
            UploadMatrix(entry, blocks, m.GetPtr(), 4);
    }
}

void GfxDeviceGLES::ApplyInverseScale(const BuiltinShaderParamIndices& indices, UniformValueCacheGLES& cache)
{
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.inverseScale;
    // The dimension is the number of components the shader declares, read from x onward. The 1 to
    // 4 range keeps the read inside the vector.
    if (scale.gpuIndex >= 0 && scale.dimension >= 1 && scale.dimension <= 4)
        cache.Set(scale.dimension, false, scale.gpuIndex, &GetBuiltinParamValues().GetInverseScale().x);
}

// Matches each block entry to a program parameter by property ID and stops at the first hit.
// Entries with no match are ignored.
void GfxDeviceGLES::ApplyPropertyBlock(UniformValueCacheGLES* cache)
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
                    // A texture entry carries its handle as raw bits in a float slot. Copying the
                    // bytes keeps it exact, where converting the float's value would give a
                    // different number.
                    std::memcpy(&handle, value, sizeof(handle));
                    SetTexture(kFragmentStage, param.index, param.samplerIndex, static_cast<TextureID>(handle),
                               param.dimension, INFINITY);
                    break;
                }
                continue;
            }
            for (const ValueParameter& param : m_ProgramParams->GetValueParams()) {
                if (param.propertyID != entry.id)
                    continue;
                const bool paramIsMatrix = param.rowCount == 4 && param.colCount == 4;
                // A matrix is not written to a vector parameter or the other way round; on a
                // mismatch the entry is dropped.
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
    // Clearing the block after use limits it to a single draw; otherwise the next draw would
    // inherit its overrides.
    static const PropertyBlock kEmpty;
    SetMaterialProperties(kEmpty);
}
