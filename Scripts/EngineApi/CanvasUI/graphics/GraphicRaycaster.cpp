/*
 * Finds the graphics of one canvas under a pointer and adds a hit record for each one that passes.
 * The event base class calls in through a table of static functions, which cast back to this
 * class. A cast picks the camera, rejects points outside the view, measures how far away the
 * nearest blocking collider counts, collects the graphics under the point from the canvas
 * registry, topmost first, and then drops those facing away, behind the ray's start or beyond the
 * blocker. Two lists are reused between casts: one per raycaster for results and one shared by all
 * for sorting.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicRaycaster.h"

#include <algorithm>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphicRegistry.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/RaycastHit2D.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Transform.h"

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

namespace OrvaneEngine::CanvasUI {

namespace {

// Compared with the plain number from get_renderMode. A mode that is neither of these is treated
// as a canvas placed in the world.
constexpr int32_t kScreenSpaceOverlay = 0;
constexpr int32_t kScreenSpaceCamera = 1;

bool Blocks3D(GraphicRaycaster::BlockingColliders blocking)
{
    return blocking == GraphicRaycaster::BlockingColliders::Colliders3D ||
           blocking == GraphicRaycaster::BlockingColliders::AllColliders;
}

bool Blocks2D(GraphicRaycaster::BlockingColliders blocking)
{
    return blocking == GraphicRaycaster::BlockingColliders::Colliders2D ||
           blocking == GraphicRaycaster::BlockingColliders::AllColliders;
}

// The edges count as inside: on a screen 1920 wide, x = 1920 gives 1.0 and is accepted.
bool InsideViewport(Vector2 v) { return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f; }

}  // namespace

// The entries are positional and must keep the order of the fields in Operations.
const EventRaycasterBase::Operations GraphicRaycaster::kOperations = {
    &GraphicRaycaster::CastGraphicRay, &GraphicRaycaster::CastCameraOf, &GraphicRaycaster::SortOrderOf,
    &GraphicRaycaster::RenderOrderOf};
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedGraphics = nullptr;

GraphicRaycaster::GraphicRaycaster() : EventRaycasterBase(kOperations)
{
    hitGraphics = NewScriptObject<GraphicList>();
}

Canvas* GraphicRaycaster::get_canvas()
{
    // Looks the canvas up again when none is cached or the cached one has been destroyed.
    if (!Object::op_Implicit(cachedCanvas))
        cachedCanvas = GetComponent<Canvas>();
    return cachedCanvas;
}

// A null result means the canvas is hit in screen coordinates without a camera: an overlay canvas,
// or a camera canvas with none assigned. A canvas in the world with no camera of its own falls
// back to the main camera.
Camera* GraphicRaycaster::get_castCamera()
{
    Canvas* own = get_canvas();
    const int32_t mode = own->get_renderMode();
    if (mode == kScreenSpaceOverlay)
        return nullptr;
    Camera* world = own->get_worldCamera();
    if (mode == kScreenSpaceCamera && world == nullptr)
        return nullptr;
    return Object::op_Implicit(world) ? world : Camera::get_main();
}

// Only overlay canvases take part with their own sorting order; the others report the lowest
// priority and leave the ranking to other values.
int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* own = get_canvas();
    return own->get_renderMode() == kScreenSpaceOverlay ? own->get_sortingOrder() : kLowestPriority;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* own = get_canvas();
    return own->get_renderMode() == kScreenSpaceOverlay ? own->get_renderOrder() : kLowestPriority;
}

Camera* GraphicRaycaster::CastCameraOf(EventRaycasterBase* self)
{
    return static_cast<GraphicRaycaster*>(self)->get_castCamera();
}

int32_t GraphicRaycaster::SortOrderOf(EventRaycasterBase* self)
{
    return static_cast<GraphicRaycaster*>(self)->get_sortOrderPriority();
}

int32_t GraphicRaycaster::RenderOrderOf(EventRaycasterBase* self)
{
    return static_cast<GraphicRaycaster*>(self)->get_renderOrderPriority();
}

// The distance along the ray beyond which graphics are hidden by a collider. With no camera, no
// blocking chosen, an overlay canvas or no hit, it stays the largest float, so nothing is hidden.
float GraphicRaycaster::BlockingDistance(Camera* camera, const Ray& ray)
{
    float hitDistance = std::numeric_limits<float>::max();
    if (camera == nullptr || blockingObjects == BlockingColliders::None ||
        get_canvas()->get_renderMode() == kScreenSpaceOverlay)
        return hitDistance;
    // The ray is as long as the camera's visible depth: clip planes at 1 and 101 give 100.
    const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    if (Blocks3D(blockingObjects))
    {
        RaycastHit hit;
        if (Physics::Raycast(ray, hit, length, blockingMask.value))
            hitDistance = hit.get_hitDistance();
    }
    if (Blocks2D(blockingObjects))
    {
        const Vector3 origin = ray.get_startPoint();
        const Vector3 heading = ray.get_heading();
        const RaycastHit2D hit =
            Physics2D::Raycast(Vector2(origin.x, origin.y), Vector2(heading.x, heading.y), length, blockingMask.value);
        // The 2D hit reports a fraction of the ray's length, so 0.25 of a length of 100 becomes 25
        // and can be compared with graphic distances.
        if (Object::op_Implicit(hit.get_collider()))
            hitDistance = hit.get_hitFraction() * length;
    }
    return hitDistance;
}

void GraphicRaycaster::CastGraphicRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits)
{
    auto* raycaster = static_cast<GraphicRaycaster*>(self);
    Canvas* canvas = raycaster->get_canvas();
    if (canvas == nullptr)
        return;
    const Vector2 p = pointer->get_pointerPosition();
    Camera* camera = raycaster->get_castCamera();
    Vector2 v;
    // Without a camera the pixel position is divided by the screen size: x = 480 on a width of
    // 1920 gives 0.25.
    if (camera == nullptr)
        v = Vector2(p.x / static_cast<float>(Screen::get_width()), p.y / static_cast<float>(Screen::get_height()));
    else
    {
        const Vector3 viewport = camera->ScreenToViewportPoint(Vector3(p.x, p.y, 0.0f));
        v = Vector2(viewport.x, viewport.y);
    }
    if (!InsideViewport(v))
        return;
    // The empty ray is never measured against: with no camera, BlockingDistance returns early and
    // the distance step below is skipped.
    const Ray ray = camera == nullptr ? Ray() : camera->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
    const float hitDistance = raycaster->BlockingDistance(camera, ray);

    GraphicList* found = raycaster->hitGraphics;
    found->Clear();
    CollectGraphicsUnderPoint(canvas, camera, p, found);
    const bool overlay = canvas->get_renderMode() == kScreenSpaceOverlay;
    // The direction a graphic is compared with to tell whether it faces the viewer: the camera's
    // forward axis, or the world's z axis without a camera.
    const Vector3 reference = camera == nullptr ? Vector3::get_axisZ()
                                                : camera->get_transform()->get_rotation() * Vector3::get_axisZ();
    for (int32_t i = 0; i < found->get_Count(); ++i)
    {
        CanvasGraphic* graphic = (*found)[i];
        GameObject* go = graphic->get_gameObject();
        Transform* placed = go->get_transform();
        // Zero is refused too, so a graphic seen exactly edge-on is skipped along with those
        // turned away.
        if (raycaster->ignoreReversedGraphics &&
            Vector3::DotProduct(reference, placed->get_rotation() * Vector3::get_axisZ()) <= 0.0f)
            continue;
        float distance = 0.0f;
        if (camera != nullptr && !overlay)
        {
            const Vector3 forward = placed->get_forwardDirection();
            // Where the ray meets the graphic's plane, in units of the ray's heading. For a plane
            // at z = 10 with forward (0, 0, 1), and a ray from the origin heading (0, 0, 1), this
            // is 10 / 1 = 10. A negative value lies behind the ray's start.
            distance = Vector3::DotProduct(forward, placed->get_position() - ray.get_startPoint()) /
                       Vector3::DotProduct(forward, ray.get_heading());
            if (distance < 0.0f)
                continue;
        }
        // Written as a negated less-than so that a NaN distance, which 0 / 0 gives when the ray
        // lies in the plane, is skipped as well. Overlay graphics have distance 0 and pass.
        if (!(distance < hitDistance))
            continue;
        UIRaycastHit record;
        record.set_hitObject(go);
        record.raycaster = raycaster;
        record.distance = distance;
        // Taken before the record is added, so it equals the record's own index: with 3 hits
        // already in the list, the next gets 3. The order from the depth sort is thereby kept.
        record.order = static_cast<float>(hits->get_Count());
        record.depth = graphic->get_depth();
        record.sortingLayer = canvas->get_cachedSortingLayerValue();
        record.sortingOrder = canvas->get_sortingOrder();
        record.screenPoint = p;
        hits->Add(record);
    }
}

// Appends to results without clearing it, so the caller empties the list first. HitTest runs while
// the shared list is being filled, so nothing it calls may enter this method again.
void GraphicRaycaster::CollectGraphicsUnderPoint(Canvas* canvas, Camera* eventCamera, Vector2 point,
                                                 GraphicList* results)
{
    const CanvasGraphicRegistry::GraphicList& graphics = CanvasGraphicRegistry::GraphicsOfCanvas(canvas);
    if (s_SortedGraphics == nullptr)
        s_SortedGraphics = NewScriptObject<GraphicList>();
    GraphicList* sorted = s_SortedGraphics;
    sorted->Clear();
    for (int32_t i = 0; i < graphics.Count(); ++i)
    {
        CanvasGraphic* graphic = graphics[i];
        if (graphic->get_depth() == -1)
            continue;
        // The plain rectangle test comes first, so HitTest runs only for graphics whose rectangle
        // holds the point.
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), point, eventCamera))
            continue;
        if (graphic->HitTest(point, eventCamera))
            sorted->Add(graphic);
    }
    // Sorts in place inside the list's backing array. The end comes from the count, not from the
    // array's length, as the array may have spare slots. Depths 2, 7, 5 become 7, 5, 2; equal
    // depths come out in no fixed order.
    CanvasGraphic** first = sorted->_items->Elements();
    std::sort(first, first + sorted->get_Count(),
              [](CanvasGraphic* a, CanvasGraphic* b) { return a->get_depth() > b->get_depth(); });
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
        results->Add((*sorted)[i]);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::BlockingColliders);
// The required Canvas on the same game object is what get_canvas finds with GetComponent.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::GraphicRaycaster, OrvaneEngine::CanvasUI::EventRaycasterBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Graphic Raycaster"),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Canvas*>()),
                    FIELD(ignoreReversedGraphics, ATTRIBUTE(FormerlySerializedAsAttribute, "ignoreReversedGraphics")),
                    FIELD(blockingObjects, ATTRIBUTE(FormerlySerializedAsAttribute, "blockingObjects")),
                    FIELD(blockingMask), PRIVATE_FIELD(cachedCanvas), PRIVATE_FIELD(hitGraphics),
                    STATIC_FIELD(s_SortedGraphics), METHOD(get_ignoreReversedGraphics),
                    METHOD(set_ignoreReversedGraphics), METHOD(get_blockingObjects), METHOD(set_blockingObjects),
                    METHOD(get_canvas), METHOD(get_castCamera), METHOD(get_sortOrderPriority),
                    METHOD(get_renderOrderPriority), METHOD(CollectGraphicsUnderPoint));
