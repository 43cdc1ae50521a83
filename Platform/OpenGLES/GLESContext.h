#pragma once

// The OpenGL ES context of the player: one context on a surfaceless display,
// without a window surface; everything is drawn into framebuffer objects.
// The OpenGL ES version is fixed for the process by the first start. A host
// with a desktop window asks for the context on the window's X server
// instead, with a surface on the window that shows what is presented.

// Fills the caller's GL entry points once a context is current; false when
// the GL library lacks one.
using GLESEntryPointLoader = bool (*)();
// The loader every GLESContextInit runs (null: none). The engine hands
// over its GL function table's loader when it loads.
void SetGLESEntryPointLoader(GLESEntryPointLoader loader);

// Makes the context of the given major version (2: OpenGL ES 2.0, 3: 3.0,
// exactly that version) on the first call, makes it current on the calling
// thread and runs the entry-point loader. Later calls only make the context
// current again, and fail when they ask for another version. False when no
// display, configuration or context can be had, or the loader fails (the
// reason is logged as an error).
bool GLESContextInit(int majorVersion);
// Makes the context current on the calling thread; false when there is none.
bool GLESMakeMainContextCurrent();
// Leaves the calling thread without a current context.
void GLESClearCurrentContext();
// Sets lost when the context was lost since the last check (the GL
// resources must then be made again) and clears the loss; true when a
// context exists.
bool GLESDeviceCheckLost(bool& lost);
// Reports the context as lost, as a driver reset would; tests use it to
// drive the reload path.
void ReportGLESContextLost();
// The major version of the context made, 0 before GLESContextInit.
int GLESContextMajorVersion();

// The process's context as a handle (null before GLESContextInit): the
// context the rendering API was chosen with, in which every display's
// surfaces live.
void* GLESMainContext();
// The context current on the calling thread (null: none).
void* GLESCurrentContext();
// Makes the context current (null: none); the process's context with its
// window surface when it has one. False, with an error, when EGL refuses.
bool GLESMakeContextCurrent(void* context);

// Before the first GLESContextInit: the context is made on that X
// server's display (an Xlib Display*, connected through the socket
// connectionFd), with a window surface on the window (its visual must be
// visualId) that is current whenever the context is. Ignored once a context
// exists.
void UseGLESWindow(void* x11Display, unsigned long x11Window, unsigned long visualId, int connectionFd);
// Whether the context draws into a window surface.
bool HasGLESWindow();
// Shows the window surface's finished frame; false, with an error, when EGL
// refuses. Nothing without a window surface (true). Nothing either, and
// false without an error, once the server has hung up: the driver, finding
// the connection lost while it presents, spins forever.
bool SwapGLESWindow();
// Ends rendering: releases the context and destroys the window surface and
// the context; the display stays initialised (nothing of it is used again).
// A host with a window calls it before the window closes.
void StopGLESRendering();

// The context guard of a frame: while it lives the player's context is
// current (when one exists); when it goes, the context that was current
// before becomes current again if another one is, also when the frame ended
// by an exception. Nothing happens without a player context, nor while this
// layer left the player's context current on the thread (the usual frame:
// the driver is not asked; a context made current behind this layer's back
// is not seen then).
class GLESContextGuard {
public:
    GLESContextGuard();
    ~GLESContextGuard();
    GLESContextGuard(const GLESContextGuard&) = delete;
    GLESContextGuard& operator=(const GLESContextGuard&) = delete;

private:
    void* m_Display = nullptr;
    void* m_Draw = nullptr;
    void* m_Read = nullptr;
    void* m_Context = nullptr;
    bool m_Entered = false;
};
