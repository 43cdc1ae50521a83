// Render state of the OpenGL ES 3.0 device: state objects, clear, winding,
// viewport and scissor. Every GL call is guarded by a cached value.
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

// The alpha test of the Qualcomm extension.
constexpr GLenum kGLAlphaTest = 0x0BC0;

// Compare code 0 means "disabled, behaves as always": a stencil face given 0
// passes everything.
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
constexpr GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
constexpr int kBlendOpCount = 5;

GLenum GLBlendFactor(int code)
{
    return code >= 0 && code <= 10 ? kBlendFactors[code] : GL_ONE;
}

GLboolean Bit(int mask, int bit)
{
    return (mask >> bit) & 1 ? GL_TRUE : GL_FALSE;
}

}  // namespace

const DeviceBlendState* GfxDeviceGLES30::CreateBlendState(const BlendSetup& desc)
{
    std::unique_ptr<DeviceBlendState>& slot = m_BlendStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceBlendState>(DeviceBlendState{desc});
    return slot.get();
}

const DeviceDepthState* GfxDeviceGLES30::CreateDepthState(const DepthSetup& desc)
{
    std::unique_ptr<DepthStateGLES>& slot = m_DepthStates[desc];
    if (!slot)
        slot = MakeDepthStateGLES(desc);
    return slot.get();
}

const DeviceStencilState* GfxDeviceGLES30::CreateStencilState(const StencilSetup& desc)
{
    std::unique_ptr<StencilStateGLES>& slot = m_StencilStates[desc];
    if (!slot)
        slot = MakeStencilStateGLES(desc);
    return slot.get();
}

const DeviceRasterState* GfxDeviceGLES30::CreateRasterState(const RasterSetup& desc)
{
    std::unique_ptr<DeviceRasterState>& slot = m_RasterStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceRasterState>(DeviceRasterState{desc});
    return slot.get();
}

void GfxDeviceGLES30::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return;
    m_CurrentBlend = state;
    if (state == nullptr)
        return;
    const BlendSetup& desc = state->sourceState;

    const int mask = CurrentTargetHasColor() ? desc.renderTargetWriteMask : 0;
    if (mask != m_ColorMask) {
        GL().glColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
        m_ColorMask = mask;
    }

    if (desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
        desc.dstBlendAlpha == kBlendZero) {
        if (m_BlendEnabled != 0) {
            GL().glDisable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    } else {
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
            // The logical and extended operations have no OpenGL ES 3.0 form.
            if (!m_WarnedBlendOp)
                WarningString("Blend operations beyond add, subtract, reverse subtract, min and max are not "
                              "supported by OpenGL ES 3.0; blending with add");
            m_WarnedBlendOp = true;
            op = GL_FUNC_ADD;
        }
        if (ops[0] != m_BlendOps[0] || ops[1] != m_BlendOps[1]) {
            GL().glBlendEquationSeparate(ops[0], ops[1]);
            m_BlendOps[0] = ops[0];
            m_BlendOps[1] = ops[1];
        }
        if (m_BlendEnabled != 1) {
            GL().glEnable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    const uint8_t alphaTest = static_cast<uint8_t>(desc.alphaTest);
    if (GetGraphicsCaps().hasQcomAlphaTest && (alphaTest != m_State.alphaTest || alphaRef != m_AlphaRef)) {
        if (alphaTest != 0) {
            CurrentGlesEntryPoints->alphaFuncQCOM(GLCompareFunction(alphaTest), alphaRef);
            GL().glEnable(kGLAlphaTest);
        } else {
            GL().glDisable(kGLAlphaTest);
        }
    }
    m_State.alphaTest = alphaTest;
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES30::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    const DeviceDepthState* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    ApplyDepthStateGLES(*state, *previous);
}

void GfxDeviceGLES30::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (state == nullptr)
        return;
    ApplyStencilStateGLES(*state, stencilRef, GetGraphicsCaps().hasTwoSidedStencil);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES30::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    ApplyRasterStateGLES(state->sourceState, m_CullMode, m_OffsetFactor, m_OffsetUnits);
}

void GfxDeviceGLES30::ApplyDepthStateDirectly(const DeviceDepthState* state, bool write)
{
    m_CurrentDepth = state;
    GL().glDepthFunc(GL_NEVER);
    GL().glDisable(GL_DEPTH_TEST);
    GL().glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES30::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (!CurrentTargetHasColor())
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

void GfxDeviceGLES30::ApplyWinding()
{
    GL().glFrontFace(m_Mirrored == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES30::SetUserBackfaceMode(bool inverted)
{
    if (inverted == m_UserBackface)
        return;
    m_UserBackface = inverted;
    ApplyWinding();
}

void GfxDeviceGLES30::SetNormalizationBackface(int normalizationMode, bool mirrored)
{
    m_NormalizationMode = normalizationMode;
    if (mirrored == m_Mirrored)
        return;
    m_Mirrored = mirrored;
    ApplyWinding();
}

void GfxDeviceGLES30::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    GL().glViewport(x, y, width, height);
}

void GfxDeviceGLES30::GetViewport(int out[4])
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceGLES30::SetScissorRect(int x, int y, int width, int height)
{
    if (m_ScissorEnabled != 1) {
        GL().glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    GL().glScissor(x, y, width, height);
}

void GfxDeviceGLES30::DisableScissor()
{
    if (m_ScissorEnabled != 0) {
        GL().glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGLES30::GetScissorRect(int out[4])
{
    std::copy(m_Scissor, m_Scissor + 4, out);
}

void GfxDeviceGLES30::InvalidateState()
{
    m_Fog.mode = -1;
    for (float& channel : m_Fog.color)
        channel = -1.0f;
    m_Fog.start = m_Fog.end = m_Fog.density = -1.0f;

    ResetStateRecord();
    ApplyWinding();
    m_MatrixDirty = 7;

    ApplyDepthStateDirectly(CreateDepthState(DepthSetup{0, kFuncDisabled}), false);
    ResetBuiltinVectors();
    if (m_Immediate)
        m_Immediate->Invalidate();
}

void GfxDeviceGLES30::ResetStateRecord()
{
    m_StencilRef = -1;
    m_BlendEnabled = -1;
    m_BlendFactors[0] = m_BlendFactors[1] = -1;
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
    m_CurrentFramebuffer = nullptr;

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
    DisableVertexAttributes();
}
