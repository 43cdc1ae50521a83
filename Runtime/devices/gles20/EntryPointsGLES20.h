#pragma once

#include <GLES3/gl3.h>

struct GraphicsCaps;

// On OpenGL ES 2.0 queries, buffer mapping, program binaries, framebuffer
// discard, draw buffers and multisampling exist only as extensions whose
// names differ by vendor suffix. The device's capability set-up finds them
// here: the shared table GlesEntryPoints20() (GlesEntryPointTable.h) takes
// the entries both devices have, the record below the ones only this device
// uses. A null entry means the function is unavailable. Thread that owns
// the GL context, during device creation.
struct GLES20ExtensionEntryPoints {
    void(GL_APIENTRY* discardFramebuffer)(GLenum target, GLsizei count, const GLenum* attachments) = nullptr;
    void*(GL_APIENTRY* mapBuffer)(GLenum target, GLenum access) = nullptr;
    void(GL_APIENTRY* drawBuffers)(GLsizei count, const GLenum* buffers) = nullptr;
    void(GL_APIENTRY* resolveMultisampleFramebuffer)() = nullptr;
};

GLES20ExtensionEntryPoints& GlesExtensionEntryPoints20();

// The first address found for `name`, then `name` with "KHR", "OES", "EXT"
// and "NV" appended; null when none is found.
void* GetGLProcAddressWithSuffixes(const char* name);

// Fills the OpenGL ES 2.0 table (the common extension entries, queries,
// program binaries, buffer range mapping), clears its uniform-block entries,
// makes it the current table, then fills discard, whole-buffer mapping and
// draw buffers. The multisample entries are cleared.
void LoadGLES20ExtensionEntryPoints();

// Finds the multisample extensions: the Apple framebuffer multisample one
// (its storage and resolve functions), then the render-to-texture one of IMG
// (preferred) or EXT (its storage and texture attachment functions). A kind
// counts only when all its functions resolve; otherwise its entries are
// cleared (the storage entry is shared, so a failed render-to-texture kind
// clears it for the Apple kind too, whose flag stays). maxSamplesQuery is the
// maximum-samples query of the last kind found, untouched when none is.
void InitMultisampleExtensionsGLES20(bool* appleMultisample, bool* renderToTextureMultisample,
                                     GLenum* maxSamplesQuery);

// The entry points, the multisample flags, the capability set-up shared with
// the OpenGL ES 3.0 device, and the flags that depend on OpenGL ES 2.0
// extensions (half-float type, program binaries, fragment precision).
void InitCapsGLES20Extensions(GraphicsCaps& caps);
