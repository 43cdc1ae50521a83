// Texture binding and sampler state of the OpenGL ES 3.0 device. Texture ids
// map to GL names through the process's native texture map.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

namespace {

// Dimension codes as SetTexture and SetTextureParams receive them. Code 1 has no GL target of its
// own, so SetTexture returns early for it instead of binding.
constexpr int kTextureDimension2D = 2;
constexpr int kTextureDimension3D = 3;
constexpr int kTextureDimensionAny = 1;

// Codes outside the three cases give 0, which names no GL target; 3, for example, gives
// GL_TEXTURE_3D.
GLenum TextureTarget(int dimension)
{
    switch (dimension) {
    case kTextureDimension2D:
        return GL_TEXTURE_2D;
    case kTextureDimension3D:
        return GL_TEXTURE_3D;
    case kTextureDimensionCube:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return 0;
    }
}

}  // namespace

void GfxDeviceGLES30::SetTexture(int32_t /*shaderType*/, int unit, int /*samplerUnit*/, TextureID tex,
                                 int32_t dimension, float mipBias)
{
    const GLuint name = GLTextureNameOf(tex);
    if (dimension == kTextureDimensionAny || name == 0 || unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    TextureUnitStateGLES& record = m_State.textureUnits[unit];
    // The recorded name is trusted only for units below textureStageCount. A higher unit is bound
    // again even when its record already holds this name.
    if (unit < m_State.textureStageCount && record.boundTexture == static_cast<int32_t>(name))
        return;
    // glBindTexture acts on the active unit, so the unit is selected first. Recording the name
    // afterwards is what lets the next call skip a repeated bind.
    ActivateTextureUnit(unit);
    GL().glBindTexture(TextureTarget(dimension), name);
    RecordBoundTexture(unit, name, dimension);
    // INFINITY means "keep the recorded bias"; ApplyPropertyBlock passes it when it swaps only the
    // texture.
    if (mipBias != INFINITY)
        record.mipBias = mipBias;
}

void GfxDeviceGLES30::SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                       int anisoLevel, bool hasMipMap, int32_t /*colorSpace*/)
{
    // The order matters: the name must exist before it can be bound, and the sampler call receives
    // only a target, so it changes whichever texture is bound there.
    FindOrCreateGLTextureName(tex);
    BindTextureForUpload(tex, dimension);
    ApplySamplerParamsGLES(TextureTarget(dimension), filterMode, wrapMode, anisoLevel, hasMipMap);
}

void GfxDeviceGLES30::DeleteTexture(TextureID tex)
{
    // An external texture leaves here, before glDeleteTextures, so its GL object is not deleted by
    // this method.
    if (ForgetExternalTexture(tex))
        return;
    // The name has to be read before the map entry is erased at the end. A texture without a name
    // has nothing to delete.
    const GLuint name = GLTextureNameOf(tex);
    if (name == 0)
        return;
    GetAllocationManager().UnregisterExternalAllocation(reinterpret_cast<const void*>(static_cast<intptr_t>(tex)),
                                                        __FILE__, __LINE__);
    GL().glDeleteTextures(1, &name);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.isMaliEmulator) {
        // The emulator reuses a deleted name too early; taking one more keeps
        // the next texture from receiving it.
        GLuint spare = 0;
        GL().glGenTextures(1, &spare);
    }
    // GL may hand out a deleted name again. A unit still recording it would make SetTexture take
    // the new texture for the old one and skip the bind.
    ForgetTextureInUnits(name);
    GetNativeTextureMap().Erase(tex);
}

void ActivateTextureUnitGLES30(int unit)
{
    if (GfxDeviceGLES30* device = CurrentGLES30Device())
        device->ActivateTextureUnit(unit);
}

// Forwards to the shared upload routine, passing this device along; the upload flags and usage
// mode have no effect on this device.
void GfxDeviceGLES30::UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize,
                                      int width, int height, int32_t format, int mipCount, uint32_t /*uploadFlags*/,
                                      int skipMipLevels, int32_t /*usageMode*/, int32_t colorSpace)
{
    UploadTexture2DGLES30(*this, tex, dimension, srcData, srcSize, width, height, format, mipCount, skipMipLevels,
                          colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                             int y, int width, int height, int32_t format, int32_t /*colorSpace*/)
{
    UploadTextureSubData2DGLES30(*this, tex, srcData, srcSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES30::UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, int32_t format, int mipCount, uint32_t /*uploadFlags*/,
                                        int32_t colorSpace)
{
    UploadTextureCubeGLES30(*this, tex, srcData, srcSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height,
                                      int depth, int32_t format, int mipCount, uint32_t /*uploadFlags*/)
{
    UploadTexture3DGLES30(*this, tex, srcData, srcSize, width, height, depth, format, mipCount);
}
