#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

class Camera;
class Material;

// The root of a tree of canvas elements: how it is rendered (0 screen-space
// overlay, 1 screen space through a camera, 2 world space) and at what scale.
// Nested canvases read and write their root's values.
class Canvas : public Behaviour {
    ORVANE_SCRIPT_ACCESS;

public:
    // A beforeCanvasRender handler.
    class BeforeCanvasRenderHandler : public DelegateType<BeforeCanvasRenderHandler> {};

    int32_t get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    // The root canvas's place in the drawing order.
    int32_t get_renderOrder();
    int32_t get_sortingOrder();
    int32_t get_cachedSortingLayerValue();

    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

    // ---- Before canvases render ----
    // Handlers run in the order added; removing takes the last added
    // occurrence away.
    static void add_beforeCanvasRender(BeforeCanvasRenderHandler* handler);
    static void remove_beforeCanvasRender(BeforeCanvasRenderHandler* handler);
    // Called by the engine each frame before canvases are drawn: runs the
    // handlers.
    static void SendWillRenderCanvases();
    // Runs the handlers now.
    static void RefreshAllCanvases();

private:
    static BeforeCanvasRenderHandler* s_BeforeCanvasRender;
};

}  // namespace OrvaneEngine
