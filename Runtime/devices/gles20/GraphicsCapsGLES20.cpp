/*
 * Fills a GraphicsCaps record for an OpenGL ES 2.0 device by reading the extension list, the entry
 * point tables and GL limits, and by attaching small textures to a framebuffer to see which colour
 * formats can be rendered to. InitCapsGLES20Device drives the work and its order matters:
 * extension data comes first, then limits and driver flags, then the two format tables, which read
 * flags stored earlier in the same record. The GL context must be current on the calling thread
 * throughout.
 */
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <initializer_list>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles20/EntryPointsGLES20.h"

namespace {

// The values index caps.gpuFamilyFlags, so reordering them would silently attach each driver quirk
// to a different GPU family.
enum GpuFamily { kPowerVR = 0, kMali = 1, kAdreno = 2, kTegra = 3 };

void SetTextureFormats(GraphicsCaps& caps)
{
    bool* formats = caps.supportsTextureFormat;
    // While these entries stay false, UsableDirectly in the upload code rejects the formats and
    // their fallbacks are sent instead: 2 and 5 become 4, 8 becomes 3 and 9 becomes 1.
    for (int format : {2, 5, 8, 9})
        formats[format] = false;
    SetExtensionTextureFormatsGLES(caps);
    // When false, ETC1 data is not lost: ChooseUploadFormatGLES20 switches to a CPU decode into
    // format 4.
    formats[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
}

void SetRenderTextureFormats(GraphicsCaps& caps)
{
    // Entries 1 and 3 copy hasNativeDepthTexture and hasNativeShadowMap, so the caller has to set
    // both flags before it calls this.
    bool* formats = caps.supportsRenderTextureFormat;
    formats[0] = true;
    formats[1] = caps.hasNativeDepthTexture;
    formats[3] = caps.hasNativeShadowMap;
    formats[8] = false;
    formats[10] = false;
    formats[16] = HasGLExtension("GL_EXT_texture_rg");

    const RenderTextureProbeGLES20 smallFormats[] = {
        {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    };
    bool small[3] = {};
    // The order of the probes fixes the order of the results: 5-6-5 lands in entry 4, 4-4-4-4 in
    // entry 5 and 5-5-5-1 in entry 6.
    ProbeRenderTextureFormatsGLES20(smallFormats, 3, small);
    formats[4] = small[0];
    formats[5] = small[1];
    formats[6] = small[2];

    const bool rg = HasGLExtension("GL_EXT_texture_rg");
    // RGBA, R and RG of one component type; R and RG only with the rg extension.
    auto probeTriple = [&](GLenum type, int rgba, int red, int redGreen) {
        const RenderTextureProbeGLES20 probes[] = {
            {GL_RGBA, GL_RGBA, type},
            {GL_RED_EXT, GL_RED_EXT, type},
            {GL_RG_EXT, GL_RG_EXT, type},
        };
        bool results[3] = {};
        // Without the rg extension the count is 1, so just the RGBA probe runs. The one- and
        // two-channel entries are then left as they were instead of being overwritten with false.
        ProbeRenderTextureFormatsGLES20(probes, rg ? 3 : 1, results);
        formats[rgba] = results[0];
        if (rg) {
            formats[red] = results[1];
            formats[redGreen] = results[2];
        }
    };
    // Two extensions are required because one allows textures of the type to be created and the
    // other allows them to be colour attachments. If either is absent, no probe runs and entries
    // 11, 12 and 14 keep their earlier values.
    if (HasGLExtension("GL_OES_texture_float") && HasGLExtension("GL_EXT_color_buffer_float"))
        probeTriple(GL_FLOAT, 11, 14, 12);
    // The half-float type token is read from caps rather than written as a constant, so
    // halfFloatType must be filled before the render formats are set.
    if (HasGLExtension("GL_OES_texture_half_float") && HasGLExtension("GL_EXT_color_buffer_half_float"))
        probeTriple(caps.halfFloatType, 2, 15, 13);
}

void SetOpenGLESFlags(GraphicsCaps& caps)
{
    const GlesEntryPointTable& table = GlesEntryPoints20();
    const GLES20ExtensionEntryPoints& extra = GlesExtensionEntryPoints20();
    const bool* family = caps.gpuFamilyFlags;
    caps.hasDepth24 = HasGLExtension("GL_OES_depth24");
    caps.hasNonLinearDepth16 = HasGLExtension("GL_NV_depth_nonlinear");
    // An extension name alone does not set this flag. The map and unmap functions come from two
    // different tables, and both pointers must be present, because a buffer that could be mapped
    // but not unmapped would be unusable.
    caps.hasMapBuffer = HasGLExtension("GL_OES_mapbuffer") && extra.mapBuffer != nullptr &&
                        table.unmapBuffer != nullptr;
    caps.hasMapBufferRange = HasGLExtension("GL_EXT_map_buffer_range") && table.mapBufferRange != nullptr &&
                             table.flushMappedBufferRange != nullptr && table.unmapBuffer != nullptr;
    // InitCapsGLES20Device queries GL_MAX_DRAW_BUFFERS_NV on the strength of this flag, so it has
    // to be settled before that query.
    caps.hasNVDrawBuffers = HasGLExtension("GL_NV_draw_buffers") && HasGLExtension("GL_NV_fbo_color_attachments") &&
                            extra.drawBuffers != nullptr;
    caps.hasDiscardFramebuffer = HasGLExtension("GL_EXT_discard_framebuffer") && extra.discardFramebuffer != nullptr;
    caps.hasHalfFloatLinearFilter = HasGLExtension("GL_OES_texture_half_float_linear");
    caps.partialColorMaskQuirk = GetDeviceGeneration() == 10 && IsSystemVersionInRange("4.3", "5.0");
    caps.skipNearZeroAlphaTest = family[kPowerVR] || family[kAdreno];
    const bool tiler = family[kPowerVR] || family[kAdreno];
    // Of the four families in GpuFamily, Tegra is the one that does not turn this on; dynamic
    // indices use client arrays whatever the family.
    caps.clientArraysForDynamicVertices = tiler || family[kMali];
    caps.clientArraysForDynamicIndices = true;
    // FinishBeforeReuploadGLES20 tests this flag before its glFinish. The version string is
    // checked as well, so an Adreno context that reports OpenGL ES 3 does not pay for the stall.
    caps.finishBeforeTextureReupload =
        family[kAdreno] && caps.versionString.find("OpenGL ES 2") != std::string::npos;
    caps.emulateZeroColorMask = false;
    caps.useMappedDynamicRings = false;
}

}  // namespace

// One framebuffer, one depth renderbuffer and one texture serve all probes. The supported array
// must have room for count results, and its entry i answers probes[i].
void ProbeRenderTextureFormatsGLES20(const RenderTextureProbeGLES20* probes, int count, bool* supported)
{
    const GLFunctions& gl = GL();
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    // Both bindings are read before anything is generated or bound, since the probe replaces them
    // and the caller may be in the middle of using its own.
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    GLuint texture = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The depth storage has the same 8 x 8 size as the probe texture, because OpenGL ES 2.0 treats
    // a framebuffer whose attachments differ in size as incomplete.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.glGenTextures(1, &texture);
    for (int i = 0; i < count; ++i) {
        const RenderTextureProbeGLES20& probe = probes[i];
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // The default minification filter reads mip levels, and level 0 is the one level defined
        // here, so a filter without mipmaps is needed for the texture itself to be complete.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Null pixels reserve storage without transferring data; the probe asks about the format,
        // not the contents.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(probe.internalFormat), 8, 8, 0, probe.format, probe.type,
                        nullptr);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        supported[i] = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    // The earlier framebuffer is bound again before the probe framebuffer is deleted, because
    // deleting the bound one would reset the binding to 0. The renderbuffer follows the same
    // order.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glDeleteTextures(1, &texture);
}

void InitCapsGLES20Device(GraphicsCaps& caps)
{
    // This has to run first: SetOpenGLESFlags below compares entry point pointers with null and
    // would otherwise judge tables that are not loaded yet.
    InitCapsGLES20Extensions(caps);
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    SetTextureLimitsGLES(caps);
    SetOpenGLESFlags(caps);
    // The driver's answer is held between 1 and 4, so a reported 8 gives 4, the number of colour
    // slots in FramebufferKeyGLES20. Without the extension maxMRTs is left untouched.
    if (caps.hasNVDrawBuffers)
        caps.maxMRTs = std::clamp(QueryGLInteger(GL_MAX_DRAW_BUFFERS_NV, 1), 1, 4);
    caps.hasMipLevelBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension("GL_APPLE_texture_max_level");
    caps.hasBlendSquare = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = HasGLExtension("GL_EXT_blend_minmax");
    caps.hasAutoMipMapGeneration = false;
    caps.hasRenderTextureMips = true;
    caps.has3DTextures = false;
    // Support is graded, not a plain yes or no: 2 when either extension is present, otherwise 1.
    // Textures and render textures get the same grade.
    const int npot = HasAnyGLExtension({"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;
    caps.npotSupport = npot;
    caps.npotRenderTextures = npot;
    caps.hasSRGBReadWrite = false;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasShadowCollectorPass = false;
    caps.noSoftShadows = true;
    const bool packedDepthStencil = HasGLExtension("GL_OES_packed_depth_stencil");
    caps.hasStencil = packedDepthStencil;
    caps.hasTwoSidedStencil = packedDepthStencil;
    // Packed depth-stencil is enough except on Adreno, where the cube map depth extension must be
    // present too. An Adreno that has the packed format alone therefore gets hasStencil true but
    // hasRenderTargetStencil false.
    caps.hasRenderTargetStencil =
        packedDepthStencil && !(caps.gpuFamilyFlags[kAdreno] && !HasGLExtension("GL_OES_depth_texture_cube_map"));
    caps.hasNativeDepthTexture = HasAnyGLExtension({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture"});
    // Derived from the two flags just above it, so it must stay below them.
    caps.hasStencilInDepthTexture = caps.hasRenderTargetStencil && caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = HasGLExtension("GL_EXT_shadow_samplers");
    caps.hasHalfFloatVertexFormat = HasGLExtension("GL_OES_vertex_half_float");
    // The format tables come after the depth-texture and shadow flags because
    // SetRenderTextureFormats copies those flags into its entries.
    SetTextureFormats(caps);
    SetRenderTextureFormats(caps);
    // The option flags no OpenGL ES 2.0 device turns on, the one that starts on included.
    caps.hasBlendLogicOps = false;
    caps.hasComputeShaders = false;
    caps.hasInstancing = false;
    caps.hasNonFullscreenClear = false;
    caps.hasRenderTo3DTexture = false;
    caps.shadowsUnavailable = true;
}
