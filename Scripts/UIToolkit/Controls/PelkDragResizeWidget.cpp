/*
 * Resizes a widget by measuring the whole drag from where it began rather than adding up steps.
 * The start message stores the plane, the first hit and the widget's place and size. Each drag
 * step finds the new hit on that same plane, turns its distance from the first into the widget's
 * own axes and passes it to the resize helper.
 */
#include "Scripts/UIToolkit/Controls/PelkDragResizeWidget.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkDragResizeWidgetSupport {

// Where the event camera's current ray meets the plane.
bool HitPoint(const Plane& plane, Vector3& hit)
{
    const Ray ray = UICamera::PointerRay();
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    hit = ray.GetPoint(enter);
    return std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z);
}

}  // namespace PelkDragResizeWidgetSupport

using namespace PelkDragResizeWidgetSupport;

void PelkDragResizeWidget::OnDragStart()
{
    if (!IsAlive(target))
        return;
    PelkRect::Points* corners = PelkRect::CallGetWorldCorners(target);
    // Three corners fix the plane once, so later resizing cannot shift the surface the hits are
    // measured on.
    dragPlane = Plane((*corners)[0], (*corners)[1], (*corners)[3]);
    Vector3 hit;
    if (!HitPoint(dragPlane, hit))
        return;
    rayStart = hit;
    startLocalPosition = target->get_transform()->get_localPosition();
    startWidth = target->get_width();
    startHeight = target->get_height();
    // Set last, because OnDrag relies on this flag to know that the start values are stored.
    dragging = true;
}

void PelkDragResizeWidget::OnDrag(Vector2)
{
    Vector3 hit;
    if (!dragging || !IsAlive(target) || !HitPoint(dragPlane, hit))
        return;
    Transform* t = target->get_transform();
    // Back to the start state first: hits 10 and then 15 units from rayStart must give 15, not 25.
    t->set_localPosition(startLocalPosition);
    target->set_width(startWidth);
    target->set_height(startHeight);
    // A trial move in world space, read back as a local position, converts the travel into the
    // parent's axes; the inverse rotation then gives the widget's. Turned 90 degrees about z, a
    // parent-space (0, 10, 0) becomes (10, 0, 0).
    t->set_position(t->get_position() + (hit - rayStart));
    const Vector3 localDelta = Quaternion::Inverse(t->get_localRotation()) * (t->get_localPosition() - startLocalPosition);
    t->set_localPosition(startLocalPosition);
    PelkMathUtil::ResizeWidgetByPivot(target, pivot, localDelta.x, localDelta.y, minWidth, minHeight, maxWidth,
                                      maxHeight);
}

void PelkDragResizeWidget::OnDragEnd() { dragging = false; }

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDragResizeWidget, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragResizeWidget::kComponentMenu),
                    FIELD(target), FIELD(pivot), FIELD(minWidth), FIELD(minHeight), FIELD(maxWidth), FIELD(maxHeight),
                    PRIVATE_FIELD(dragPlane, System::NonSerializedAttribute),
                    PRIVATE_FIELD(rayStart, System::NonSerializedAttribute),
                    PRIVATE_FIELD(startLocalPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(startWidth, System::NonSerializedAttribute),
                    PRIVATE_FIELD(startHeight, System::NonSerializedAttribute),
                    PRIVATE_FIELD(dragging, System::NonSerializedAttribute), METHOD(OnDragStart), METHOD(OnDrag),
                    METHOD(OnDragEnd));
