/*
 * Sets up an offscreen framebuffer on a new GL context and lends it to a graphics device as its
 * screen. The constructor starts the context, fills the capabilities, then makes the renderbuffers
 * and leaves the framebuffer bound; the destructor deletes them while the context member still
 * exists. AttachTo comes after that and wraps the same renderbuffers in device surfaces.
 */
#include "devices/gles/MesaScreen.h"

#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"

MesaScreen::MesaScreen(int size, Attachments attachments) : MesaScreen(size, size, attachments) {}

MesaScreen::MesaScreen(int width, int height, Attachments attachments) : mesa(3), width(width), height(height)
{
    if (!mesa.started)
        return;
    SetGLESExtensionString(nullptr);
    InitCapsGLES30Device(GetGraphicsCaps());
    const int count = attachments == kColorAndDepth ? 2 : 1;
    glGenRenderbuffers(count, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    if (attachments == kColorAndDepth) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    }
    // Asked once, after the last attachment, so the flag describes the finished framebuffer.
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

MesaScreen::~MesaScreen()
{
    if (!mesa.started)
        return;
    glDeleteFramebuffers(1, &framebuffer);
    // With colour only, the second name was never generated and is still 0, so one name is
    // deleted.
    glDeleteRenderbuffers(renderbuffers[1] != 0 ? 2 : 1, renderbuffers);
}

void MesaScreen::AttachTo(GfxDevice& device, RenderSurfaceHandle& color, RenderSurfaceHandle& depth) const
{
    GLESSurfaceParams params;
    params.width = width;
    params.height = height;
    params.highPrecision = true;
    params.isBackBuffer = true;
    params.renderbufferName = renderbuffers[0];
    color = device.CreateColorSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
    // The size and flags are shared by both surfaces and only the name changes; for a colour-only
    // screen it is 0.
    params.renderbufferName = renderbuffers[1];
    depth = device.CreateDepthSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
    device.SetRenderSurfaceGLES(GLESDeviceLayer{}, color, depth, framebuffer);
    device.SetBackBufferGLES(GLESDeviceLayer{}, color, depth);
}
