#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class Camera;
class Canvas;
struct Ray;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class CanvasGraphic;

// Which colliders in front of a canvas block its graphics.
enum class BlockingColliders : int32_t { None = 0, Colliders2D = 1, Colliders3D = 2, AllColliders = 3 };

// The raycaster of a canvas: finds the canvas's graphics under the pointer,
// topmost first, optionally lets 2D or 3D colliders in front of the canvas
// block them, and appends one hit per graphic.
class GraphicRaycaster : public EventRaycasterBase {
public:
    using GraphicList = System::Collections::Generic::List<CanvasGraphic*>;

    using BlockingColliders = CanvasUI::BlockingColliders;

    GraphicRaycaster();

    bool get_ignoreReversedGraphics() const { return ignoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { ignoreReversedGraphics = value; }
    BlockingColliders get_blockingObjects() const { return blockingObjects; }
    void set_blockingObjects(BlockingColliders value) { blockingObjects = value; }

    // The canvas of this game object, looked up again once gone.
    Canvas* get_canvas();
    // None for a screen-space overlay canvas, or a screen-space camera
    // canvas without a world camera; else the world camera when alive, else
    // the main camera.
    Camera* get_castCamera();
    // The overlay canvas's sorting order and render order; the lowest
    // priority for other render modes.
    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();

    // The canvas's graphics that are drawn, contain the point and pass their
    // hit test, greater depth first (equal depths in no set order).
    static void CollectGraphicsUnderPoint(Canvas* canvas, Camera* eventCamera, Vector2 point, GraphicList* results);

    // Persisted.
    bool ignoreReversedGraphics = true;
    BlockingColliders blockingObjects = BlockingColliders::None;
    LayerMask blockingMask{-1};

private:
    ORVANE_SCRIPT_ACCESS;
    static void CastGraphicRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits);
    static Camera* CastCameraOf(EventRaycasterBase* self);
    static int32_t SortOrderOf(EventRaycasterBase* self);
    static int32_t RenderOrderOf(EventRaycasterBase* self);
    static const Operations kOperations;

    // The farthest distance at which a graphic is not blocked.
    float BlockingDistance(Camera* camera, const Ray& ray);

    Canvas* cachedCanvas = nullptr;
    GraphicList* hitGraphics = nullptr;
    // Scratch for every cast of every graphic raycaster.
    static GraphicList* s_SortedGraphics;
};

}  // namespace OrvaneEngine::CanvasUI
