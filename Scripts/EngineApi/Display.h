#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/RenderBuffer.h"

namespace OrvaneEngine {

// A screen the game renders to: the device's own display (native handle null)
// and the external displays connected to it. Until the engine first reports
// the displays, the list holds one display, the device's own, which is also
// the primary display.
//
// The engine replaces the list as soon as displays are connected or
// disconnected (RecreateDisplayList) and calls FireDisplaysUpdated at the start
// of the next frame, which runs the listChanged handlers.
class Display : public ScriptObject {
    ORVANE_SCRIPT_ACCESS;

public:
    // A listChanged handler.
    class DisplaysUpdatedDelegate : public DelegateType<DisplaysUpdatedDelegate> {};

    // A display of the platform's native handle (null: the device's own).
    static Display* New(void* nativeDisplay = nullptr);

    // ---- Size and buffers of the display's rendering surface ----
    int32_t get_renderWidth();
    int32_t get_renderHeight();
    int32_t get_nativeWidth();
    int32_t get_nativeHeight();
    RenderBuffer get_colorSurface();
    RenderBuffer get_depthSurface();
    void ActivateDisplay();
    // The device's own display takes the size as a screen resolution request
    // (applied by the next frame); an external display renders at it at once.
    void SetRenderResolution(int32_t width, int32_t height);

    // ---- The displays ----
    static Array<Display*>* get_displays();
    static Display* get_primary();
    // Combines the handler into the callback: handlers run in the order added.
    static void add_listChanged(DisplaysUpdatedDelegate* handler);
    // Removes the last added occurrence of the handler; nothing when absent.
    static void remove_listChanged(DisplaysUpdatedDelegate* handler);

    // ---- Called by the engine ----
    // Replaces the list with one display per native handle; the first becomes
    // the primary display. A null array raises a NullReferenceException; an
    // empty one leaves the list empty, the primary display unchanged, and
    // raises an IndexOutOfRangeException.
    static void RecreateDisplayList(Array<void*>* nativeDisplays);
    // Runs the listChanged handlers.
    static void FireDisplaysUpdated();

private:
    // Makes the list of the device's own display on first use.
    static void EnsureDisplayList();

    void* m_NativeDisplay;

    static Array<Display*>* s_Displays;
    static Display* s_MainDisplay;
    static DisplaysUpdatedDelegate* s_ListChanged;
};

}  // namespace OrvaneEngine
