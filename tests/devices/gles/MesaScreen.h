#pragma once

#include <GLES3/gl3.h>

#include "Runtime/devices/RenderSurface.h"
#include "devices/gles/MesaGLES.h"

class GfxDevice;

// An OpenGL ES 3.0 context on Mesa with the GLES 3.0 device's capabilities
// and a size x size (or width x height) framebuffer bound as the screen: an
// RGBA8 colour
// renderbuffer and, unless colour only is asked for, a D24S8 depth-stencil
// one. Nothing is made when the context does not start (mesa.started).
class MesaScreen {
public:
    enum Attachments { kColorAndDepth, kColorOnly };

    explicit MesaScreen(int size, Attachments attachments = kColorAndDepth);
    MesaScreen(int width, int height, Attachments attachments = kColorAndDepth);
    ~MesaScreen();
    MesaScreen(const MesaScreen&) = delete;
    MesaScreen& operator=(const MesaScreen&) = delete;

    // The device's high-precision colour and depth surfaces over the two
    // renderbuffers, made the current target (this framebuffer) and the
    // device's back buffer.
    void AttachTo(GfxDevice& device, RenderSurfaceHandle& color, RenderSurfaceHandle& depth) const;

    MesaGLES mesa;
    GLuint renderbuffers[2] = {};
    GLuint framebuffer = 0;
    bool complete = false;
    int width = 0;
    int height = 0;
};
