#include "Classes/GLESScreen.h"

#include <algorithm>

#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

namespace {

constexpr int kApiOpenGLES2 = 2;
constexpr int kApiOpenGLES3 = 3;

struct GLESScreen {
    int apiCode = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
    int samples = 1;
    // A multisampled screen is resolved into this single-sampled colour on
    // its way into a window (whose format may differ from the screen's,
    // which a resolving copy does not allow); made with the first copy.
    GLuint resolveFramebuffer = 0;
    GLuint resolveRenderbuffer = 0;
    int width = 0;
    int height = 0;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
};

GLESScreen& Screen()
{
    static GLESScreen screen;
    return screen;
}

GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples)
{
    GLuint name = 0;
    GL().glGenRenderbuffers(1, &name);
    GL().glBindRenderbuffer(GL_RENDERBUFFER, name);
    if (samples > 1)
        GL().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        GL().glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return name;
}

// The quality level's sample count, within what the context offers (ES 2.0
// has no multisampled renderbuffers).
int ScreenSamples(int apiCode)
{
    const int wanted = PlayerApi::AntiAliasingLevel(1);
    if (wanted <= 1 || apiCode != kApiOpenGLES3)
        return 1;
    GLint most = 1;
    GL().glGetIntegerv(GL_MAX_SAMPLES, &most);
    return std::min(wanted, static_cast<int>(most));
}

}  // namespace

bool CreateGLESScreen(int apiCode)
{
    if ((apiCode != kApiOpenGLES2 && apiCode != kApiOpenGLES3) || Screen().framebuffer != 0)
        return true;
    GLESScreen& screen = Screen();
    const HeadlessScreen& size = GetHeadlessScreen();
    const int width = size.GetSurfaceWidth();
    const int height = size.GetSurfaceHeight();
    screen.apiCode = apiCode;
    screen.width = width;
    screen.height = height;
    const int samples = ScreenSamples(apiCode);
    screen.samples = samples;
    screen.renderbuffers[0] = MakeRenderbuffer(GL_RGBA8, width, height, samples);
    screen.renderbuffers[1] = MakeRenderbuffer(GL_DEPTH24_STENCIL8, width, height, samples);
    GL().glGenFramebuffers(1, &screen.framebuffer);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screen.renderbuffers[0]);
    // Depth and stencil attached one by one: ES 2.0 has no combined point.
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screen.renderbuffers[1]);
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screen.renderbuffers[1]);
    if (GL().glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        ErrorString("The screen's framebuffer is not complete");
        DestroyGLESScreen();
        return false;
    }
    GLESSurfaceParams params;
    params.width = width;
    params.height = height;
    params.samples = samples;
    params.highPrecision = true;
    params.isBackBuffer = true;
    params.renderbufferName = screen.renderbuffers[0];
    screen.color = PlayerApi::CreateColorSurfaceGLES(apiCode, nullptr, params);
    params.renderbufferName = screen.renderbuffers[1];
    screen.depth = PlayerApi::CreateDepthSurfaceGLES(apiCode, nullptr, params);
    PlayerApi::SetRenderSurfaceGLES(apiCode, screen.color, screen.depth, static_cast<int>(screen.framebuffer));
    PlayerApi::SetBackBuffer(screen.color, screen.depth);
    return true;
}

namespace {

// Copies the screen's colour into the window surface's back buffer, pixel
// for pixel. The device keeps its own record of the bound framebuffer and
// the scissor: both are left as they were.
void CopyScreenToWindow(GLESScreen& screen)
{
    GLint scissor = 0;
    GL().glGetIntegerv(GL_SCISSOR_TEST, &scissor);
    if (scissor)
        GL().glDisable(GL_SCISSOR_TEST);
    GLuint source = screen.framebuffer;
    if (screen.samples > 1) {
        if (screen.resolveFramebuffer == 0) {
            screen.resolveRenderbuffer = MakeRenderbuffer(GL_RGBA8, screen.width, screen.height, 1);
            GL().glGenFramebuffers(1, &screen.resolveFramebuffer);
            GL().glBindFramebuffer(GL_FRAMEBUFFER, screen.resolveFramebuffer);
            GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                           screen.resolveRenderbuffer);
        }
        GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
        GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.resolveFramebuffer);
        GL().glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, screen.width, screen.height,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = screen.resolveFramebuffer;
    }
    GL().glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    GL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    GL().glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, screen.width, screen.height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GL().glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    if (scissor)
        GL().glEnable(GL_SCISSOR_TEST);
}

}  // namespace

bool PresentGLESScreen()
{
    GLESScreen& screen = Screen();
    if (!HasGLESWindow()) {
        if (screen.framebuffer != 0)
            GL().glFinish();
        return true;
    }
    // Without a screen framebuffer the device draws into the window's own.
    if (screen.framebuffer != 0)
        CopyScreenToWindow(screen);
    return SwapGLESWindow();
}

void DestroyGLESScreen()
{
    GLESScreen& screen = Screen();
    if (screen.color != nullptr)
        PlayerApi::DestroyColorSurfaceGLES(screen.apiCode, screen.color);
    if (screen.depth != nullptr)
        PlayerApi::DestroyDepthSurfaceGLES(screen.apiCode, screen.depth);
    if (screen.resolveFramebuffer != 0) {
        GL().glDeleteFramebuffers(1, &screen.resolveFramebuffer);
        GL().glDeleteRenderbuffers(1, &screen.resolveRenderbuffer);
    }
    // The surfaces adopted the renderbuffers and the device's framebuffer
    // record the framebuffer: they are deleted with them.
    screen = GLESScreen();
}
