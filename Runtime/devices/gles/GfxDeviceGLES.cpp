// Render state, textures, frames and context handling that both OpenGL ES
// devices share. Every GL call is guarded by a cached value.
#include "Runtime/devices/gles/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

// The alpha test of the Qualcomm extension.
constexpr GLenum kGLAlphaTestQCOM = 0x0BC0;

constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
// Min and max: core on 3.0, the blend min/max extension on 2.0 (same values).
constexpr GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
constexpr int kBlendOpCount = 5;
// The stage a texture bound for an upload is bound for.
constexpr int32_t kUploadBindingStage = 2;

GLenum GLBlendFactor(int code)
{
    return code >= 0 && code <= 10 ? kBlendFactors[code] : GL_ONE;
}

GLboolean Bit(int mask, int bit)
{
    return (mask >> bit) & 1 ? GL_TRUE : GL_FALSE;
}

}  // namespace

GfxDeviceGLES::GfxDeviceGLES(const GLESDeviceTraits& traits)
    : GfxThreadableDevice(traits.renderer),
      m_Traits(traits),
      m_Slots(FindBuiltinVectorSlotsGLES(traits.lightModelAmbientName))
{
    m_World.MakeIdentity();
    m_Projection.MakeIdentity();
    m_WorldView.MakeIdentity();
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
}

GfxDeviceGLES::~GfxDeviceGLES() = default;

// ---- State objects ----

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const BlendSetup& desc)
{
    std::unique_ptr<DeviceBlendState>& slot = m_BlendStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceBlendState>(DeviceBlendState{desc});
    return slot.get();
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const DepthSetup& desc)
{
    std::unique_ptr<DepthStateGLES>& slot = m_DepthStates[desc];
    if (!slot)
        slot = MakeDepthStateGLES(desc);
    return slot.get();
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const StencilSetup& desc)
{
    std::unique_ptr<StencilStateGLES>& slot = m_StencilStates[desc];
    if (!slot)
        slot = MakeStencilStateGLES(desc);
    return slot.get();
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const RasterSetup& desc)
{
    std::unique_ptr<DeviceRasterState>& slot = m_RasterStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceRasterState>(DeviceRasterState{desc});
    return slot.get();
}

// ---- Making states current ----

bool GfxDeviceGLES::TakeBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return false;
    m_CurrentBlend = state;
    return state != nullptr;
}

void GfxDeviceGLES::ApplyColorMask(int mask)
{
    if (mask == m_ColorMask)
        return;
    GL().glColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
    m_ColorMask = mask;
}

void GfxDeviceGLES::ApplyBlending(const BlendSetup& desc, bool blendMinMax)
{
    if (desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
        desc.dstBlendAlpha == kBlendZero) {
        if (m_BlendEnabled != 0) {
            GL().glDisable(GL_BLEND);
            m_BlendEnabled = 0;
        }
        return;
    }
    const int factors[4] = {static_cast<int>(GLBlendFactor(desc.srcBlend)),
                            static_cast<int>(GLBlendFactor(desc.dstBlend)),
                            static_cast<int>(GLBlendFactor(desc.srcBlendAlpha)),
                            static_cast<int>(GLBlendFactor(desc.dstBlendAlpha))};
    if (!std::equal(factors, factors + 4, m_BlendFactors)) {
        GL().glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
        std::copy(factors, factors + 4, m_BlendFactors);
    }
    int ops[2] = {desc.blendOp, desc.blendOpAlpha};
    for (int& op : ops) {
        if (op >= 0 && op < kBlendOpCount) {
            op = static_cast<int>(kBlendOps[op]);
            continue;
        }
        // The logical and extended operations have no OpenGL ES form.
        if (!m_WarnedBlendOp)
            WarningString(m_Traits.unsupportedBlendOpWarning);
        m_WarnedBlendOp = true;
        op = GL_FUNC_ADD;
    }
    auto isMinMax = [](int op) { return op == GL_MIN || op == GL_MAX; };
    const bool sendable = blendMinMax || !(isMinMax(ops[0]) || isMinMax(ops[1]));
    if ((ops[0] != m_BlendOps[0] || ops[1] != m_BlendOps[1]) && sendable) {
        GL().glBlendEquationSeparate(ops[0], ops[1]);
        m_BlendOps[0] = ops[0];
        m_BlendOps[1] = ops[1];
    }
    if (m_BlendEnabled != 1) {
        GL().glEnable(GL_BLEND);
        m_BlendEnabled = 1;
    }
}

void GfxDeviceGLES::ApplyAlphaTest(int alphaTest, float alphaRef)
{
    const uint8_t code = static_cast<uint8_t>(alphaTest);
    if (GetGraphicsCaps().hasQcomAlphaTest && (code != m_State.alphaTest || alphaRef != m_AlphaRef)) {
        if (code != kFuncDisabled) {
            CurrentGlesEntryPoints->alphaFuncQCOM(GLCompareFunction(code), alphaRef);
            GL().glEnable(kGLAlphaTestQCOM);
        } else {
            GL().glDisable(kGLAlphaTestQCOM);
        }
    }
    m_State.alphaTest = code;
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    const DeviceDepthState* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    ApplyDepthStateGLES(*state, *previous);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (state == nullptr)
        return;
    ApplyStencilStateGLES(*state, stencilRef, GetGraphicsCaps().hasTwoSidedStencil);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    ApplyRasterStateGLES(state->sourceState, m_CullMode, m_OffsetFactor, m_OffsetUnits);
}

void GfxDeviceGLES::ApplyDepthStateDirectly(const DeviceDepthState* state, bool write)
{
    m_CurrentDepth = state;
    GL().glDepthFunc(GL_NEVER);
    GL().glDisable(GL_DEPTH_TEST);
    GL().glDepthMask(write ? GL_TRUE : GL_FALSE);
}

// ---- Clear, winding, viewport and scissor ----

void GfxDeviceGLES::ClearBoundTarget(uint32_t clearFlags, const float color[4], float depth, int stencil,
                                     bool targetHasColor)
{
    if (!targetHasColor)
        clearFlags &= ~static_cast<uint32_t>(kClearColor);
    GLbitfield bits = 0;
    if (clearFlags & kClearColor) {
        if (m_ColorMask != 15) {
            GL().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = 15;
            m_CurrentBlend = nullptr;
        }
        GL().glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kClearDepth) {
        ApplyDepthStateDirectly(CreateDepthState(DepthSetup{1, kFuncDisabled}), true);
        GL().glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kClearStencil) {
        m_CurrentStencil = nullptr;
        m_StencilRef = -1;
        GL().glDisable(GL_STENCIL_TEST);
        GL().glStencilMask(255);
        GL().glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    GL().glClear(bits);
}

void GfxDeviceGLES::ApplyWinding()
{
    GL().glFrontFace(m_Mirrored == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool inverted)
{
    if (inverted == m_UserBackface)
        return;
    m_UserBackface = inverted;
    ApplyWinding();
}

void GfxDeviceGLES::SetNormalizationBackface(int normalizationMode, bool mirrored)
{
    m_NormalizationMode = normalizationMode;
    if (mirrored == m_Mirrored)
        return;
    m_Mirrored = mirrored;
    ApplyWinding();
}

void GfxDeviceGLES::StoreViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
}

void GfxDeviceGLES::GetViewport(int out[4])
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceGLES::StoreScissor(int x, int y, int width, int height)
{
    if (m_ScissorEnabled != 1) {
        GL().glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
}

void GfxDeviceGLES::DisableScissor()
{
    if (m_ScissorEnabled != 0) {
        GL().glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGLES::GetScissorRect(int out[4])
{
    std::copy(m_Scissor, m_Scissor + 4, out);
}

// ---- Reset ----

void GfxDeviceGLES::ForgetRenderState()
{
    m_Fog.mode = -1;
    std::fill(m_Fog.color, m_Fog.color + 4, -1.0f);
    m_Fog.start = m_Fog.end = m_Fog.density = -1.0f;
    m_MatrixDirty = 7;

    m_StencilRef = -1;
    m_BlendEnabled = -1;
    std::fill(m_BlendFactors, m_BlendFactors + 4, -1);
    m_BlendOps[0] = m_BlendOps[1] = -1;
    m_ColorMask = -1;
    m_AlphaRef = -1.0f;
    m_State.alphaTest = 255;
    m_CullMode = -1;
    m_OffsetFactor = m_OffsetUnits = -1000.0f;
    m_Mirrored = false;
    m_UserBackface = false;
    m_NormalizationMode = -1;
    m_ScissorEnabled = -1;
    std::fill(m_Viewport, m_Viewport + 4, 0);
    std::fill(m_Scissor, m_Scissor + 4, 0);

    InvalidateMaterial(m_Material);
    for (float* color : {m_Ambient, m_ConstantColor})
        std::fill(color, color + 4, -1.0f);
    m_State.colorMaterial = 255;
    m_State.lightingEnabled = false;
    m_State.separateSpecular = false;
    m_State.lightCount = 0;
    std::fill(m_State.lightTypes, m_State.lightTypes + 8, 1);
    m_ActiveTextureUnit = -1;
    for (TextureUnitStateGLES& unit : m_State.textureUnits)
        ResetTextureUnitState(unit);
    m_State.textureStageCount = 0;
    m_TexGenPositionMask = 0;
    m_TexGenNormalMask = 0;
    m_State.vertexColorPresent = true;
    SetBuiltinParamIndices(1, nullptr);
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    m_State.currentProgram = -1;
}

void GfxDeviceGLES::ResetDepthAndBuiltins()
{
    ApplyDepthStateDirectly(CreateDepthState(DepthSetup{0, kFuncDisabled}), false);
    ResetFixedFunctionBuiltins(GetBuiltinParamValues(), m_Slots);
}

// ---- Textures ----

void GfxDeviceGLES::ActivateTextureUnit(int unit)
{
    if (unit == m_ActiveTextureUnit)
        return;
    GL().glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES::RecordBoundTexture(int unit, GLuint name, int32_t dimension)
{
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    if (m_State.textureStageCount <= unit)
        m_State.textureStageCount = unit + 1;
    record.boundTexture = static_cast<int32_t>(name);
    record.dimension = dimension;
    if (record.texGen == -1)
        record.texGen = kTexGenDisabled;
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = record.positionNeeded ? m_TexGenPositionMask | bit : m_TexGenPositionMask & ~bit;
    m_TexGenNormalMask = record.normalNeeded ? m_TexGenNormalMask | bit : m_TexGenNormalMask & ~bit;
}

void GfxDeviceGLES::ForgetTextureInUnits(GLuint name)
{
    const int units = TextureStageLimit();
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textureUnits[unit].boundTexture == static_cast<int32_t>(name))
            ResetTextureUnitState(m_State.textureUnits[unit]);
}

void GfxDeviceGLES::BindTextureForUpload(TextureID tex, int32_t dimension)
{
    SetTexture(kUploadBindingStage, 0, 0, tex, dimension, INFINITY);
    // A bind skipped because unit 0 already holds the texture leaves another
    // unit active: the uploads and parameters that follow would reach that
    // unit's texture.
    ActivateTextureUnit(0);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID tex)
{
    return static_cast<intptr_t>(GLTextureNameOf(tex));
}

void GfxDeviceGLES::SetExternalTextureNative(TextureID tex, intptr_t nativeTex)
{
    // The device's own texture under the id goes; an outside one is only let go.
    if (!ForgetExternalTexture(tex))
        DeleteTexture(tex);
    if (nativeTex == 0)
        return;
    const GLuint name = static_cast<GLuint>(nativeTex);
    // The name may have been deleted and made again by its owner since a
    // unit was recorded holding it.
    ForgetTextureInUnits(name);
    GetNativeTextureMap().Insert(tex, nativeTex);
    m_ExternalTextures.push_back(tex);
}

void GfxDeviceGLES::BlitLowerResolutionGLES(TextureID textureID, uint32_t glTextureName, int, int, int screenWidth,
                                            int screenHeight)
{
    SetExternalTextureNative(textureID, static_cast<intptr_t>(glTextureName));
    RenderSurfaceHandle colors[1] = {GetBackBufferColorSurface()};
    SetRenderTargets(1, colors, GetBackBufferDepthSurface(), 0, 0);
    SetViewport(0, 0, screenWidth, screenHeight);
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Clear(kClearColor, transparent, 1.0f, 0);
}

bool GfxDeviceGLES::ForgetExternalTexture(TextureID tex)
{
    const auto found = std::find(m_ExternalTextures.begin(), m_ExternalTextures.end(), tex);
    if (found == m_ExternalTextures.end())
        return false;
    *found = m_ExternalTextures.back();
    m_ExternalTextures.pop_back();
    const GLuint name = GLTextureNameOf(tex);
    if (name != 0)
        ForgetTextureInUnits(name);
    GetNativeTextureMap().Erase(tex);
    return true;
}

// ---- Frames, context and reload ----

bool GfxDeviceGLES::HandleInvalidState()
{
    bool reload = false;
    if (!GLESDeviceCheckLost(reload))
        return false;
    if (reload)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    GL().glFinish();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    GLESMakeMainContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    GLESClearCurrentContext();
}

void GfxDeviceGLES::RecreateVBOs()
{
    const ListElement& head = GetVBOList();
    for (ListElement* element = head.GetNext(); element != &head; element = element->GetNext())
        static_cast<VBO*>(element)->Recreate();
}

void GfxDeviceGLES::CountDrawInStats(int primitives, int vertices, int64_t drawNanoseconds)
{
    GfxDeviceStats& stats = GetFrameStats();
    ++stats.drawCalls;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += vertices;
    stats.drawTime += drawNanoseconds;
}
