#pragma once

// The display functions the engine and the script API call. The host's
// display manager serves them (ServeDisplayFunctions); before it exists they
// answer for the built-in screen alone: one display, the headless screen's
// size, no buffers, resolution requests ignored. A screen is a native handle
// (a DisplayScreen*); null is the main screen. Main thread only.

// What the host's display manager implements.
class DisplayFunctionsHost {
public:
    virtual ~DisplayFunctionsHost() = default;
    virtual int DisplayCount() = 0;
    virtual bool DisplayAvailable(void* screen) = 0;
    virtual void GetDisplaySystemSize(void* screen, int* width, int* height) = 0;
    virtual void GetDisplayRenderingBuffers(void* screen, void** color, void** depth) = 0;
    virtual void SetDisplayRenderingResolution(void* screen, unsigned width, unsigned height) = 0;
    virtual void StartFrameRenderingAllDisplays() = 0;
};

// Installs the host (null: none).
void ServeDisplayFunctions(DisplayFunctionsHost* host);

int DisplayCount();
bool DisplayAvailable(void* screen);
// The display's on-screen buffer size in pixels (the display gets its view
// and surface first when it has none).
void GetDisplaySystemSize(void* screen, int* width, int* height);
// The engine surfaces the display renders into (RenderSurfaceHandle); each
// written when its pointer is non-null.
void GetDisplayRenderingBuffers(void* screen, void** color, void** depth);
// Main screen: the engine's screen resolution; another: its rendering
// resolution from its next present on.
void SetDisplayRenderingResolution(void* screen, unsigned width, unsigned height);
// The displays' frame start (the Metal device calls it at its frame start).
void StartFrameRenderingAllDisplays();
// Video texture caches exist on every supported system.
bool CanUseTextureCache();
