/*
 * Looks up OpenGL ES 2.0 extension functions at run time and records in the capabilities what was
 * found. InitCapsGLES20Extensions drives the sequence: load the entry points, detect
 * multisampling, run the shared set-up, then set the values particular to this device. Results go
 * into two long-lived tables, the shared one and a smaller one for this device, where null marks a
 * function as unavailable. Loading must come before multisample detection because it clears the
 * entries that detection fills.
 */
#include "Runtime/devices/gles20/EntryPointsGLES20.h"

#include <GLES2/gl2ext.h>

#include <string>

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"

namespace {

constexpr GLenum kMaxSamplesApple = 0x8D57;
constexpr GLenum kMaxSamplesIMG = 0x9135;
constexpr GLenum kMaxSamplesEXT = 0x8D57;
constexpr GLenum kHalfFloatOES = 0x8D61;

template <typename Function>
void ResolveWithSuffixes(Function& entry, const char* name)
{
    // The lookup returns an untyped address; the cast takes its type from the table entry, so that
    // declaration must match the GL function's signature.
    entry = reinterpret_cast<Function>(GetGLProcAddressWithSuffixes(name));
}

}  // namespace

GLES20ExtensionEntryPoints& GlesExtensionEntryPoints20()
{
    // One instance for the whole process, created on first use with every entry null.
    static GLES20ExtensionEntryPoints entries;
    return entries;
}

void* GetGLProcAddressWithSuffixes(const char* name)
{
    if (void* address = GetGLProcAddress(name))
        return address;
    // The order decides which variant wins when a driver offers several: for glFoo, glFooKHR is
    // tried before glFooOES.
    for (const char* suffix : {"KHR", "OES", "EXT", "NV"}) {
        const std::string suffixed = std::string(name) + suffix;
        if (void* address = GetGLProcAddress(suffixed.c_str()))
            return address;
    }
    return nullptr;
}

void LoadGLES20ExtensionEntryPoints()
{
    GlesEntryPointTable& table = GlesEntryPoints20();
    LoadCommonGLExtensionEntryPoints(table);
    // The suffix search is passed in as the resolver, so these entries may come from any of the
    // vendor variants.
    ResolveQueryAndMappingEntryPoints(table, &GetGLProcAddressWithSuffixes);
    ResolveGLEntryPoint(table.getProgramBinary, "glGetProgramBinaryOES");
    ResolveGLEntryPoint(table.programBinary, "glProgramBinaryOES");
    // The uniform-block entries are nulled explicitly, so code that tests them, as
    // UniformBufferSetGLES::Flush does with bindBufferBase, skips the call on this device.
    table.getActiveUniformBlockiv = nullptr;
    table.getActiveUniformBlockName = nullptr;
    table.uniformBlockBinding = nullptr;
    table.getActiveUniformsiv = nullptr;
    table.bindBufferBase = nullptr;
    CurrentGlesEntryPoints = &table;

    GLES20ExtensionEntryPoints& extra = GlesExtensionEntryPoints20();
    ResolveWithSuffixes(extra.discardFramebuffer, "glDiscardFramebufferEXT");
    ResolveWithSuffixes(extra.mapBuffer, "glMapBufferOES");
    ResolveWithSuffixes(extra.drawBuffers, "glDrawBuffersNV");
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    extra.resolveMultisampleFramebuffer = nullptr;
}

void InitMultisampleExtensionsGLES20(bool* appleMultisample, bool* renderToTextureMultisample,
                                     GLenum* maxSamplesQuery)
{
    GlesEntryPointTable& table = GlesEntryPoints20();
    GLES20ExtensionEntryPoints& extra = GlesExtensionEntryPoints20();
    *appleMultisample = false;
    *renderToTextureMultisample = false;

    if (HasGLExtension("GL_APPLE_framebuffer_multisample")) {
        ResolveGLEntryPoint(table.renderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        ResolveGLEntryPoint(extra.resolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
        // The extension string alone is not enough: both functions must resolve before the flag is
        // set, otherwise a half-filled pair would remain.
        if (table.renderbufferStorageMultisample != nullptr && extra.resolveMultisampleFramebuffer != nullptr) {
            *appleMultisample = true;
            *maxSamplesQuery = kMaxSamplesApple;
        } else {
            table.renderbufferStorageMultisample = nullptr;
            extra.resolveMultisampleFramebuffer = nullptr;
        }
    }

    // This flag picks both function names and the query below, so the IMG and EXT variants are
    // never mixed.
    const bool img = HasGLExtension("GL_IMG_multisampled_render_to_texture");
    // Returning here keeps whatever the Apple branch found, including its query.
    if (!img && !HasGLExtension("GL_EXT_multisampled_render_to_texture"))
        return;
    ResolveGLEntryPoint(table.renderbufferStorageMultisample,
            img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
    ResolveGLEntryPoint(table.framebufferTexture2DMultisample,
            img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
    // When this kind is found after the Apple one, both flags are true and its query replaces the
    // Apple query.
    if (table.renderbufferStorageMultisample != nullptr && table.framebufferTexture2DMultisample != nullptr) {
        *renderToTextureMultisample = true;
        *maxSamplesQuery = img ? kMaxSamplesIMG : kMaxSamplesEXT;
    } else {
        table.renderbufferStorageMultisample = nullptr;
        table.framebufferTexture2DMultisample = nullptr;
    }
}

void InitCapsGLES20Extensions(GraphicsCaps& caps)
{
    LoadGLES20ExtensionEntryPoints();
    // Starts from the present value, so the capability is written back unchanged when no
    // multisample extension is found.
    GLenum query = caps.maxSamplesQuery;
    InitMultisampleExtensionsGLES20(&caps.hasAppleFramebufferMultisample, &caps.hasMultisampledRenderToTexture,
                                    &query);
    caps.maxSamplesQuery = query;
    // Automatic resolve follows the render-to-texture kind alone. With only the Apple extension,
    // hasMultiSample is true and hasMultiSampleAutoResolve is false.
    caps.hasMultiSampleAutoResolve = caps.hasMultisampledRenderToTexture;
    caps.hasMultiSample = caps.hasAppleFramebufferMultisample || caps.hasMultisampledRenderToTexture;
    InitCapsGLESShared(caps);
    // This and the assignments below follow the shared set-up, so the values given here are the
    // ones that remain.
    caps.halfFloatType = kHalfFloatOES;
    // The cache is initialised only if the extension is reported, and the capability also needs
    // that initialisation to succeed.
    caps.hasProgramBinaryCache = HasGLExtension("GL_OES_get_program_binary") && InitShaderBinaryCache();
    caps.builtinsInUniformBlocks = false;
    caps.highPrecisionFragment = caps.gpuFamilyFlags[3] || caps.gpuFamilyFlags[2];
}
