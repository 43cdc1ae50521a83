#include "Runtime/devices/DrawHelpers.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/core/logging/LogAssert.h"

void GraphicsClear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    int viewport[4];
    device->GetViewport(viewport);
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 &&
                             viewport[2] == device->GetCurrentTargetWidth() &&
                             viewport[3] == device->GetCurrentTargetHeight();
    if (GetGraphicsCaps().hasNonFullscreenClear || wholeTarget)
        device->Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color);
}

void DrawClearQuad(uint32_t /*clearFlags*/, const float* /*color*/)
{
}

void DrawProceduralIndirect(GfxPrimitiveType /*topology*/, ComputeBuffer* /*argsBuffer*/, uint32_t /*argsOffset*/)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders) {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    ErrorString("Graphics.DrawProcedural with invalid buffer");
}
