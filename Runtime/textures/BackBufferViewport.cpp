/*
 * Works the window rectangle out anew on each call and caches nothing, so a resized surface or a
 * newly installed source counts from the next call on.
 */
#include "Runtime/textures/BackBufferViewport.h"

#include "Runtime/devices/GfxDevice.h"

namespace {

// The registry's window rectangle before the platform layer sets it.
constexpr ViewportRect kInitialWindow{0, 0, 128, 128};

const BackBufferViewportSource* g_Source = nullptr;

}  // namespace

void SetBackBufferViewportSource(const BackBufferViewportSource* source)
{
    g_Source = source;
}

ViewportRect GetBackBufferViewport()
{
    if (g_Source != nullptr)
        return g_Source->GetBackBufferViewport();
    GfxDevice* device = CurrentGfxDevice();
    RenderSurfaceHandle color = device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
    // Covers a missing device too, since color is then null.
    if (color == nullptr || color->width <= 0 || color->height <= 0)
        return kInitialWindow;
    return {0, 0, color->width, color->height};
}
