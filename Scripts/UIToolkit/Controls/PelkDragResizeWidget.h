#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

// Sits on a handle and resizes a target widget by dragging it: the drag on
// the widget's plane, turned into the widget's local axes, moves the edges
// of the pivot (bottom right by default), or for the centre pivot gives the
// wanted size about the centre; the size stays within the limits. Each step
// starts again from the size and place at the drag's start. Main thread
// only.
class PelkDragResizeWidget : public OrvaneEngine::ScriptBehaviour {
public:
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag-Resize Widget";

    // ---- Fields, in scene-data order ----
    PelkWidget* target = nullptr;
    PivotPoint pivot = PivotPoint::BottomRight;
    int32_t minWidth = 100;
    int32_t minHeight = 100;
    int32_t maxWidth = 100000;
    int32_t maxHeight = 100000;

    // ---- Event-camera messages ----
    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragEnd();

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Plane dragPlane;
    Vector3 rayStart{0.0f, 0.0f, 0.0f};
    Vector3 startLocalPosition{0.0f, 0.0f, 0.0f};
    int32_t startWidth = 0;
    int32_t startHeight = 0;
    bool dragging = false;
};

}  // namespace Pelk
