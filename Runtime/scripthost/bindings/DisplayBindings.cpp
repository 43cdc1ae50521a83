// The script-callable functions behind the script-side Display: the size and
// buffers of a display's rendering surface, and rendering-resolution
// requests, served by the platform's display functions. The first argument
// is the platform's native display handle (0 for the main display).
#include <cstdint>

#include "Platform/UIKit/DisplayFunctions.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// The script-side render buffer record: an int, then the native buffer
// pointer, the only field these bindings write.
struct RenderBufferRecord {
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

void Display_GetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    int w = 0;
    int h = 0;
    GetDisplaySystemSize(display, &w, &h);
    *width = w;
    *height = h;
}

// The rendering surface is the one the system extent measures.
void Display_GetRenderingExtImpl(void* display, int32_t* width, int32_t* height)
{
    Display_GetSystemExtImpl(display, width, height);
}

void Display_GetRenderingBuffersImpl(void* display, RenderBufferRecord* color, RenderBufferRecord* depth)
{
    GetDisplayRenderingBuffers(display, color != nullptr ? &color->bufferPtr : nullptr,
                               depth != nullptr ? &depth->bufferPtr : nullptr);
}

// Main display: the player's resolution request; another display: its
// rendering-resolution request.
void Display_SetRenderingResolutionImpl(void* display, int32_t width, int32_t height)
{
    SetDisplayRenderingResolution(display, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void Display_ActivateDisplayImpl(void*) {}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Display::GetRenderingBuffersImpl", &Display_GetRenderingBuffersImpl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolutionImpl);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Display::ActivateDisplayImpl", &Display_ActivateDisplayImpl);
