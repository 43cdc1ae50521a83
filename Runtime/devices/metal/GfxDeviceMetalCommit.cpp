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

// Turns the device's matrices, programs and property overrides into the constants one draw reads.
// The transform setters store matrices and raise bits in m_MatrixDirty, and WorldView and
// ViewProjection remake their cached products when a reader finds the matching bit set.
// SetShadersThreadable picks the programs and reserves an area for each stage in a new ring block;
// BeforeDrawCall later fills those areas, binds them and lays the property block over them.
// Programs therefore have to be chosen before the commit, because a stage without a program or an
// area gets no constants.
constexpr int kShaderMatViewProj = 2;
constexpr int kMatrixMVP = 0, kMatrixMV = 1, kMatrixWorld = 2, kMatrixWorldInverse = 3, kMatrixMVTranspose = 4,
              kMatrixMVInverseTranspose = 5, kMatrixTexture0 = 6, kMatrixNormal = 14;

bool IsMetalProgram(const GpuProgram* program, int stage)
{
    // Stage 1 is the vertex stage and 2 the fragment stage. A program whose implType differs from
    // its slot counts as no program, so the static_cast in SetShadersThreadable is reached only
    // after this test passes.
    return program != nullptr && program->implType == stage && (stage == 1 || stage == 2);
}

// A 4x4 matrix as Metal lays it out: 16 floats, or three float4 columns for
// a 3x3 parameter.
void WriteMatrix(uint8_t* destination, const Matrix4x4f& m, int columns)
{
    // Each of the three columns is padded to 16 bytes with a zero, so the parameter takes 48
    // bytes; packing nine floats would shift the second and third columns.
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
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the view-projection product.
    // WorldView tests 1 and 2 together, ViewProjection tests 4.
    m_MatrixDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
    builtins.GetWritableMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), matrix, builtins.GetWritableMatrix(kShaderMatViewProj));
    // A new view drops the current world matrix, so the view has to be set before the object's
    // world matrix; in the other order the object would be drawn with identity.
    m_World.MakeIdentity();
    m_MatrixDirty |= 1 | 2 | 4;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The caller's matrix is kept untouched here, while the built-in copy is converted in place
    // for the current target. Shaders and ViewProjection read the converted one.
    m_ProjectionAsSet = matrix;
    Matrix4x4f& device = GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj);
    device = matrix;
    CalculateDeviceProjectionMatrix(device, UsesOpenGLTextureCoords(), TargetFlippedY());
    m_MatrixDirty |= 4;
}

const Matrix4x4f& GfxDeviceMetal::WorldView()
{
    // The product is made at most once per change of world or view, however many parameters ask
    // for it. The returned reference is to the cached member, so its contents change with the next
    // recomputation.
    if ((m_MatrixDirty & 3) != 0) {
        MultiplyMatrices4x4(GetBuiltinParamValues().GetMatrix(kShaderMatView), m_World, m_WorldView);
        // Clears bits 1 and 2 only; bit 4 has to survive, or ViewProjection would return an
        // outdated product.
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::ViewProjection()
{
    if ((m_MatrixDirty & 4) != 0) {
        const BuiltinShaderParamValues& builtins = GetBuiltinParamValues();
        MultiplyMatrices4x4(builtins.GetMatrix(kShaderMatProj), builtins.GetMatrix(kShaderMatView), m_ViewProjection);
        m_MatrixDirty &= ~4u;
    }
    return m_ViewProjection;
}

void GfxDeviceMetal::GetWorldViewMatrix(Matrix4x4f& out)
{
    out = WorldView();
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
    // Without channels a default-constructed assignment replaces the last pass's, so no old
    // bindings remain.
    m_Channels = channels != nullptr ? *channels : ChannelAssigns();
    for (int stage = 1; stage < kStages; ++stage) {
        GpuProgram* program = programs[stage];
        GpuProgramMetal* metal = IsMetalProgram(program, stage) ? static_cast<GpuProgramMetal*>(program) : nullptr;
        // m_CallerPrograms remembers what the caller asked for, while m_Effective is what will be
        // drawn with. ChooseFixedFunctionPrograms replaces only the latter, so a null caller
        // program still marks a fixed-function draw.
        m_Effective[stage] = m_CallerPrograms[stage] = metal;
        m_EffectiveParams[stage] = metal != nullptr ? params[stage] : nullptr;
        m_HasArea[stage] = false;
        // A new pass may bring a new layout at a freed one's address.
        m_BuiltinSource[stage] = nullptr;
    }
    // Leaves before the ring is touched. The m_HasArea flags are already false, so WriteBuiltins
    // has nowhere to write and returns at once.
    if (DrawBlockedByEndedEncoder())
        return;
    MetalEnsureEncoder();
    const int completed = MetalCompletedFrameIndex();
    // One block holds the areas of all stages: every Reserve comes between NewBlock and
    // FinishLayout, and the programs are applied in a separate loop once the layout is closed.
    m_Ring->NewBlock();
    for (int stage = 1; stage < kStages; ++stage) {
        const GpuProgramParameters* layout = m_EffectiveParams[stage];
        // Only the first constant buffer of a layout gets an area. A stage with no program, no
        // parameters or no constant buffer keeps m_HasArea false.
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
    // Null means the stage is out of range or has no area in the current block, so callers have to
    // be ready for it.
    return stage >= 1 && stage < kStages && m_HasArea[stage] ? m_Ring->StageData(stage) : nullptr;
}

// ---- The per-draw commit ----

void GfxDeviceMetal::ComputeTextureMatrix(int unit, Matrix4x4f& out)
{
    // Units beyond the active ones may still hold settings from an earlier pass, so they give
    // identity instead of their stored matrix.
    if (unit >= m_ActiveUnits || unit >= kMaxUnits) {
        out.MakeIdentity();
        return;
    }
    const MetalTextureUnit& u = m_Units[unit];
    switch (u.texGen) {
    case 3: MultiplyMatrices4x4(u.matrix, WorldView(), out); return;
    case 4:
    case 5: {
        // Reflection and normal maps: the rotation of world-view without the
        // object's scale.
        const float length = Magnitude(m_World.GetColumn3(0));
        // The length of the world matrix's first column stands for the scale of all three axes,
        // which is exact for uniform scale. An object scaled by 2 has length 2, so world-view is
        // multiplied by 0.5; a zero column keeps factor 1 and avoids the division.
        const float scale = length > 0.0f ? 1.0f / length : 1.0f;
        out = WorldView();
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                out.Get(row, column) *= scale;
        // These modes transform directions, so the translation is removed.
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
        // The value 255 that ResetTextureUnits stores also lands here if the unit is active and no
        // mode has been set since.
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
    // In mode 1 the upper 3x3 is multiplied by the inverse scale before any inversion. With a
    // world scale of 2 and w = 0.5 it returns to unit size, so its inverse has unit size as well,
    // where the unscaled matrix would give 0.5.
    const bool rescale = m_NormalizationMode == 1;
    const float inverseScale = GetBuiltinParamValues().GetInverseScale().w;
    switch (index) {
    // (projection x view) x world: a draw that reads only this and the world
    // matrix makes one product, the view-projection being made once per view.
    case kMatrixMVP: MultiplyMatrices4x4(ViewProjection(), m_World, out); return;
    case kMatrixMV: out = WorldView(); return;
    case kMatrixWorld: out = m_World; return;
    case kMatrixWorldInverse:
        out = m_World;
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        InvertUpper3x3(out);
        return;
    case kMatrixMVTranspose: TransposeMatrix4x4(WorldView(), out); return;
    case kMatrixMVInverseTranspose:
        out = WorldView();
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        InvertUpper3x3(out);
        out.Transpose();
        return;
    case kMatrixNormal:
        out = WorldView();
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
        if (rescale)
            ScaleUpper3x3(out, inverseScale);
        return;
    // Indices from kMatrixTexture0 up to just below kMatrixNormal are texture matrices: index 9 is
    // unit 9 - 6 = 3.
    default: ComputeTextureMatrix(index - kMatrixTexture0, out); return;
    }
}

void GfxDeviceMetal::ListBuiltins(int stage)
{
    // Gathers the matrices this layout really has into a short list, so that each draw walks only
    // those. A negative gpuIndex marks a matrix the program does not read.
    const BuiltinShaderParamIndices& indices = m_EffectiveParams[stage]->GetBuiltinIndices();
    int count = 0;
    for (int i = 0; i < kBuiltinPerDrawMatrixCount; ++i) {
        const BuiltinShaderParamIndices::MatrixParamData& entry = indices.matrices[i];
        if (entry.gpuIndex >= 0)
            m_BuiltinSlots[stage][count++] = {static_cast<int8_t>(i), static_cast<int8_t>(entry.cols), entry.gpuIndex};
    }
    m_BuiltinSlotCount[stage] = count;
    // Remembers which layout the list was made from; WriteBuiltins compares this pointer and lists
    // again when it changes, as it does when fixed-function parameters take over.
    m_BuiltinSource[stage] = m_EffectiveParams[stage];
}

void GfxDeviceMetal::WriteBuiltins(int stage)
{
    if (!m_HasArea[stage])
        return;
    if (m_BuiltinSource[stage] != m_EffectiveParams[stage])
        ListBuiltins(stage);
    uint8_t* area = m_Ring->StageData(stage);
    Matrix4x4f m;
    for (int s = 0; s < m_BuiltinSlotCount[stage]; ++s) {
        const BuiltinSlot slot = m_BuiltinSlots[stage][s];
        // The stored matrices go straight into the block.
        const Matrix4x4f* stored =
            slot.matrix == kMatrixWorld ? &m_World : slot.matrix == kMatrixMV ? &WorldView() : nullptr;
        if (stored == nullptr)
            ComputeBuiltinMatrix(slot.matrix, m);
        WriteMatrix(area + slot.offset, stored != nullptr ? *stored : m, slot.columns);
    }
    const BuiltinShaderParamIndices& indices = m_EffectiveParams[stage]->GetBuiltinIndices();
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.inverseScale;
    // Copies as many components as the program declares: a dimension of 3 takes x, y and z, 12
    // bytes. Dimensions outside 1 to 4 are skipped, which keeps the read inside the vector.
    if (scale.gpuIndex >= 0 && scale.dimension >= 1 && scale.dimension <= 4)
        std::memcpy(area + scale.gpuIndex, &GetBuiltinParamValues().GetInverseScale().x,
                    sizeof(float) * static_cast<size_t>(scale.dimension));
}

// Writes over constants already placed in the stage's area, so it has to run after WriteBuiltins
// and ApplyGpuProgram for the property block to win.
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
                    // The float slot carries the bits of a texture handle, not a number. Copying
                    // the bytes keeps them, where a conversion from float would change the handle.
                    std::memcpy(&handle, value, sizeof handle);
                    SetTexture(stage, texture.index, texture.samplerIndex, static_cast<TextureID>(handle),
                               texture.dimension, 0.0f);
                }
            continue;
        }
        // Textures are handled above because they need no constant area; plain values do.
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
    MetalEnsureEncoder();
    MetalRenderContext& context = GetMetalRenderContext();
    // With no open encoder the constants are still written, but nothing is bound.
    const bool open = context.encoderState == MetalRenderContext::kEncoderOpen;
    for (int stage = 1; stage < kStages; ++stage) {
        // Each stage's built-in places are published for this draw; a stage
        // without a program shows the empty table, never an older program's.
        if (m_Effective[stage] == nullptr || m_EffectiveParams[stage] == nullptr) {
            SetBuiltinParamIndices(stage, nullptr);
            continue;
        }
        SetBuiltinParamIndices(stage, &m_EffectiveParams[stage]->GetBuiltinIndices());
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
        // Overrides last for one draw: the block is emptied once both stages have used it, so the
        // next draw does not inherit them.
        static const PropertyBlock kEmpty;
        SetMaterialProperties(kEmpty);
    }
    // Comes last, when all of this draw's writes to the block are done.
    m_Ring->CarryForward(MetalCompletedFrameIndex());
}
