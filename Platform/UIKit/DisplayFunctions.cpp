/*
 * Forwards each display call to the installed host, or answers for the built-in screen when there
 * is none. CanUseTextureCache is the exception and needs no host.
 */
#include "Platform/UIKit/DisplayFunctions.h"

#include "Platform/UIKit/HeadlessScreen.h"

namespace {
// Borrowed, not owned: the host must be uninstalled with a null pointer before it is destroyed.
DisplayFunctionsHost* g_Host = nullptr;
}

void ServeDisplayFunctions(DisplayFunctionsHost* host)
{
    g_Host = host;
}

int DisplayCount()
{
    return g_Host != nullptr ? g_Host->DisplayCount() : 1;
}

bool DisplayAvailable(void* screen)
{
    return g_Host != nullptr ? g_Host->DisplayAvailable(screen) : screen == nullptr;
}

void GetDisplaySystemSize(void* screen, int* width, int* height)
{
    if (g_Host != nullptr) {
        g_Host->GetDisplaySystemSize(screen, width, height);
        return;
    }
    // Without a host, a non-null screen is unknown and reports 0 x 0; either output pointer may be
    // null.
    const HeadlessScreen& main = GetHeadlessScreen();
    if (width != nullptr)
        *width = screen == nullptr ? main.GetSurfaceWidth() : 0;
    if (height != nullptr)
        *height = screen == nullptr ? main.GetSurfaceHeight() : 0;
}

void GetDisplayRenderingBuffers(void* screen, void** color, void** depth)
{
    if (g_Host != nullptr) {
        g_Host->GetDisplayRenderingBuffers(screen, color, depth);
        return;
    }
    // Clears the outputs so that callers do not go on with stale buffers.
    if (color != nullptr)
        *color = nullptr;
    if (depth != nullptr)
        *depth = nullptr;
}

void SetDisplayRenderingResolution(void* screen, unsigned width, unsigned height)
{
    if (g_Host != nullptr)
        g_Host->SetDisplayRenderingResolution(screen, width, height);
}

void StartFrameRenderingAllDisplays()
{
    if (g_Host != nullptr)
        g_Host->StartFrameRenderingAllDisplays();
}

bool CanUseTextureCache()
{
    return true;
}
