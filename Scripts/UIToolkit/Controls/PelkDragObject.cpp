/*
 * Drags a target with the pointer and lets it glide on afterwards, optionally held inside a
 * clipping panel. A press fixes a plane through the hit point; each drag event intersects the
 * pointer's ray with it and moves the target by the difference. LateUpdate then plays out momentum
 * and wheel movement. These paths share momentum, bounds and targetPosition, and CancelMovement
 * sets targetPosition back to where the target stands.
 */
#include "Scripts/UIToolkit/Controls/PelkDragObject.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkDragObjectSupport {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Round(Vector3 v)
{
    return Vector3(Mathf::RoundToNearest(v.x), Mathf::RoundToNearest(v.y), Mathf::RoundToNearest(v.z));
}

}  // namespace PelkDragObjectSupport

using namespace PelkDragObjectSupport;

bool PelkDragObject::MayAct() { return get_enabled() && get_gameObject()->get_activeInHierarchy() && IsAlive(target); }

void PelkDragObject::OnEnable()
{
    // Converted once and then zeroed, so a later enable does not overwrite wheelMomentum. A
    // movementScale of (1, 1, 0) and a factor of 0.5 give (0.5, 0.5, 0).
    if (legacyWheelFactor != 0.0f)
    {
        wheelMomentum = movementScale * legacyWheelFactor;
        legacyWheelFactor = 0.0f;
    }
    if (contentRect == nullptr && IsAlive(target) && Application::get_isPlaying())
    {
        PelkWidget* widget = target->get_gameObject()->GetComponent<PelkWidget>();
        if (IsAlive(widget))
            contentRect = widget;
    }
}

// Makes the next drag event record its hit point without moving the target.
void PelkDragObject::OnDisable() { started = false; }

// Finding no panel also clears keepInsidePanel, so callers must test that flag again before they
// use clipPanel.
void PelkDragObject::FindPanel()
{
    clipPanel = IsAlive(target) ? UIPanel::FindFor(target->get_parent()) : nullptr;
    if (!IsAlive(clipPanel))
    {
        clipPanel = nullptr;
        keepInsidePanel = false;
    }
}

// Needs a live clipPanel. The result is in panel space: the box round contentRect's four corners,
// or the target's widget bounds when there is no live contentRect.
void PelkDragObject::UpdateBounds()
{
    if (!IsAlive(contentRect))
    {
        bounds = PelkMathUtil::RelativeWidgetBounds(clipPanel->get_transform(), target);
        return;
    }
    const Matrix4x4 toPanel = clipPanel->get_transform()->get_worldToLocalMatrix();
    PelkRect::Points* corners = PelkRect::CallGetWorldCorners(contentRect);
    // Starts as an empty box on the first corner; one started at the origin would always include
    // the origin.
    bounds = Bounds(toPanel.MultiplyPointAffine((*corners)[0]), Vector3::get_zeroVector());
    for (uintptr_t i = 1; i < 4; ++i)
        bounds.Encapsulate(toPanel.MultiplyPointAffine((*corners)[i]));
}

void PelkDragObject::OnPress(bool isPressed)
{
    if (!MayAct())
        return;
    if (isPressed)
        Press();
    else
        Release();
}

void PelkDragObject::Press()
{
    // A second touch is ignored while the first one holds, so touchId keeps naming the touch that
    // may drag and release.
    if (pressed)
        return;
    touchId = UICamera::currentPointerId;
    started = false;
    pressed = true;
    CancelMovement();
    if (keepInsidePanel)
    {
        if (!IsAlive(clipPanel))
            FindPanel();
        if (keepInsidePanel)
            UpdateBounds();
    }
    // A spring still running would pull the target against the drag.
    CancelSpring();
    Transform* facing = IsAlive(clipPanel) ? clipPanel->get_transform()
                        : IsAlive(UICamera::hitCamera) ? UICamera::hitCamera->get_transform()
                                                       : get_transform();
    // The plane passes through the pressed point, so the target follows the pointer at the depth
    // where it was grabbed.
    dragPlane = Plane(facing->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), UICamera::lastHitPoint);
}

void PelkDragObject::Release()
{
    if (!pressed || UICamera::currentPointerId != touchId)
        return;
    pressed = false;
    // OnDrag does not stop the target at the bounds with this effect, so it may be outside them on
    // release and is constrained here.
    if (keepInsidePanel && dragEffect == PelkDragEffect::MomentumAndSpring && IsAlive(clipPanel) &&
        clipPanel->ConstrainTargetWithinBounds(target, bounds, false))
        CancelMovement();
}

void PelkDragObject::OnDrag(Vector2)
{
    UICamera::PointerState* touch = UICamera::currentPointer;
    if (!pressed || UICamera::currentPointerId != touchId || !MayAct() || touch == nullptr ||
        !IsAlive(UICamera::hitCamera))
        return;
    touch->clickEligibility = UICamera::ClickEligibility::ClickIfStill;
    const Ray ray = UICamera::hitCamera->ScreenPointToRay(Vector3(touch->screenPos.x, touch->screenPos.y, 0.0f));
    float enter = 0.0f;
    // On a miss lastPosition stays as it was, so the next hit covers the whole distance.
    if (!dragPlane.Raycast(ray, enter))
        return;
    const Vector3 hit = ray.GetPoint(enter);
    if (!Finite(hit))
        return;
    Vector3 step = hit - lastPosition;
    lastPosition = hit;
    // lastPosition is not yet valid for this drag, so the first step would be a jump and is
    // zeroed.
    if (!started)
    {
        started = true;
        step = Vector3::get_zeroVector();
    }
    if (step.x != 0.0f || step.y != 0.0f)
    {
        // movementScale works along the target's own axes, hence the turn into local space and
        // back. With a scale of (1, 0, 0) and no rotation, (4, 3, 0) becomes (4, 0, 0).
        step = target->InverseTransformDirection(step);
        step.ComponentProductInPlace(movementScale);
        step = target->TransformDirection(step);
    }
    if (dragEffect != PelkDragEffect::None)
        momentum = Vector3::Interpolate(momentum, momentum + step * (0.01f * momentumAmount), 0.67f);
    const Vector3 before = target->get_localPosition();
    Move(step);
    if (!keepInsidePanel)
        return;
    // Shifts the box by the distance really moved, rounding included, which avoids rebuilding it
    // at every drag event.
    bounds.set_center(bounds.get_center() + (target->get_localPosition() - before));
    if (dragEffect != PelkDragEffect::MomentumAndSpring && clipPanel->ConstrainTargetWithinBounds(target, bounds, true))
        CancelMovement();
}

void PelkDragObject::Move(Vector3 worldStep)
{
    if (!IsAlive(clipPanel))
    {
        target->set_position(target->get_position() + worldStep);
        return;
    }
    // Keeps the unrounded path. At unit scale, steps of 0.4 would each round away on the
    // transform, but three of them add up here to 1.2 and show as 1.
    targetPosition = targetPosition + worldStep;
    target->set_position(targetPosition);
    const Vector3 local = target->get_localPosition();
    target->set_localPosition(Vector3(Mathf::RoundToNearest(local.x), Mathf::RoundToNearest(local.y), local.z));
    PelkScrollView* view = clipPanel->get_gameObject()->GetComponent<PelkScrollView>();
    if (IsAlive(view))
        PelkScrollView::CallRefreshBars(view, true);
}

void PelkDragObject::LateUpdate()
{
    if (!IsAlive(target))
        return;
    const float dt = PelkRealClock::get_deltaTime();
    // Wheel movement feeds the glide while scroll fades towards zero, spreading one turn over
    // several frames. OnScroll subtracts as well, so the two signs cancel.
    momentum = momentum - scroll;
    scroll = Vector3::Interpolate(scroll, Vector3::get_zeroVector(), PelkMathUtil::SpringApproach(kScrollDamping, dt));
    if (momentum.get_length() < kRestLength)
        return;
    // While held, momentum only fades and OnDrag alone moves the target, so holding still before
    // letting go shortens the glide.
    if (pressed)
    {
        PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
        return;
    }
    if (!IsAlive(clipPanel))
        FindPanel();
    Move(PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt));
    if (keepInsidePanel && IsAlive(clipPanel))
    {
        UpdateBounds();
        // Momentum ends once the constraint acts; until then a leftover spring is switched off so
        // that it does not disturb the glide.
        if (clipPanel->ConstrainTargetWithinBounds(target, bounds, dragEffect == PelkDragEffect::None))
            CancelMovement();
        else
            CancelSpring();
    }
    PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
    if (momentum.get_length() < kRestLength)
        CancelMovement();
}

void PelkDragObject::CancelMovement()
{
    if (IsAlive(target))
    {
        // Rounded before targetPosition is read, so the next Move starts from where the target
        // really stands.
        target->set_localPosition(Round(target->get_localPosition()));
        targetPosition = target->get_position();
    }
    else
        targetPosition = Vector3::get_zeroVector();
    momentum = Vector3::get_zeroVector();
    scroll = Vector3::get_zeroVector();
}

void PelkDragObject::CancelSpring()
{
    if (!IsAlive(target))
        return;
    PelkSpringPosition* spring = target->get_gameObject()->GetComponent<PelkSpringPosition>();
    if (IsAlive(spring))
        spring->set_enabled(false);
}

void PelkDragObject::OnScroll(float delta)
{
    // Only stores the movement; LateUpdate applies it. With a wheelMomentum of (0, 10, 0), a delta
    // of 1 lowers scroll.y by 0.5.
    if (get_enabled() && get_gameObject()->get_activeInHierarchy() && std::isfinite(delta))
        scroll = scroll - wheelMomentum * (delta * 0.05f);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkDragEffect);
ORVANE_SCRIPT_CLASS(Pelk::PelkDragObject, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragObject::kComponentMenu),
                    FIELD(target), FIELD(clipPanel), FIELD(wheelMomentum), FIELD(keepInsidePanel), FIELD(contentRect),
                    FIELD(dragEffect), FIELD(momentumAmount), FIELD(movementScale), FIELD(legacyWheelFactor),
                    PRIVATE_FIELD(dragPlane, System::NonSerializedAttribute),
                    PRIVATE_FIELD(targetPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(lastPosition, System::NonSerializedAttribute),
                    PRIVATE_FIELD(momentum, System::NonSerializedAttribute),
                    PRIVATE_FIELD(scroll, System::NonSerializedAttribute),
                    PRIVATE_FIELD(bounds, System::NonSerializedAttribute),
                    PRIVATE_FIELD(touchId, System::NonSerializedAttribute),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute),
                    PRIVATE_FIELD(pressed, System::NonSerializedAttribute), METHOD(CancelMovement),
                    METHOD(CancelSpring), METHOD(OnEnable), METHOD(OnDisable), METHOD(LateUpdate), METHOD(OnPress),
                    METHOD(OnDrag), METHOD(OnScroll));
