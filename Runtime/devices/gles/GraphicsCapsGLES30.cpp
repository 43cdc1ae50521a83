#include "Runtime/devices/gles/GraphicsCapsGLES30.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <initializer_list>

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"

namespace {

template <typename Function>
void ResolveEntryPoint(Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(GetGLProcAddress(name));
}

bool HasAnyExtension(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (HasGLExtension(name))
            return true;
    return false;
}

// The value of a GL limit; `fallback` when the query does not write it.
GLint QueryInteger(GLenum name, GLint fallback)
{
    GLint value = fallback;
    GL().glGetIntegerv(name, &value);
    return value;
}

void SetTextureFormats(GraphicsCaps& caps)
{
    bool* formats = caps.supportsTextureFormat;
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    formats[2] = false;
    formats[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    formats[11] = s3tc || HasAnyExtension({"GL_CHROMIUM_texture_compression_dxt3",
                                           "GL_ANGLE_texture_compression_dxt3"});
    formats[12] = s3tc || HasAnyExtension({"GL_CHROMIUM_texture_compression_dxt5",
                                           "GL_ANGLE_texture_compression_dxt5"});
    formats[14] = HasAnyExtension({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                                   "GL_IMG_texture_format_BGRA8888"});
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        formats[format] = pvrtc;
    formats[34] = true;
    const bool atc = HasAnyExtension({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc"});
    formats[35] = atc;
    formats[36] = atc;
    for (int format = 41; format <= 47; ++format)
        formats[format] = true;
    const bool astc = HasGLExtension("GL_KHR_texture_compression_astc_ldr");
    for (int format = 48; format <= 59; ++format)
        formats[format] = astc;
}

void SetRenderTextureFormats(GraphicsCaps& caps)
{
    bool* formats = caps.supportsRenderTextureFormat;
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        formats[format] = true;
    formats[10] = false;
    const bool floatTargets = HasGLExtension("GL_EXT_color_buffer_float");
    const bool halfTargets = floatTargets || HasGLExtension("GL_EXT_color_buffer_half_float");
    for (int format : {2, 13, 15})
        formats[format] = halfTargets;
    for (int format : {9, 11, 12, 14})
        formats[format] = floatTargets;
}

}  // namespace

void LoadGLES30CoreEntryPoints()
{
    GlesEntryPointTable& table = GlesEntryPoints30();
    ResolveEntryPoint(table.genQueries, "glGenQueries");
    ResolveEntryPoint(table.deleteQueries, "glDeleteQueries");
    ResolveEntryPoint(table.beginQuery, "glBeginQuery");
    ResolveEntryPoint(table.endQuery, "glEndQuery");
    ResolveEntryPoint(table.getQueryObjectuiv, "glGetQueryObjectuiv");
    ResolveEntryPoint(table.getProgramBinary, "glGetProgramBinary");
    ResolveEntryPoint(table.programBinary, "glProgramBinary");
    ResolveEntryPoint(table.getActiveUniformBlockiv, "glGetActiveUniformBlockiv");
    ResolveEntryPoint(table.getActiveUniformBlockName, "glGetActiveUniformBlockName");
    ResolveEntryPoint(table.uniformBlockBinding, "glUniformBlockBinding");
    ResolveEntryPoint(table.getActiveUniformsiv, "glGetActiveUniformsiv");
    ResolveEntryPoint(table.bindBufferBase, "glBindBufferBase");
    ResolveEntryPoint(table.mapBufferRange, "glMapBufferRange");
    ResolveEntryPoint(table.flushMappedBufferRange, "glFlushMappedBufferRange");
    ResolveEntryPoint(table.unmapBuffer, "glUnmapBuffer");
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    LoadCommonGLExtensionEntryPoints(table);
    CurrentGlesEntryPoints = &table;
}

bool InitMultisampleRenderToTextureGLES30(GLenum& maxSamplesQuery)
{
    GlesEntryPointTable& table = GlesEntryPoints30();
    if (HasGLExtension("GL_IMG_multisampled_render_to_texture")) {
        ResolveEntryPoint(table.renderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
        ResolveEntryPoint(table.framebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
        maxSamplesQuery = GL_MAX_SAMPLES_IMG;
        return true;
    }
    if (HasGLExtension("GL_EXT_multisampled_render_to_texture")) {
        ResolveEntryPoint(table.renderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        ResolveEntryPoint(table.framebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
        maxSamplesQuery = GL_MAX_SAMPLES_EXT;
        return true;
    }
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    maxSamplesQuery = 0;
    return false;
}

void InitCapsGLES30(GraphicsCaps& caps)
{
    LoadGLES30CoreEntryPoints();
    caps.hasMultiSample = true;
    GLenum query = 0;
    caps.hasMultiSampleAutoResolve = InitMultisampleRenderToTextureGLES30(query);
    caps.maxSamplesQuery = query;
    InitCapsGLESShared(caps);
    caps.maxVertexAttribs = std::min(caps.maxVertexAttribs, 11);
    caps.halfFloatType = GL_HALF_FLOAT;
    caps.hasProgramBinaryCache = InitShaderBinaryCache();
    caps.builtinsInUniformBlocks = true;
    caps.highPrecisionFragment = true;
}

void InitCapsGLES30Device(GraphicsCaps& caps)
{
    InitCapsGLES30(caps);
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    const int units = std::clamp(QueryInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    caps.maxTexUnits = units;
    caps.maxMRTs = std::min(QueryInteger(GL_MAX_COLOR_ATTACHMENTS, 0), 4);
    caps.maxTextureSize = QueryInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasBlendSquare = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = true;
    caps.hasAutoMipMapGeneration = false;
    SetTextureFormats(caps);
    SetRenderTextureFormats(caps);
    caps.has3DTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextures = 2;
    caps.hasSRGBReadWrite = false;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasStencil = true;
    caps.hasRenderTargetStencil = true;
    caps.hasNativeDepthTexture = true;
    caps.hasStencilInDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasShadowCollectorPass = false;
    caps.hasTwoSidedStencil = true;
    caps.hasHalfFloatVertexFormat = true;
    // The option flags no device of this engine turns on.
    caps.hasBlendLogicOps = false;
    caps.hasRenderTextureMips = false;
    caps.hasComputeShaders = false;
    caps.hasInstancing = false;
    caps.hasNonFullscreenClear = false;
    caps.hasRenderTo3DTexture = false;
    caps.shadowsUnavailable = false;
    caps.isMaliEmulator = caps.rendererName.find("Mali OpenGL ES Emulator") != std::string::npos;
    const bool adreno = caps.gpuFamilyFlags[2];
    caps.allowMappedBufferWrites = adreno ? caps.useMappedBufferWrites : true;
    caps.hasTransformFeedbackSkinning = true;
    caps.useUniformBuffers = !adreno;
    caps.disableMappedDynamicChunks = false;
    caps.maxUniformBlockSize = QueryInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 0);
    caps.maxVertexUniformComponents = QueryInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);
}
