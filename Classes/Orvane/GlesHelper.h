#pragma once

#include <cstdint>

#include "Classes/Orvane/DisplayManager.h"

class DisplayLayer;

// A display's surface on OpenGL ES: the shared record, then the view's layer,
// the surface's context and the GL objects. The on-screen colour
// renderbuffer takes its storage from the layer; an off-screen target
// texture exists when the rendering size differs from the screen's or a
// video texture cache makes the target; a multisample buffer when
// multisampling is on; one depth (and stencil) renderbuffer of the rendering
// size hangs on whichever framebuffer is rendered into. GL names are 0 when
// the object does not exist.
struct OrvaneDisplaySurfaceGLES : OrvaneDisplaySurfaceBase {
    DisplayLayer* layer = nullptr;
    // The surface's context (GLESContext.h handle).
    void* context = nullptr;
    uint32_t systemFB = 0;
    uint32_t systemColorRB = 0;
    uint32_t targetFB = 0;
    // Owned by the video texture cache when one made it.
    uint32_t targetColorRT = 0;
    uint32_t msaaFB = 0;
    uint32_t msaaColorRB = 0;
    uint32_t depthRB = 0;
    // GL_RGBA8_OES (0x8058) with use32bitColor, else GL_RGB565 (0x8D62).
    uint32_t colorFormat = 0;
    // 0x81A5 (16-bit depth), 0x81A6 (24-bit) or 0x88F0 (24-bit with 8-bit stencil).
    uint32_t depthFormat = 0;
};

// Sets the surface features of the OpenGL ES version api (kApiOpenGLES2 or
// kApiOpenGLES3; any other value is fatal): 2.0 asks the driver's extensions
// "GL_EXT_discard_framebuffer", "GL_APPLE_framebuffer_multisample" and
// "GL_OES_packed_depth_stencil"; 3.0 has all three.
void InitRenderingGLES(int api);

// A context for a display's surface. Every display's framebuffers must live
// in the context the engine's device draws with (framebuffers are not shared
// between contexts), so on this host a share context answers itself; without
// one: the process's context (GLESContext.h), made for the version the
// player allows; null when none exists.
void* CreateSurfaceContext(void* shareContext);

// Makes a context current for the length of an operation and puts back the
// one that was current before.
struct ContextGuard {
    void* previous = nullptr;
    void* guarded = nullptr;
    bool entered = false;
};
// Remembers the current context and makes the given one current when it differs.
void ContextGuardEnter(ContextGuard& guard, void* context);
// The surface's context (an empty guard for a Metal surface).
void ContextGuardEnterForSurface(ContextGuard& guard, const OrvaneDisplaySurfaceBase* surface);
// Makes the remembered context current again when it differs from the guarded one.
void ContextGuardLeave(ContextGuard& guard);
// The guard for a scope: left also when the scope ends by an exception.
class ScopedContextGuard {
public:
    explicit ScopedContextGuard(const OrvaneDisplaySurfaceBase* surface) { ContextGuardEnterForSurface(m_Guard, surface); }
    explicit ScopedContextGuard(void* context) { ContextGuardEnter(m_Guard, context); }
    ~ScopedContextGuard() { ContextGuardLeave(m_Guard); }
    ScopedContextGuard(const ScopedContextGuard&) = delete;
    ScopedContextGuard& operator=(const ScopedContextGuard&) = delete;

private:
    ContextGuard m_Guard;
};

void MakeContextCurrent(void* context);
// The bound GL_RENDERBUFFER takes its storage from the layer (its pixel size
// and colour format) / gives it back.
void AttachLayerStorage(void* context, const DisplayLayer& layer);
void DetachLayerStorage(void* context);
// After a GL call: prints "OpenGLES error 0x%04X in %s:%i\n" when GL reports an error.
void CheckGLESError(const char* file, int line);

// The on-screen buffers: colour renderbuffer over the layer and its framebuffer.
void CreateSystemRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface);
// Also deletes the depth buffer when it hangs on the system framebuffer (no
// off-screen target or multisample buffer exists).
void DestroySystemRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface);
// The off-screen target and the multisample buffer, as the record asks.
void CreateRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(OrvaneDisplaySurfaceGLES* surface);
// The depth buffer of the rendering size, attached to the rendered-into framebuffer.
void CreateSharedDepthbufferGLES(OrvaneDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(OrvaneDisplaySurfaceGLES* surface);
// The engine's render surfaces over the rendered-into buffers, and over the
// on-screen buffer when the engine renders elsewhere.
void CreateEngineRenderSurfacesGLES(OrvaneDisplaySurfaceGLES* surface);
void DestroyEngineRenderSurfacesGLES(OrvaneDisplaySurfaceGLES* surface);

// The main display's render surfaces become the engine's back buffer.
void PrepareFrameRenderingGLES();
void StartFrameRenderingGLES(OrvaneDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(OrvaneDisplaySurfaceGLES* surface);
void TeardownFrameRenderingGLES();
// Resolves the multisample buffer, lets the engine capture a pending screen
// shot, tells the render plug-ins, scales an off-screen target onto the
// screen and discards what the next frame does not read.
void PreparePresentGLES(OrvaneDisplaySurfaceGLES* surface);
// Shows the on-screen buffer: waits for GL to finish it; with a window
// surface the main display's buffer is copied into the window and shown.
void PresentGLES(OrvaneDisplaySurfaceGLES* surface);
