/*
 * Fills the shared table with the functions that the ES 3.0 device calls through pointers. The
 * core loader comes first, because it clears the two multisample entries that the second function
 * then fills from whichever extension the driver lists.
 */
#include "Runtime/devices/gles/EntryPointsGLES30.h"

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

// The two extensions use different enum values for the same query, so the value has to travel with
// the extension that was chosen.
constexpr GLenum kMaxSamplesIMG = 0x9135;
constexpr GLenum kMaxSamplesEXT = 0x8D57;

}  // namespace

void LoadGLES30CoreEntryPoints(GlesEntryPointTable& table)
{
    ResolveQueryAndMappingEntryPoints(table, &GetGLProcAddress);
    ResolveGLEntryPoint(table.getProgramBinary, "glGetProgramBinary");
    ResolveGLEntryPoint(table.programBinary, "glProgramBinary");
    ResolveGLEntryPoint(table.getActiveUniformBlockiv, "glGetActiveUniformBlockiv");
    ResolveGLEntryPoint(table.getActiveUniformBlockName, "glGetActiveUniformBlockName");
    ResolveGLEntryPoint(table.uniformBlockBinding, "glUniformBlockBinding");
    ResolveGLEntryPoint(table.getActiveUniformsiv, "glGetActiveUniformsiv");
    ResolveGLEntryPoint(table.bindBufferBase, "glBindBufferBase");
    // Cleared so that no pointer from an earlier load stays behind. Running this after
    // InitMultisampleRenderToTextureGLES30 would wipe out that function's choice.
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
}

void InitMultisampleRenderToTextureGLES30(GlesEntryPointTable& table, bool& available, GLenum& maxSamplesQuery)
{
    // Each row keeps an extension's name, its two functions and its query together, so entries of
    // the two extensions are never mixed. Row order is the order of preference: a driver listing
    // both gets the IMG row.
    const struct {
        const char* extension;
        const char* storage;
        const char* attach;
        GLenum query;
    } kinds[] = {
        {"GL_IMG_multisampled_render_to_texture", "glRenderbufferStorageMultisampleIMG",
         "glFramebufferTexture2DMultisampleIMG", kMaxSamplesIMG},
        {"GL_EXT_multisampled_render_to_texture", "glRenderbufferStorageMultisampleEXT",
         "glFramebufferTexture2DMultisampleEXT", kMaxSamplesEXT},
    };
    for (const auto& kind : kinds) {
        if (!HasGLExtension(kind.extension))
            continue;
        ResolveGLEntryPoint(table.renderbufferStorageMultisample, kind.storage);
        ResolveGLEntryPoint(table.framebufferTexture2DMultisample, kind.attach);
        maxSamplesQuery = kind.query;
        available = true;
        return;
    }
    // Reached only when neither extension is listed; all four outputs are written, so nothing is
    // left over from an earlier context.
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    maxSamplesQuery = 0;
    available = false;
}
