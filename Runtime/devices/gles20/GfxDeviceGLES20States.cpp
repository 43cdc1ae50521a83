// Render state and texture binding of the OpenGL ES 2.0 device: what differs
// from the shared device. Every GL call is guarded by a cached value.

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"

namespace {

constexpr int kAlphaTestGreater = 5;
// Compared as double: 0.01f widens to about 0.00999999978, so a reference of exactly 0.01f still
// counts as near zero.
constexpr double kNearZeroAlphaReference = 0.01;
constexpr int kTextureDimension2D = 2;

// 2D and cube textures only; no target for the other dimensions.
GLenum TextureTarget(int dimension)
{
    if (dimension == kTextureDimension2D)
        return GL_TEXTURE_2D;
    if (dimension == kTextureDimensionCube)
        return GL_TEXTURE_CUBE_MAP;
    return 0;
}

}  // namespace

// ---- Render state ----

void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // When this returns false, neither mask, blending nor alpha test is sent.
    if (!TakeBlendState(state, alphaRef))
        return;
    const BlendSetup& desc = state->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Judged on the active target, which may be recorded but not bound yet. A target without
    // writable colour gets mask 0, and the quirk below leaves 0 alone.
    int mask = IsColorTargetWritable() ? desc.renderTargetWriteMask : 0;
    // The quirk: a partial colour mask while blending into a multisampled
    // target writes every channel.
    const bool blending = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                            desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero);
    // With the quirk, mask 7 (alpha not written) on a blended target of 4 samples becomes 15; with
    // one sample, or with blend factors one and zero, it stays 7.
    if (caps.partialColorMaskQuirk && mask != 0 && mask != 15 && blending) {
        const RenderSurfaceHandle color = m_ActiveKey.colors[0];
        if (color != nullptr && color->samples > 1)
            mask = 15;
    }
    ApplyColorMask(mask);
    ApplyBlending(desc, caps.hasBlendMinMax);
    int alphaTest = desc.alphaTest;
    // A greater-than test against 0.005 would reject only nearly transparent fragments, so it is
    // turned off here; a reference of 0.5 keeps the test.
    if (caps.skipNearZeroAlphaTest && alphaTest == kAlphaTestGreater &&
        static_cast<double>(alphaRef) <= kNearZeroAlphaReference)
        alphaTest = kFuncDisabled;
    ApplyAlphaTest(alphaTest, alphaRef);
}

// Binds the pending target first.
void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    CaptureInitialFramebuffer();
    // The target asked for last may only be recorded, and clearing before the bind would wipe the
    // previous one. Binding may itself clear a target marked clearOnBind.
    BindPendingRenderTargets();
    ClearBoundTarget(clearFlags, color, depth, stencil, IsColorTargetWritable());
}

// Viewport and scissor reach GL only while the pending target is bound:
// binding it applies them.
void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    // Stored even when GL is updated at once, so that a later bind applies the newest rectangle.
    StoreViewport(x, y, width, height);
    if (m_BoundIsCurrent)
        GL().glViewport(x, y, width, height);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    // Follows the same path as the viewport: while a target is pending, only the stored rectangle
    // changes.
    StoreScissor(x, y, width, height);
    if (m_BoundIsCurrent)
        GL().glScissor(x, y, width, height);
}

// ---- Textures ----

void GfxDeviceGLES20::SetTexture(int32_t /*shaderType*/, int unit, int /*samplerUnit*/, TextureID tex,
                                 int32_t dimension, float /*mipBias*/)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    const GLuint name = GLTextureNameOf(tex);
    // Selected before the cache check, so the unit is active even when the bind is skipped.
    // SetTextureParams relies on this, because its sampler calls act on the active unit.
    ActivateTextureUnit(unit);
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    // Only units below the stage count trust the record; a higher unit, up to the limit checked
    // above, is bound again on each call.
    if (unit < m_State.textureStageCount && record.boundTexture == static_cast<int32_t>(name))
        return;
    if (const GLenum target = TextureTarget(dimension))
        GL().glBindTexture(target, name);
    RecordBoundTexture(unit, name, dimension);
}

void GfxDeviceGLES20::SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                       int anisoLevel, bool hasMipMap, int32_t /*colorSpace*/)
{
    // The name must exist first: SetTexture binds name 0 for an id without one, and the sampler
    // parameters would miss the texture.
    FindOrCreateGLTextureName(tex);
    // Works through unit 0 and so displaces the texture held there; a draw that needs it has to
    // set it again. The mip bias argument is ignored by SetTexture.
    SetTexture(0, 0, 0, tex, dimension, INFINITY);
    ApplySamplerParamsGLES(TextureTarget(dimension), filterMode, wrapMode, anisoLevel, hasMipMap);
    SetTexture(0, 0, 0, kNoTextureID, kTextureDimension2D, INFINITY);
}

void GfxDeviceGLES20::DeleteTexture(TextureID tex)
{
    // An external texture ends here, before the GL delete, so its GL object is not deleted by this
    // method.
    if (ForgetExternalTexture(tex))
        return;
    // Read before the map entry is erased below, since the id no longer leads to the name
    // afterwards. Name 0 means there is nothing to delete.
    const GLuint name = GLTextureNameOf(tex);
    if (name == 0)
        return;
    ForgetTextureMemoryGLES20(tex);
    GL().glDeleteTextures(1, &name);
    // GL may hand the freed name to a new texture. A unit still recorded as holding it would make
    // SetTexture skip the bind that texture needs.
    ForgetTextureInUnits(name);
    GetNativeTextureMap().Erase(tex);
}

void GfxDeviceGLES20::UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize,
                                      int width, int height, int32_t format, int mipCount, uint32_t /*uploadFlags*/,
                                      int skipMipLevels, int32_t /*usageMode*/, int32_t colorSpace)
{
    // Upload flags and usage mode have no effect on this device; the rest is passed on unchanged.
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
    // Nothing is created or bound, so the id gets no GL texture from this call.
    ErrorString("3D textures are not supported by OpenGLES!");
}

// ---- Reset ----

void GfxDeviceGLES20::InvalidateState()
{
    // Cached values go first: GL may no longer hold them, and comparing against them would skip
    // calls that are needed.
    ForgetRenderState();
    // Vertices collected since ImmediateBegin are dropped undrawn.
    m_ImmediateVertices.clear();
    // Normal, colour and texture coordinates return to zero, so a vertex added before the next
    // ImmediateColor has colour 0, 0, 0, 0.
    m_ImmediateCurrent = {};
    DisableVertexAttributes();
    ApplyWinding();
    // Not while the device is being made: nothing is bound before it is current.
    if (CurrentGfxDevice() == this)
        BindPendingRenderTargets();
    ResetDepthAndBuiltins();
}
