/*
 * Creates the storage behind render targets and attaches it to the bound framebuffer. Texture
 * surfaces keep only a texture id and look up its GL name in the native texture map at each
 * attach, while renderbuffer surfaces hold the GL name themselves. A new texture surface first
 * gets a mapped name, then is bound on unit 0, then has level 0 specified, and this order matters.
 * A cube of renderbuffers is six single surfaces that do the GL work for it. Destruction goes
 * through the virtual destructor, which releases only what the class owns.
 */
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"

#include <algorithm>
#include <limits>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/RenderSurfaceFormatsGLES30.h"

namespace {

constexpr int32_t kShaderTypeFragment = 2;
constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimensionCube = 4;

// Keeps the face usable both as an offset from GL_TEXTURE_CUBE_MAP_POSITIVE_X and as an index into
// m_Faces: -1 becomes 0 and 6 becomes 5.
int ClampFace(int face)
{
    return std::clamp(face, 0, 5);
}

// The GL name mapped to the texture id, 0 when there is none.
GLuint MappedTextureName(TextureID texture)
{
    NativeTextureMap& map = GetNativeTextureMap();
    const auto found = map.Find(texture);
    return found == map.end() ? 0 : static_cast<GLuint>(found->value);
}

// The mapped name, or a new one mapped to the id.
GLuint TextureNameForStorage(TextureID texture)
{
    GLuint name = MappedTextureName(texture);
    if (name == 0) {
        // This only reserves a name. The first bind makes it a texture and fixes its target as 2D
        // or cube, so BindForStorage has to follow before any storage call.
        GL().glGenTextures(1, &name);
        GetNativeTextureMap().Insert(texture, static_cast<intptr_t>(name));
    }
    return name;
}

// Binds the texture on unit 0 for the storage calls that follow. A bind the
// unit cache skips (unit 0 already holds the name) leaves the active unit
// where it was, so unit 0 is made active either way.
void BindForStorage(GfxDevice& device, TextureID texture, int32_t dimension)
{
    device.SetTexture(kShaderTypeFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
    ActivateTextureUnitGLES30(0);
}

void SpecifyLevelZero(GLenum target, GLenum internalFormat, int width, int height)
{
    // GL checks the format and type against the internal format even when no data is passed, so
    // they must be a valid pair here too.
    const PixelFormatGLES30 pixel = GetUnpackFormatAndTypeGLES30(internalFormat);
    GL().glTexImage2D(target, 0, static_cast<GLint>(internalFormat), width, height, 0, pixel.format, pixel.type,
                      nullptr);
}

void AttachDepthAndStencil(const RenderSurfaceGLES30& surface, GLenum textarget, GLuint texture)
{
    GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, textarget, texture, 0);
    // A packed format holds both parts in one image, so the same level 0 is attached a second
    // time.
    if (surface.HasStencil())
        GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, textarget, texture, 0);
}

}  // namespace

RenderSurfaceGLES30::RenderSurfaceGLES30(Kind kind, GLenum internalFormat, int width, int height, int samples)
    : m_Kind(kind), m_InternalFormat(internalFormat)
{
    // This clears the common fields, so the texture classes set textureID in their own constructor
    // bodies, after it has run.
    FillRenderSurface(*this, width, height, samples, false);
}

bool RenderSurfaceGLES30::HasStencil() const
{
    return m_InternalFormat == GL_DEPTH24_STENCIL8 || m_InternalFormat == GL_DEPTH32F_STENCIL8;
}

RenderTexture2DGLES30::RenderTexture2DGLES30(GfxDevice* device, TextureID texture, GLenum internalFormat, int width,
                                             int height, int samples, bool wrapExisting)
    : RenderSurfaceGLES30(kTexture2D, internalFormat, width, height, samples), m_Device(device)
{
    textureID = texture;
    // A wrapped texture already has its storage, so size, format and sample count are only
    // recorded.
    if (wrapExisting)
        return;
    // The name must be mapped before the bind, because SetTexture is given only the id.
    TextureNameForStorage(texture);
    BindForStorage(*m_Device, texture, kDimension2D);
    SpecifyLevelZero(GL_TEXTURE_2D, internalFormat, width, height);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    // Wrapped textures are deleted here as well. Only a surface made without a device leaves its
    // texture alone, and that works only when wrapping, since making storage needs the device.
    if (m_Device != nullptr)
        m_Device->DeleteTexture(textureID);
}

void RenderTexture2DGLES30::AttachColor(int index, int /*face*/)
{
    const GLuint name = MappedTextureName(textureID);
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + index;
    const auto multisample = CurrentGlesEntryPoints != nullptr ? CurrentGlesEntryPoints->framebufferTexture2DMultisample
                                                               : nullptr;
    // Needs more than one sample, the capability and the entry point together; if one is missing,
    // the texture is attached single-sampled. With the extension the texture stays single-sampled
    // and GL resolves the samples into it.
    if (samples > 1 && GetGraphicsCaps().hasMultiSampleAutoResolve && multisample != nullptr)
        multisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, name, 0, samples);
    else
        GL().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, name, 0);
}

void RenderTexture2DGLES30::AttachDepth(int /*face*/)
{
    AttachDepthAndStencil(*this, GL_TEXTURE_2D, MappedTextureName(textureID));
}

RenderTextureCubeGLES30::RenderTextureCubeGLES30(GfxDevice* device, TextureID texture, GLenum internalFormat,
                                                 int width, int height)
    : RenderSurfaceGLES30(kTextureCube, internalFormat, width, height, 1)
{
    textureID = texture;
    TextureNameForStorage(texture);
    BindForStorage(*device, texture, kDimensionCube);
    // The six face targets have consecutive values, from positive X to negative Z. All faces need
    // the same size and format for the cube to be complete.
    for (int face = 0; face < 6; ++face)
        SpecifyLevelZero(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, internalFormat, width, height);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index,
                                GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face), MappedTextureName(textureID), 0);
}

void RenderTextureCubeGLES30::AttachDepth(int face)
{
    AttachDepthAndStencil(*this, GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face), MappedTextureName(textureID));
}

RenderBufferGLES30::RenderBufferGLES30(GLenum internalFormat, int width, int height, int samples, GLuint existing)
    : RenderSurfaceGLES30(kRenderbuffer, internalFormat, width, height, samples), m_Renderbuffer(existing)
{
    // An adopted renderbuffer leaves m_Owned false, so the destructor never deletes it.
    if (existing != 0)
        return;
    m_Owned = true;
    const GLFunctions& gl = GL();
    gl.glGenRenderbuffers(1, &m_Renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    // Sample counts of 0 and 1 both mean plain storage.
    if (samples < 2) {
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
        return;
    }
    // Looks at the same capability as RenderTexture2DGLES30::AttachColor, so that a depth buffer
    // used beside an implicitly resolved colour texture gets its storage from the same extension.
    // Otherwise the core ES 3.0 call is used.
    const auto extension = GetGraphicsCaps().hasMultiSampleAutoResolve && CurrentGlesEntryPoints != nullptr
                               ? CurrentGlesEntryPoints->renderbufferStorageMultisample
                               : nullptr;
    if (extension != nullptr)
        extension(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    // After Disown the name is 0 and no GL call is made, which matters once the context is gone:
    // the old number could by then belong to a renderbuffer of a new context.
    if (m_Owned && m_Renderbuffer != 0)
        GL().glDeleteRenderbuffers(1, &m_Renderbuffer);
}

void RenderBufferGLES30::AttachColor(int index, int /*face*/)
{
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_RENDERBUFFER, m_Renderbuffer);
}

void RenderBufferGLES30::AttachDepth(int /*face*/)
{
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffer);
    if (HasStencil())
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffer);
}

RenderBufferCubeGLES30::RenderBufferCubeGLES30(GLenum internalFormat, int width, int height, int samples)
    : RenderSurfaceGLES30(kRenderbufferCube, internalFormat, width, height, samples)
{
    // Passing 0 as the existing name makes each face create and own its renderbuffer. The last
    // face's stays bound to GL_RENDERBUFFER.
    for (RenderBufferGLES30*& face : m_Faces)
        face = ORVANE_NEW(RenderBufferGLES30, MemoryLabel::GfxDevice)(internalFormat, width, height, samples, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30* face : m_Faces)
        ORVANE_DELETE(face, MemoryLabel::GfxDevice);
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    // The face is used up in choosing the renderbuffer, which ignores its own face argument, hence
    // the -1.
    m_Faces[ClampFace(face)]->AttachColor(index, -1);
}

void RenderBufferCubeGLES30::AttachDepth(int face)
{
    m_Faces[ClampFace(face)]->AttachDepth(-1);
}

void DestroyRenderSurfaceGLES30(RenderSurfaceGLES30* surface)
{
    // The base destructor is virtual, so deleting through the base pointer also releases the GL
    // objects of the actual class. The label is the one the cube's faces are allocated with.
    ORVANE_DELETE(surface, MemoryLabel::GfxDevice);
}
