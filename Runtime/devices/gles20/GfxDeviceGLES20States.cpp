// Render state and texture binding of the OpenGL ES 2.0 device. Every GL
// call is guarded by a cached value.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"

namespace {

constexpr GLenum kGLAlphaTestQCOM = 0x0BC0;
constexpr int kAlphaTestGreater = 5;
constexpr double kNearZeroAlphaReference = 0.01;
constexpr int kTextureDimension2D = 2;

// Compare code 0 means "disabled, behaves as always".
constexpr GLenum kBlendFactors[] = {GL_ZERO,          GL_ONE,
                                    GL_DST_COLOR,     GL_SRC_COLOR,
                                    GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
constexpr int kBlendOpCount = 5;

GLenum GLBlendFactor(int code)
{
    return code >= 0 && code <= 10 ? kBlendFactors[code] : GL_ONE;
}

GLboolean Bit(int mask, int bit)
{
    return (mask >> bit) & 1 ? GL_TRUE : GL_FALSE;
}

// 2D and cube textures only; no target for the other dimensions.
GLenum TextureTarget(int dimension)
{
    if (dimension == kTextureDimension2D)
        return GL_TEXTURE_2D;
    if (dimension == kTextureDimensionCube)
        return GL_TEXTURE_CUBE_MAP;
    return 0;
}

GLuint GLNameOf(TextureID tex)
{
    NativeTextureMap& map = GetNativeTextureMap();
    NativeTextureMap::iterator found = map.Find(tex);
    return found != map.end() ? static_cast<GLuint>(found->value) : 0;
}

}  // namespace

// ---- State objects ----

const DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const BlendSetup& desc)
{
    std::unique_ptr<DeviceBlendState>& slot = m_BlendStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceBlendState>(DeviceBlendState{desc});
    return slot.get();
}

const DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const DepthSetup& desc)
{
    std::unique_ptr<DepthStateGLES>& slot = m_DepthStates[desc];
    if (!slot)
        slot = MakeDepthStateGLES(desc);
    return slot.get();
}

const DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const StencilSetup& desc)
{
    std::unique_ptr<StencilStateGLES>& slot = m_StencilStates[desc];
    if (!slot)
        slot = MakeStencilStateGLES(desc);
    return slot.get();
}

const DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const RasterSetup& desc)
{
    std::unique_ptr<DeviceRasterState>& slot = m_RasterStates[desc];
    if (!slot)
        slot = std::make_unique<DeviceRasterState>(DeviceRasterState{desc});
    return slot.get();
}

// ---- Making states current ----

void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return;
    m_CurrentBlend = state;
    if (state == nullptr)
        return;
    const BlendSetup& desc = state->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool blending = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                            desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero);

    int mask = IsColorTargetWritable() ? desc.renderTargetWriteMask : 0;
    if (caps.partialColorMaskQuirk && mask != 0 && mask != 15 && blending) {
        const RenderSurfaceHandle color = m_ActiveKey.colors[0];
        if (color != nullptr && color->samples > 1)
            mask = 15;
    }
    if (mask != m_ColorMask) {
        GL().glColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
        m_ColorMask = mask;
    }

    if (!blending) {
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
        ApplyBlendEquation(desc);
        if (m_BlendEnabled != 1) {
            GL().glEnable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    int alphaTest = desc.alphaTest;
    if (caps.skipNearZeroAlphaTest && alphaTest == kAlphaTestGreater &&
        static_cast<double>(alphaRef) <= kNearZeroAlphaReference)
        alphaTest = kFuncDisabled;
    if (caps.hasQcomAlphaTest && (alphaTest != m_State.alphaTest || alphaRef != m_AlphaRef)) {
        if (alphaTest != kFuncDisabled) {
            CurrentGlesEntryPoints->alphaFuncQCOM(GLCompareFunction(alphaTest), alphaRef);
            GL().glEnable(kGLAlphaTestQCOM);
        } else {
            GL().glDisable(kGLAlphaTestQCOM);
        }
    }
    m_State.alphaTest = static_cast<uint8_t>(alphaTest);
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES20::ApplyBlendEquation(const BlendSetup& desc)
{
    int ops[2] = {desc.blendOp, desc.blendOpAlpha};
    for (int& op : ops) {
        if (op >= 0 && op < kBlendOpCount) {
            op = static_cast<int>(kBlendOps[op]);
            continue;
        }
        // The logical and extended operations have no OpenGL ES 2.0 form.
        if (!m_WarnedBlendOp)
            WarningString("Blend operations beyond add, subtract, reverse subtract, min and max are not "
                          "supported by OpenGL ES 2.0; blending with add");
        m_WarnedBlendOp = true;
        op = GL_FUNC_ADD;
    }
    if (ops[0] == m_BlendOps[0] && ops[1] == m_BlendOps[1])
        return;
    auto isMinMax = [](int op) { return op == GL_MIN_EXT || op == GL_MAX_EXT; };
    if ((isMinMax(ops[0]) || isMinMax(ops[1])) && !GetGraphicsCaps().hasBlendMinMax)
        return;
    GL().glBlendEquationSeparate(ops[0], ops[1]);
    m_BlendOps[0] = ops[0];
    m_BlendOps[1] = ops[1];
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    const DeviceDepthState* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    ApplyDepthStateGLES(*state, *previous);
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (state == nullptr)
        return;
    ApplyStencilStateGLES(*state, stencilRef, GetGraphicsCaps().hasTwoSidedStencil);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    ApplyRasterStateGLES(state->sourceState, m_CullMode, m_OffsetFactor, m_OffsetUnits);
}

void GfxDeviceGLES20::ApplyDepthStateDirectly(const DeviceDepthState* state, bool write)
{
    m_CurrentDepth = state;
    GL().glDepthFunc(GL_NEVER);
    GL().glDisable(GL_DEPTH_TEST);
    GL().glDepthMask(write ? GL_TRUE : GL_FALSE);
}

// ---- Clear, winding, viewport and scissor ----

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    CaptureInitialFramebuffer();
    BindPendingRenderTargets();
    if (!IsColorTargetWritable())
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

void GfxDeviceGLES20::ApplyWinding()
{
    GL().glFrontFace(m_Mirrored == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool inverted)
{
    if (inverted == m_UserBackface)
        return;
    m_UserBackface = inverted;
    ApplyWinding();
}

void GfxDeviceGLES20::SetNormalizationBackface(int normalizationMode, bool mirrored)
{
    m_NormalizationMode = normalizationMode;
    if (mirrored == m_Mirrored)
        return;
    m_Mirrored = mirrored;
    ApplyWinding();
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (m_BoundIsCurrent)
        GL().glViewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int out[4])
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    if (m_ScissorEnabled != 1) {
        GL().glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    if (m_BoundIsCurrent)
        GL().glScissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_ScissorEnabled != 0) {
        GL().glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGLES20::GetScissorRect(int out[4])
{
    std::copy(m_Scissor, m_Scissor + 4, out);
}

// ---- Textures ----

void GfxDeviceGLES20::ActivateTextureUnit(int unit)
{
    if (unit == m_ActiveTextureUnit)
        return;
    GL().glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES20::SetTexture(int32_t /*shaderType*/, int unit, int /*samplerUnit*/, TextureID tex,
                                 int32_t dimension, float /*mipBias*/)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    const GLuint name = GLNameOf(tex);
    ActivateTextureUnit(unit);
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    if (unit < m_State.textureStageCount && record.boundTexture == static_cast<int32_t>(name))
        return;
    if (const GLenum target = TextureTarget(dimension))
        GL().glBindTexture(target, name);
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

void GfxDeviceGLES20::SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                       int anisoLevel, bool hasMipMap, int32_t /*colorSpace*/)
{
    if (GLNameOf(tex) == 0) {
        GLuint name = 0;
        GL().glGenTextures(1, &name);
        NativeTextureMap& map = GetNativeTextureMap();
        map.GrowForInsert(1);
        map.Insert(tex, static_cast<intptr_t>(name));
    }
    SetTexture(0, 0, 0, tex, dimension, INFINITY);
    ApplySamplerParamsGLES(TextureTarget(dimension), filterMode, wrapMode, anisoLevel, hasMipMap);
    SetTexture(0, 0, 0, kNoTextureID, kTextureDimension2D, INFINITY);
}

void GfxDeviceGLES20::DeleteTexture(TextureID tex)
{
    const GLuint name = GLNameOf(tex);
    if (name == 0)
        return;
    ForgetTextureMemoryGLES20(tex);
    GL().glDeleteTextures(1, &name);
    const int units = std::clamp(GetGraphicsCaps().maxTexCoords, 0, kMaxTextureUnitsGLES);
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textureUnits[unit].boundTexture == static_cast<int32_t>(name))
            ResetTextureUnitState(m_State.textureUnits[unit]);
    GetNativeTextureMap().Erase(tex);
}

void GfxDeviceGLES20::BindTextureForUpload(TextureID tex, int32_t dimension)
{
    SetTexture(0, 0, 0, tex, dimension, INFINITY);
}

void GfxDeviceGLES20::UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize,
                                      int width, int height, int32_t format, int mipCount, uint32_t /*uploadFlags*/,
                                      int skipMipLevels, int32_t /*usageMode*/, int32_t colorSpace)
{
    UploadTexture2DGLES20(*this, tex, dimension, srcData, srcSize, width, height, format, mipCount, skipMipLevels,
                          colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel,
                                             int x, int y, int width, int height, int32_t format,
                                             int32_t colorSpace)
{
    UploadTextureSubData2DGLES20(*this, tex, srcData, srcSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, int32_t format, int mipCount, uint32_t /*uploadFlags*/,
                                        int32_t colorSpace)
{
    UploadTextureCubeGLES20(*this, tex, srcData, srcSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int32_t, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

intptr_t GfxDeviceGLES20::GetNativeTexturePointer(TextureID tex)
{
    return static_cast<intptr_t>(GLNameOf(tex));
}

// ---- Reset ----

void GfxDeviceGLES20::InvalidateState()
{
    m_Fog.mode = -1;
    std::fill(m_Fog.color, m_Fog.color + 4, -1.0f);
    m_Fog.start = m_Fog.end = m_Fog.density = -1.0f;
    ResetStateRecord();
    m_MatrixDirty = 7;
    ApplyWinding();
    // Not while the device is being made: nothing is bound before it is current.
    if (CurrentGfxDevice() == this)
        BindPendingRenderTargets();
    ApplyDepthStateDirectly(CreateDepthState(DepthSetup{0, kFuncDisabled}), false);
    ResetBuiltinVectors();
}

void GfxDeviceGLES20::ResetStateRecord()
{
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
    m_State.currentProgram = -1;
    SetBuiltinParamIndices(1, nullptr);
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    InvalidateMaterial(m_Material);
    for (float* color : {m_Ambient, m_ConstantColor})
        std::fill(color, color + 4, -1.0f);
    m_ImmediateVertices.clear();
    m_ImmediateCurrent = {};
    DisableVertexAttributes();
}

void GfxDeviceGLES20::ResetBuiltinVectors()
{
    static const BuiltinVectorSlotsGLES slots = FindBuiltinVectorSlotsGLES("glstate_lightmodel_ambient");
    ResetFixedFunctionBuiltins(GetBuiltinParamValues(), slots);
}
