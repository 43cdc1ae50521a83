/*
 * Lists the GL functions once, as macros that apply a given macro X to each entry, and builds the
 * table type from that list. GLFunctions expands the list into one pointer member per function,
 * and LoadGLFunctions expands it again into one lookup per function, so the two cannot drift
 * apart. To add a function, add one X line to one of the lists, and it becomes both a member and a
 * requirement for loading. Callers load or install a table first and then call through GL(), as in
 * GL().glClear(mask).
 */
#pragma once

#include <GLES3/gl3.h>

// Every GL call of the OpenGL ES devices goes through one table of function
// pointers. The table is filled from the GL library when a context is made
// (LoadGLFunctions); a test may install a table of its own that logs, answers
// or forwards the calls. Only the thread that owns the GL context uses it.

// Buffers, vertex arrays, draws, framebuffers and renderbuffers of the
// OpenGL ES 3.0 device's buffer and render-target code.
#define ORVANE_GL_BUFFER_AND_TARGET_FUNCTIONS(X)                                                                     \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                   \
      (target, offset, size, data))                                                                                  \
    X(void, glVertexAttribPointer,                                                                                   \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),            \
      (index, size, type, normalized, stride, pointer))                                                              \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                      \
    X(void, glDisableVertexAttribArray, (GLuint index), (index))                                                     \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                          \
      (mode, count, type, indices))                                                                                  \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                           \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                                 \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                        \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                           \
    X(void, glFramebufferTexture2D,                                                                                  \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),                             \
      (target, attachment, textarget, texture, level))                                                               \
    X(void, glFramebufferRenderbuffer,                                                                               \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                            \
      (target, attachment, renderbuffertarget, renderbuffer))                                                        \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                                   \
    X(void, glDrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))                                               \
    X(void, glInvalidateFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum* attachments),             \
      (target, numAttachments, attachments))                                                                         \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                              \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                     \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                        \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),            \
      (target, internalformat, width, height))                                                                       \
    X(void, glRenderbufferStorageMultisample,                                                                        \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height),                        \
      (target, samples, internalformat, width, height))                                                              \
    X(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))                                             \
    X(void, glTexImage2D,                                                                                            \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, \
       GLenum type, const void* pixels),                                                                             \
      (target, level, internalformat, width, height, border, format, type, pixels))

// Texture uploads of the OpenGL ES 3.0 device beyond glTexImage2D.
#define ORVANE_GL_TEXTURE_UPLOAD_FUNCTIONS(X)                                                                        \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                              \
    X(void, glCompressedTexImage2D,                                                                                  \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,              \
       GLsizei imageSize, const void* data),                                                                         \
      (target, level, internalformat, width, height, border, imageSize, data))                                       \
    X(void, glTexSubImage2D,                                                                                         \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,       \
       GLenum type, const void* pixels),                                                                             \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                        \
    X(void, glCompressedTexSubImage2D,                                                                               \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,       \
       GLsizei imageSize, const void* data),                                                                         \
      (target, level, xoffset, yoffset, width, height, format, imageSize, data))                                     \
    X(void, glTexImage3D,                                                                                            \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth,              \
       GLint border, GLenum format, GLenum type, const void* pixels),                                                \
      (target, level, internalformat, width, height, depth, border, format, type, pixels))

// Vertex arrays, transform feedback and uniform-buffer bindings of the
// OpenGL ES 3.0 device's GPU skinning.
#define ORVANE_GL_TRANSFORM_FEEDBACK_FUNCTIONS(X)                                                                    \
    X(void, glGenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays))                                             \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                                    \
    X(void, glBindVertexArray, (GLuint array), (array))                                                              \
    X(void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer),     \
      (index, size, type, stride, pointer))                                                                          \
    X(void, glTransformFeedbackVaryings,                                                                             \
      (GLuint program, GLsizei count, const GLchar* const* varyings, GLenum bufferMode),                             \
      (program, count, varyings, bufferMode))                                                                        \
    X(void, glGenTransformFeedbacks, (GLsizei n, GLuint* ids), (n, ids))                                             \
    X(void, glDeleteTransformFeedbacks, (GLsizei n, const GLuint* ids), (n, ids))                                    \
    X(void, glBindTransformFeedback, (GLenum target, GLuint id), (target, id))                                       \
    X(void, glBeginTransformFeedback, (GLenum primitiveMode), (primitiveMode))                                       \
    X(void, glEndTransformFeedback, (), ())                                                                          \
    X(GLuint, glGetUniformBlockIndex, (GLuint program, const GLchar* name), (program, name))                         \
    X(void, glUniformBlockBinding, (GLuint program, GLuint index, GLuint binding), (program, index, binding))        \
    X(void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer), (target, index, buffer))                 \
    X(void, glFlush, (), ())

// The functions of the table: X(return type, name, (parameters), (arguments)).
#define ORVANE_GL_FUNCTIONS(X)                                                                                       \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                                            \
    ORVANE_GL_BUFFER_AND_TARGET_FUNCTIONS(X)                                                                         \
    ORVANE_GL_TEXTURE_UPLOAD_FUNCTIONS(X)                                                                            \
    ORVANE_GL_TRANSFORM_FEEDBACK_FUNCTIONS(X)                                                                        \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))                                               \
    X(GLenum, glGetError, (), ())                                                                                    \
    X(void, glEnable, (GLenum cap), (cap))                                                                           \
    X(void, glDisable, (GLenum cap), (cap))                                                                          \
    X(void, glBlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha),                   \
      (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                          \
    X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                       \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),                          \
      (red, green, blue, alpha))                                                                                     \
    X(void, glDepthFunc, (GLenum func), (func))                                                                      \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                                   \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                 \
    X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))      \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                            \
    X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                          \
      (face, sfail, dpfail, dppass))                                                                                 \
    X(void, glStencilMask, (GLuint mask), (mask))                                                                    \
    X(void, glCullFace, (GLenum mode), (mode))                                                                       \
    X(void, glFrontFace, (GLenum mode), (mode))                                                                      \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                       \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                    \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                     \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))      \
    X(void, glClearDepthf, (GLfloat d), (d))                                                                         \
    X(void, glClearStencil, (GLint s), (s))                                                                          \
    X(void, glClear, (GLbitfield mask), (mask))                                                                      \
    X(void, glFinish, (), ())                                                                                        \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                            \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                       \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                    \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                     \
    X(void, glReadPixels,                                                                                            \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),                   \
      (x, y, width, height, format, type, pixels))                                                                   \
    X(void, glReadBuffer, (GLenum src), (src))                                                                       \
    X(void, glCopyTexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,                    \
       GLsizei height),                                                                                              \
      (target, level, xoffset, yoffset, x, y, width, height))                                                        \
    X(void, glGenerateMipmap, (GLenum target), (target))                                                             \
    X(void, glBlitFramebuffer,                                                                                       \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,                    \
       GLint dstY1, GLbitfield mask, GLenum filter),                                                                 \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                                        \
    X(void, glUseProgram, (GLuint program), (program))                                                               \
    X(GLuint, glCreateProgram, (), ())                                                                               \
    X(void, glDeleteProgram, (GLuint program), (program))                                                            \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                                 \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                               \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),        \
      (shader, count, string, length))                                                                               \
    X(void, glCompileShader, (GLuint shader), (shader))                                                              \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                    \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),                  \
      (shader, bufSize, length, infoLog))                                                                            \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                      \
    X(void, glLinkProgram, (GLuint program), (program))                                                              \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))                 \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),                \
      (program, bufSize, length, infoLog))                                                                           \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))         \
    X(void, glGetActiveAttrib,                                                                                       \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),     \
      (program, index, bufSize, length, size, type, name))                                                           \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))                             \
    X(void, glGetActiveUniform,                                                                                      \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),     \
      (program, index, bufSize, length, size, type, name))                                                           \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                            \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                                 \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))           \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))           \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))           \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))           \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))             \
    X(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))             \
    X(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))             \
    X(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))             \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),          \
      (location, count, transpose, value))                                                                           \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),          \
      (location, count, transpose, value))                                                                           \
    X(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                                \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                       \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                          \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))

// A plain set of pointers with no ownership: copying a table copies the pointers and nothing else.
// A table that changes only a few calls can therefore start as a copy of LoadedGLFunctions() and
// have those entries replaced. Members carry the names of the GL functions, so a call through the
// table takes the same arguments as the direct call. No entry is checked for null on the way, so a
// table put together by hand needs an entry for each function its callers reach.
struct GLFunctions {
// Turns one list entry into a member. X(GLint, glGetAttribLocation, (GLuint program, const GLchar*
// name), (program, name)) becomes GLint (GL_APIENTRY* glGetAttribLocation)(GLuint program, const
// GLchar* name) = nullptr. The parameters sit in their own parentheses in the list, so their
// commas do not split the macro argument. GL_APIENTRY gives the pointer the library's calling
// convention and has to match the cast in LoadGLFunctions. The fourth column, the bare argument
// names, suits macros that write a forwarding function: params gives its signature and args the
// call it passes on.
#define ORVANE_GL_FUNCTION_POINTER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    // Members come in list order: glGetString, the three sublists, then the rest. An entry added
    // to a sublist moves those after it, so fill tables by member name and not by position. The
    // list holds OpenGL ES 3.0 functions such as glBindVertexArray and glBeginTransformFeedback,
    // so a library that exports only the 2.0 set makes LoadGLFunctions return false.
    ORVANE_GL_FUNCTIONS(ORVANE_GL_FUNCTION_POINTER)
#undef ORVANE_GL_FUNCTION_POINTER
};

// The table in use. Before any is loaded or installed every entry is null.
const GLFunctions& GL();
// Installs a table (null: the empty one); returns the one it replaces.
const GLFunctions* SetGLFunctions(const GLFunctions* table);
// Fills the process's own table from the GL library and installs it; false
// when the library or any of its functions is missing (nothing is installed).
bool LoadGLFunctions();
// The process's own table as LoadGLFunctions filled it (entries null before).
const GLFunctions& LoadedGLFunctions();
