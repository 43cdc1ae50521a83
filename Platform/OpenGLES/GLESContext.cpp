#include "Platform/OpenGLES/GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/gles/GLFunctions.h"

namespace {

struct ContextState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    int majorVersion = 0;
    bool lost = false;
};

ContextState g_State;

bool Fail(const char* what)
{
    char message[256];
    std::snprintf(message, sizeof(message), "OpenGL ES context: %s (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    ErrorString(message);
    return false;
}

EGLDisplay OpenSurfacelessDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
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
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return Fail("no surfaceless display");
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return Fail("the display does not initialise");
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return Fail("OpenGL ES is not available");
    // No window surfaces exist on this display: any configuration of the
    // version serves, since drawing goes to framebuffer objects.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                       majorVersion == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
        return Fail("no configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("the context cannot be made");
    g_State.display = display;
    g_State.context = context;
    g_State.majorVersion = majorVersion;
    return true;
}

}  // namespace

bool StartGLESRendering(int majorVersion)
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
    if (!AcquireGLESContext())
        return false;
    if (!LoadGLFunctions()) {
        ErrorString("OpenGL ES context: the GL library lacks functions the engine calls");
        return false;
    }
    return true;
}

bool AcquireGLESContext()
{
    if (g_State.context == EGL_NO_CONTEXT)
        return false;
    if (eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_State.context) != EGL_TRUE)
        return Fail("the context cannot be made current");
    return true;
}

void ReleaseGLESContext()
{
    if (g_State.display != EGL_NO_DISPLAY)
        eglMakeCurrent(g_State.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool CheckGLESContext(bool& reloadNeeded)
{
    reloadNeeded = g_State.lost;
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
