#include "Runtime/devices/gles/EntryPointsGLES30.h"

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

constexpr GLenum kMaxSamplesIMG = 0x9135;
constexpr GLenum kMaxSamplesEXT = 0x8D57;

template <typename Function>
void ResolveEntry(Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(GetGLProcAddress(name));
}

}  // namespace

void LoadGLES30CoreEntryPoints(GlesEntryPointTable& table)
{
    ResolveEntry(table.genQueries, "glGenQueries");
    ResolveEntry(table.deleteQueries, "glDeleteQueries");
    ResolveEntry(table.beginQuery, "glBeginQuery");
    ResolveEntry(table.endQuery, "glEndQuery");
    ResolveEntry(table.getQueryObjectuiv, "glGetQueryObjectuiv");
    ResolveEntry(table.getProgramBinary, "glGetProgramBinary");
    ResolveEntry(table.programBinary, "glProgramBinary");
    ResolveEntry(table.getActiveUniformBlockiv, "glGetActiveUniformBlockiv");
    ResolveEntry(table.getActiveUniformBlockName, "glGetActiveUniformBlockName");
    ResolveEntry(table.uniformBlockBinding, "glUniformBlockBinding");
    ResolveEntry(table.getActiveUniformsiv, "glGetActiveUniformsiv");
    ResolveEntry(table.bindBufferBase, "glBindBufferBase");
    ResolveEntry(table.mapBufferRange, "glMapBufferRange");
    ResolveEntry(table.flushMappedBufferRange, "glFlushMappedBufferRange");
    ResolveEntry(table.unmapBuffer, "glUnmapBuffer");
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
}

void InitMultisampleRenderToTextureGLES30(GlesEntryPointTable& table, bool& available, GLenum& maxSamplesQuery)
{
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
        ResolveEntry(table.renderbufferStorageMultisample, kind.storage);
        ResolveEntry(table.framebufferTexture2DMultisample, kind.attach);
        maxSamplesQuery = kind.query;
        available = true;
        return;
    }
    table.renderbufferStorageMultisample = nullptr;
    table.framebufferTexture2DMultisample = nullptr;
    maxSamplesQuery = 0;
    available = false;
}
