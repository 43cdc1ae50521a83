/*
 * Builds the OpenGL ES 3.0 capabilities in layers that rely on one another. The entry-point table
 * is loaded and made current first, then the multisample query is chosen, then the shared set-up
 * asks the driver, and only then are its results narrowed. InitCapsGLES30Device runs that whole
 * chain before adding its own limits, features and format tables, because some of those depend on
 * the renderer name and GPU family flags.
 */
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <initializer_list>

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/EntryPointsGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"

namespace {

void SetTextureFormats(GraphicsCaps& caps)
{
    bool* formats = caps.supportsTextureFormat;
    formats[2] = false;
    SetExtensionTextureFormatsGLES(caps);
    formats[34] = true;
    for (int format = 41; format <= 47; ++format)
        formats[format] = true;
    // One extension decides all twelve entries from 48 to 59, whereas 34 and 41 to 47 above are on
    // without any check.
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
    // Float support implies half-float support, but not the reverse: with only the half-float
    // extension, entries 2, 13 and 15 are true while 9, 11, 12 and 14 are false.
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
    LoadGLES30CoreEntryPoints(table);
    LoadCommonGLExtensionEntryPoints(table);
    // InitCapsGLESShared looks up the debug and alpha-test functions through this pointer, so it
    // must be set before that call.
    CurrentGlesEntryPoints = &table;
}

bool InitMultisampleRenderToTextureGLES30(GLenum& maxSamplesQuery)
{
    bool available = false;
    InitMultisampleRenderToTextureGLES30(GlesEntryPoints30(), available, maxSamplesQuery);
    return available;
}

void InitCapsGLES30(GraphicsCaps& caps)
{
    LoadGLES30CoreEntryPoints();
    caps.hasMultiSample = true;
    // Stays 0 when no multisample extension is found, which makes the shared set-up query
    // GL_MAX_SAMPLES. It reads hasMultiSample too, so both are set before it runs.
    GLenum query = 0;
    caps.hasMultiSampleAutoResolve = InitMultisampleRenderToTextureGLES30(query);
    caps.maxSamplesQuery = query;
    InitCapsGLESShared(caps);
    // Must follow the shared set-up, which writes the driver's own value. Eleven attributes are
    // just enough for an immediate-mode vertex: position, colour, normal and eight texture
    // coordinates.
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
    SetTextureLimitsGLES(caps);
    // OpenGL ES 3.0 guarantees at least 4 attachments, so this gives 4 unless the query fails,
    // when it gives 0.
    caps.maxMRTs = std::min(QueryGLInteger(GL_MAX_COLOR_ATTACHMENTS, 0), 4);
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
    // Adreno keeps the choice already held in useMappedBufferWrites, while other GPUs are allowed
    // regardless. The family flag is derived from the renderer name, so this must come after
    // InitCapsGLES30.
    caps.allowMappedBufferWrites = adreno ? caps.useMappedBufferWrites : true;
    caps.hasTransformFeedbackSkinning = true;
    caps.useUniformBuffers = !adreno;
    caps.disableMappedDynamicChunks = false;
    caps.maxUniformBlockSize = QueryGLInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 0);
    caps.maxVertexUniformComponents = QueryGLInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);
}
