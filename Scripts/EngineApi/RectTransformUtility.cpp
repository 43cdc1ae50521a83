/*
 * Tests and converts screen points against canvas rectangles, and mirrors or swaps their layouts.
 * Containment and pixel snapping are answered by the engine through bound calls. The plane
 * conversions are worked out here in a chain: a ray from the screen point, its hit on the
 * rectangle's plane, then that hit in local space. The two layout methods recurse through
 * ForEachRectChild and write results back through RectTransform's setters.
 */
#include "Scripts/EngineApi/RectTransformUtility.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine {

Array<Vector3>* RectTransformUtility::s_Corners = nullptr;

namespace {

// Calls `visit` with each child that is a live rect transform, reading the
// child count again before every child.
template <class Visit>
void ForEachRectChild(RectTransform* rect, Visit visit)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i) {
        // A child without a rect transform fails the cast and a destroyed one fails the test
        // below. Whatever hangs beneath a skipped child is skipped too, since recursion only
        // continues from visited children.
        RectTransform* child = ScriptCasts::TestCast<RectTransform>(rect->GetChild(i));
        if (Object::op_Implicit(child))
            visit(child);
    }
}

}  // namespace

void RectTransformUtility::EnsureClassInitialised()
{
    // Later calls find the field set and keep the same array, so the entry points can call this
    // unconditionally.
    if (s_Corners == nullptr)
        s_Corners = Array<Vector3>::New(4);
}

// ---- Engine calls ----

bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect, Vector2* screenPoint,
                                                                     Camera* camera)
{
    // Built on the first call and reused afterwards. The string picks the engine function by its
    // full signature, so the template's parameter types have to agree with it: a Vector2& there is
    // a Vector2* here.
    static ScriptCallable<bool(RectTransform*, Vector2*, Camera*)> call(
        "OrvaneEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(OrvaneEngine.RectTransform,"
        "OrvaneEngine.Vector2&,OrvaneEngine.Camera)");
    return call(rect, screenPoint, camera);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera)
{
    EnsureClassInitialised();
    // The address is that of this method's own copy, valid for the length of the call; the
    // caller's point cannot change.
    return INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, camera);
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2* point, Transform* elementTransform, Canvas* canvas,
                                                          Vector2* output)
{
    static ScriptCallable<void(Vector2*, Transform*, Canvas*, Vector2*)> call(
        "OrvaneEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(OrvaneEngine.Vector2&,"
        "OrvaneEngine.Transform,OrvaneEngine.Canvas,OrvaneEngine.Vector2&)");
    call(point, elementTransform, canvas, output);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    EnsureClassInitialised();
    Vector2 output(0.0f, 0.0f);
    INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &output);
    return output;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    EnsureClassInitialised();
    // Unlike the point calls, this one hands its value type back as a return value, so it needs no
    // output pointer.
    static ScriptCallable<Rect(RectTransform*, Canvas*)> call(
        "OrvaneEngine.RectTransformUtility::PixelAdjustRect(OrvaneEngine.RectTransform,OrvaneEngine.Canvas)");
    return call(rectTransform, canvas);
}

// ---- Screen points on a rectangle's plane ----

Ray RectTransformUtility::RayThroughScreenPoint(Camera* camera, Vector2 screenPoint)
{
    EnsureClassInitialised();
    // The object test, rather than a plain null check, also sends a destroyed camera to the
    // fallback ray.
    if (Object::op_Implicit(camera))
        return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // Screen coordinates are used directly as world x and y: (200, 50) starts at (200, 50, -100),
    // so an unrotated rectangle at z 0 is met at (200, 50, 0), a distance of 100.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

bool RectTransformUtility::ScreenToWorldOnRectPlane(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                    Vector3& worldPoint)
{
    EnsureClassInitialised();
    // Set before the ray is tried, so the caller reads a defined value on a miss as well.
    worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = RayThroughScreenPoint(camera, screenPoint);
    // The plane passes through the rect's position and faces along its local -z. It has no edges:
    // a hit far outside the rectangle still returns true, so use RectangleContainsScreenPoint to
    // test the bounds. The rect has to be live here.
    const Plane plane(rect->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenToLocalOnRectPlane(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                    Vector2& localPoint)
{
    EnsureClassInitialised();
    localPoint = Vector2(0.0f, 0.0f);
    Vector3 worldPoint;
    if (!ScreenToWorldOnRectPlane(rect, screenPoint, camera, worldPoint))
        return false;
    // The hit lies on the rect's own plane, where local z is 0 apart from rounding, so dropping z
    // loses nothing. The result is measured from the pivot, not from a corner.
    const Vector3 local = rect->InverseTransformPoint(worldPoint);
    localPoint = Vector2(local.x, local.y);
    return true;
}

// ---- Mirroring and swapping layouts ----

void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    EnsureClassInitialised();
    if (!Object::op_Implicit(rect))
        return;
    // Children get keepPositioning false whatever the caller passed: the flag holds only the root
    // in place, while everything beneath it is mirrored within its parent.
    if (recursive)
        ForEachRectChild(rect, [axis](RectTransform* child) { MirrorLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->get_pivot();
    // A pivot of 0.25 becomes 0.75 and a centred 0.5 stays. The axis has to be 0 or 1, as it
    // indexes the vector's components.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);

    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Kept because anchorMin is overwritten before anchorMax is worked out. Anchors 0.1 and 0.4
    // become 0.6 and 0.9, so min stays below max; reading the new min instead would give a max of
    // 0.4.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    EnsureClassInitialised();
    if (!Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachRectChild(rect, [](RectTransform* child) { SwapLayoutAxes(child, false, true); });

    rect->set_pivot(SwapComponents(rect->get_pivot()));
    // A sizeDelta of (200, 50) becomes (50, 200). This happens even with keepPositioning, which
    // only guards the position and anchors below.
    rect->set_sizeDelta(SwapComponents(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(SwapComponents(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapComponents(rect->get_anchorMin()));
    rect->set_anchorMax(SwapComponents(rect->get_anchorMax()));
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::RectTransformUtility, System::Object, STATIC_FIELD(s_Corners),
                    METHOD(RectangleContainsScreenPoint), METHOD(PixelAdjustPoint), METHOD(PixelAdjustRect),
                    METHOD(RayThroughScreenPoint), METHOD(ScreenToWorldOnRectPlane),
                    METHOD(ScreenToLocalOnRectPlane), METHOD(MirrorLayoutOnAxis), METHOD(SwapLayoutAxes));
