#include "Platform/OpenGLES/GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <malloc.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"

namespace {

struct ContextState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int majorVersion = 0;
    bool lost = false;
};

// The desktop window asked for before the context is made.
struct WindowRequest {
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long visualId = 0;
    int connectionFd = -1;
};

ContextState g_State;
// Whether this layer last left the player's context current on this thread.
thread_local bool t_PlayerContextCurrent = false;
WindowRequest g_Window;
GLESEntryPointLoader g_EntryPointLoader = nullptr;

// Whether the peer of the socket has closed it or it failed, without reading.
bool HasHungUp(int fd)
{
    if (fd < 0)
        return false;
    pollfd connection{fd, POLLRDHUP, 0};
    return poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

bool Fail(const char* what)
{
    char message[256];
    std::snprintf(message, sizeof(message), "OpenGL ES context: %s (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    ErrorString(message);
    return false;
}

// The surfaceless display, or the window's X server when a window was asked for.
EGLDisplay OpenDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    if (g_Window.display != nullptr)
        return getPlatformDisplay(EGL_PLATFORM_X11_KHR, g_Window.display, nullptr);
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// A configuration of the version; for a window one with 8-bit colour that
// draws on the window's visual.
bool ChooseConfig(EGLDisplay display, int majorVersion, EGLConfig& chosen)
{
    const EGLint renderable = majorVersion == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT;
    if (g_Window.display == nullptr) {
        // No window surfaces exist on this display: any configuration of the
        // version serves, since drawing goes to framebuffer objects.
        const EGLint attributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
        EGLint count = 0;
        return eglChooseConfig(display, attributes, &chosen, 1, &count) == EGL_TRUE && count >= 1;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, renderable,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, configs, 64, &count) != EGL_TRUE)
        return false;
    for (EGLint i = 0; i < count; ++i) {
        EGLint visual = 0;
        eglGetConfigAttrib(display, configs[i], EGL_NATIVE_VISUAL_ID, &visual);
        if (static_cast<unsigned long>(visual) == g_Window.visualId) {
            chosen = configs[i];
            return true;
        }
    }
    return false;
}

// The software rasteriser runs a thread per core in the process. Each time
// the C library hands the top of its heap back to the system, every core
// that runs one of those threads must flush its address translations, and
// linking a program frees and takes back large blocks: left alone, that
// churn costs far more than the link itself (milliseconds instead of a tenth
// of one). The heap therefore keeps up to 64 MB free at its top and grows in
// steps of 16 MB.
void KeepHeapTopForRasteriserThreads()
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

bool MakeContext(int majorVersion)
{
    KeepHeapTopForRasteriserThreads();
    // The driver otherwise hands out the newest version it has; the override
    // must be in place before the display is initialised.
    setenv("MESA_GLES_VERSION_OVERRIDE", majorVersion == 2 ? "2.0" : "3.0", 1);
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
        return Fail(g_Window.display != nullptr ? "no display on the X server" : "no surfaceless display");
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return Fail("the display does not initialise");
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return Fail("OpenGL ES is not available");
    EGLConfig config = nullptr;
    if (!ChooseConfig(display, majorVersion, config))
        return Fail(g_Window.display != nullptr ? "no configuration for the window" : "no configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("the context cannot be made");
    if (g_Window.display != nullptr) {
        g_State.surface = eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(g_Window.window),
                                                 nullptr);
        if (g_State.surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            return Fail("the window surface cannot be made");
        }
    }
    g_State.display = display;
    g_State.context = context;
    g_State.majorVersion = majorVersion;
    return true;
}

}  // namespace

void SetGLESEntryPointLoader(GLESEntryPointLoader loader)
{
    g_EntryPointLoader = loader;
}

bool GLESContextInit(int majorVersion)
{
    if (majorVersion != 2 && majorVersion != 3) {
        ErrorString("OpenGL ES context: only versions 2 and 3 can be made");
        return false;
    }
    if (g_State.context == EGL_NO_CONTEXT && !MakeContext(majorVersion))
        return false;
    if (g_State.majorVersion != majorVersion) {
        ErrorString("OpenGL ES context: the process already runs another OpenGL ES version");
        return false;
    }
    if (!GLESMakeMainContextCurrent())
        return false;
    if (g_EntryPointLoader != nullptr && !g_EntryPointLoader()) {
        ErrorString("OpenGL ES context: the GL library lacks functions the engine calls");
        return false;
    }
    return true;
}

bool GLESMakeMainContextCurrent()
{
    if (g_State.context == EGL_NO_CONTEXT)
        return false;
    if (eglMakeCurrent(g_State.display, g_State.surface, g_State.surface, g_State.context) != EGL_TRUE) {
        t_PlayerContextCurrent = false;
        return Fail("the context cannot be made current");
    }
    t_PlayerContextCurrent = true;
    // The frame loop paces the frames itself; presenting does not wait for the display.
    if (g_State.surface != EGL_NO_SURFACE)
        eglSwapInterval(g_State.display, 0);
    return true;
}

void GLESClearCurrentContext()
{
    if (g_State.display != EGL_NO_DISPLAY)
        eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_PlayerContextCurrent = false;
}

bool GLESDeviceCheckLost(bool& lost)
{
    lost = g_State.lost;
    g_State.lost = false;
    return g_State.context != EGL_NO_CONTEXT;
}

void ReportGLESContextLost()
{
    g_State.lost = true;
}

int GLESContextMajorVersion()
{
    return g_State.majorVersion;
}

void* GLESMainContext()
{
    return g_State.context;
}

void* GLESCurrentContext()
{
    return eglGetCurrentContext();
}

bool GLESMakeContextCurrent(void* context)
{
    if (context == nullptr) {
        GLESClearCurrentContext();
        return true;
    }
    if (context == g_State.context)
        return GLESMakeMainContextCurrent();
    t_PlayerContextCurrent = false;
    if (eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context)) != EGL_TRUE)
        return Fail("the context cannot be made current");
    return true;
}

void UseGLESWindow(void* x11Display, unsigned long x11Window, unsigned long visualId, int connectionFd)
{
    if (g_State.context == EGL_NO_CONTEXT)
        g_Window = WindowRequest{x11Display, x11Window, visualId, connectionFd};
}

bool HasGLESWindow()
{
    return g_State.surface != EGL_NO_SURFACE;
}

bool SwapGLESWindow()
{
    if (g_State.surface == EGL_NO_SURFACE)
        return true;
    // Checked last before the swap: from here to the driver's own look at the
    // connection nothing touches the socket, so it cannot find it lost there.
    if (HasHungUp(g_Window.connectionFd))
        return false;
    if (eglSwapBuffers(g_State.display, g_State.surface) != EGL_TRUE)
        return Fail("the window surface cannot be presented");
    return true;
}

void StopGLESRendering()
{
    if (g_State.display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_PlayerContextCurrent = false;
    if (g_State.surface != EGL_NO_SURFACE)
        eglDestroySurface(g_State.display, g_State.surface);
    eglDestroyContext(g_State.display, g_State.context);
    // The display stays initialised: terminating it unloads the driver,
    // which would strand the driver's own allocations until exit.
    g_State = ContextState();
    g_Window = WindowRequest();
}

GLESContextGuard::GLESContextGuard()
{
    if (g_State.context == EGL_NO_CONTEXT)
        return;
    // Already current (the usual frame): nothing to make current, nothing to
    // restore, and no driver query.
    if (t_PlayerContextCurrent)
        return;
    m_Context = eglGetCurrentContext();
    if (m_Context == g_State.context)
        return;
    m_Display = eglGetCurrentDisplay();
    m_Draw = eglGetCurrentSurface(EGL_DRAW);
    m_Read = eglGetCurrentSurface(EGL_READ);
    m_Entered = GLESMakeMainContextCurrent();
}

GLESContextGuard::~GLESContextGuard()
{
    if (!m_Entered || eglGetCurrentContext() == static_cast<EGLContext>(m_Context))
        return;
    t_PlayerContextCurrent = false;
    if (m_Context == EGL_NO_CONTEXT)
        eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else
        eglMakeCurrent(static_cast<EGLDisplay>(m_Display), static_cast<EGLSurface>(m_Draw),
                       static_cast<EGLSurface>(m_Read), static_cast<EGLContext>(m_Context));
}
