#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

class Camera;
class Canvas;
class RectTransform;
class Transform;

// Screen points against canvas rectangles, pixel snapping and layout
// mirroring. All static.
class RectTransformUtility : public ScriptObject {
    ORVANE_SCRIPT_ACCESS;

public:
    // Whether the screen point lies on the rectangle, seen through the camera
    // (null: the screen plane). A null rect contains every point.
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
    // The point snapped to the canvas's pixel grid; unchanged without an
    // element or canvas.
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);

    // The camera's ray through the screen point; without a live camera the
    // ray from (x, y, -100) along +z.
    static Ray RayThroughScreenPoint(Camera* camera, Vector2 screenPoint);
    // Where that ray meets the rectangle's plane, in world space. False, with
    // (0, 0, 0), when it does not.
    static bool ScreenToWorldOnRectPlane(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                         Vector3& worldPoint);
    // The same point in the rectangle's local space (x, y); (0, 0) and false
    // when the ray misses the plane.
    static bool ScreenToLocalOnRectPlane(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                         Vector2& localPoint);

    // Mirrors the rect's pivot along the axis (0 x, 1 y); unless
    // keepPositioning, also its anchored position and anchors, so that it
    // lands mirrored in its parent. Recursive: children first, always with
    // their positions mirrored. A null rect does nothing.
    static void MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    // Swaps x and y of pivot and size; unless keepPositioning, also of the
    // anchored position and the anchors. Children as above.
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);

    static bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect, Vector2* screenPoint,
                                                           Camera* camera);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2* point, Transform* elementTransform, Canvas* canvas,
                                               Vector2* output);

private:
    static Vector2 SwapComponents(Vector2 v) { return Vector2(v.y, v.x); }
    // Makes the scratch corners on first use.
    static void EnsureClassInitialised();

    static Array<Vector3>* s_Corners;
};

}  // namespace OrvaneEngine
