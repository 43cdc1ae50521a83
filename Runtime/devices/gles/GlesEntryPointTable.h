#pragma once

#include <GLES3/gl3.h>

// GL entry points that the OpenGL ES devices do not link directly: a null
// entry means the function is unavailable. One table for each device
// (GlesEntryPoints20, GlesEntryPoints30); CurrentGlesEntryPoints designates the
// one in use, and every call of an optional function goes through it.
// Thread that owns the GL context.

using GlesDebugProc = void(GL_APIENTRY*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                          const GLchar* message, const void* userParam);

struct GlesEntryPointTable {
    void(GL_APIENTRY* pushGroupMarker)(GLsizei length, const GLchar* marker) = nullptr;
    void(GL_APIENTRY* popGroupMarker)() = nullptr;
    void(GL_APIENTRY* genQueries)(GLsizei n, GLuint* ids) = nullptr;
    void(GL_APIENTRY* deleteQueries)(GLsizei n, const GLuint* ids) = nullptr;
    void(GL_APIENTRY* beginQuery)(GLenum target, GLuint id) = nullptr;
    void(GL_APIENTRY* endQuery)(GLenum target) = nullptr;
    void(GL_APIENTRY* getQueryObjectuiv)(GLuint id, GLenum pname, GLuint* params) = nullptr;
    void(GL_APIENTRY* getProgramBinary)(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat,
                                        void* binary) = nullptr;
    void(GL_APIENTRY* programBinary)(GLuint program, GLenum binaryFormat, const void* binary,
                                     GLsizei length) = nullptr;
    // Uniform blocks: the OpenGL ES 3.0 device only.
    void(GL_APIENTRY* getActiveUniformBlockiv)(GLuint program, GLuint index, GLenum pname,
                                               GLint* params) = nullptr;
    void(GL_APIENTRY* getActiveUniformBlockName)(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length,
                                                 GLchar* name) = nullptr;
    void(GL_APIENTRY* uniformBlockBinding)(GLuint program, GLuint index, GLuint binding) = nullptr;
    void(GL_APIENTRY* getActiveUniformsiv)(GLuint program, GLsizei count, const GLuint* indices, GLenum pname,
                                           GLint* params) = nullptr;
    void(GL_APIENTRY* bindBufferBase)(GLenum target, GLuint index, GLuint buffer) = nullptr;
    void*(GL_APIENTRY* mapBufferRange)(GLenum target, GLintptr offset, GLsizeiptr length,
                                       GLbitfield access) = nullptr;
    GLboolean(GL_APIENTRY* unmapBuffer)(GLenum target) = nullptr;
    void(GL_APIENTRY* flushMappedBufferRange)(GLenum target, GLintptr offset, GLsizeiptr length) = nullptr;
    void(GL_APIENTRY* renderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                                      GLsizei height) = nullptr;
    void(GL_APIENTRY* alphaFuncQCOM)(GLenum func, GLfloat ref) = nullptr;
    void(GL_APIENTRY* debugMessageControl)(GLenum source, GLenum type, GLenum severity, GLsizei count,
                                           const GLuint* ids, GLboolean enabled) = nullptr;
    void(GL_APIENTRY* debugMessageCallback)(GlesDebugProc callback, const void* userParam) = nullptr;
    void(GL_APIENTRY* queryCounter)(GLuint id, GLenum target) = nullptr;
    void(GL_APIENTRY* getQueryObjectui64v)(GLuint id, GLenum pname, GLuint64* params) = nullptr;
    void(GL_APIENTRY* framebufferTexture2DMultisample)(GLenum target, GLenum attachment, GLenum textarget,
                                                       GLuint texture, GLint level, GLsizei samples) = nullptr;
};

GlesEntryPointTable& GlesEntryPoints20();
GlesEntryPointTable& GlesEntryPoints30();
// The table in use; each device's loader points it at its own.
extern GlesEntryPointTable* CurrentGlesEntryPoints;

// The address of a GL function, null when absent. Core names are looked up in
// the program image (opened once for the process); other names are asked of
// EGL, which answers extension names whether or not the driver has them: an
// optional function counts as present only when its extension is listed.
void* GetGLProcAddress(const char* name);
// Points entry at the function of that name (null when there is none).
template <typename Function>
void ResolveGLEntryPoint(Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(GetGLProcAddress(name));
}
// Replaces the resolver GetGLProcAddress asks (null: the one above); returns
// the one it replaces.
using GLProcAddressResolver = void* (*)(const char* name);
GLProcAddressResolver SetGLProcAddressResolver(GLProcAddressResolver resolver);
// Fills the occlusion-query and buffer-range-mapping entries, which both
// devices have, with what lookup finds for their core names (GetGLProcAddress
// on 3.0; on 2.0 a lookup that also tries the vendor suffixes).
void ResolveQueryAndMappingEntryPoints(GlesEntryPointTable& table, GLProcAddressResolver lookup);

// Fills the entries both devices load alike: group markers, the Qualcomm
// alpha function, the timer query entries and KHR debug output.
void LoadCommonGLExtensionEntryPoints(GlesEntryPointTable& table);
