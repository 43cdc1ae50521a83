/*
 * Resets the common part before writing the arguments, so a reused record keeps no old texture,
 * flags or actions.
 */
#include "Runtime/devices/RenderSurface.h"

void FillRenderSurface(RenderSurfaceBase& surface, int width, int height, int samples, bool isColor)
{
    surface = RenderSurfaceBase();
    surface.width = width;
    surface.height = height;
    surface.samples = samples;
    surface.isColor = isColor;
}
