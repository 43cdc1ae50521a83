// Render state of the OpenGL ES 3.0 device: what differs from the shared
// device in blend state, clear, viewport, scissor and reset. Render targets
// are bound when set, so viewport and scissor reach GL at once.
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

void GfxDeviceGLES30::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (!TakeBlendState(state, alphaRef))
        return;
    const BlendSetup& desc = state->sourceState;
    ApplyColorMask(CurrentTargetHasColor() ? desc.renderTargetWriteMask : 0);
    // Min and max are core in 3.0.
    ApplyBlending(desc, true);
    ApplyAlphaTest(desc.alphaTest, alphaRef);
}

void GfxDeviceGLES30::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    ClearBoundTarget(clearFlags, color, depth, stencil, CurrentTargetHasColor());
}

void GfxDeviceGLES30::SetViewport(int x, int y, int width, int height)
{
    StoreViewport(x, y, width, height);
    GL().glViewport(x, y, width, height);
}

void GfxDeviceGLES30::SetScissorRect(int x, int y, int width, int height)
{
    StoreScissor(x, y, width, height);
    GL().glScissor(x, y, width, height);
}

void GfxDeviceGLES30::InvalidateState()
{
    ForgetRenderState();
    m_CurrentFramebuffer = nullptr;
    DisableVertexAttributes();
    ApplyWinding();
    ResetDepthAndBuiltins();
    if (m_Immediate)
        m_Immediate->Invalidate();
}
