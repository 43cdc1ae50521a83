/*
 * Moves a camera from forwarded press, drag and wheel calls, and pulls it back when the content
 * bounds leave its view. Drag moves the camera directly and builds momentum; Scroll only stores
 * wheel input, which Update feeds into that momentum and spends once the press is over. The
 * constraint works from the cached bounds, which Press and the coasting part of Update measure
 * before they are used. Start must have run first, since it finds the camera, transform and root.
 */
#include "Scripts/UIToolkit/Controls/PelkDraggableCamera.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkDraggableCameraSupport {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Zero counts as positive.
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

}  // namespace PelkDraggableCameraSupport

using namespace PelkDraggableCameraSupport;

void PelkDraggableCamera::Start()
{
    ownCamera = GetComponent<Camera>();
    ownTransform = get_transform();
    root = PelkTools::FindUpward<PelkRoot>(get_gameObject());
    // The lookups above are done even when this check fails and the component turns itself off.
    if (IsAlive(boundsRoot))
        return;
    const std::string text = PelkTools::HierarchyPath(get_gameObject()) + kNoBoundsRootText;
    Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
    set_enabled(false);
}

void PelkDraggableCamera::StopSpring()
{
    PelkSpringPosition* spring = GetComponent<PelkSpringPosition>();
    if (IsAlive(spring))
        spring->set_enabled(false);
}

// Works out how far the content is out of place in x and y, using the cached bounds, so callers
// need them measured beforehand. Returns zero when there is no live root or camera, or the root
// has no children.
Vector3 PelkDraggableCamera::CalculateConstrainOffset()
{
    if (!IsAlive(boundsRoot) || boundsRoot->get_childCount() == 0 || !IsAlive(ownCamera))
        return Vector3::get_zeroVector();
    const Rect view = ownCamera->get_rect();
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // The camera's rect holds fractions of the screen, so it is scaled to pixels first: x 0.5 and
    // width 0.5 on a screen 800 wide span pixels 400 to 800.
    const Vector3 viewMin = ownCamera->ScreenToWorldPoint(Vector3(view.get_x() * width, view.get_y() * height, 0.0f));
    const Vector3 viewMax = ownCamera->ScreenToWorldPoint(
        Vector3((view.get_x() + view.get_width()) * width, (view.get_y() + view.get_height()) * height, 0.0f));
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    const Vector2 offset = PelkMathUtil::FitRectInside(Vector2(min.x, min.y), Vector2(max.x, max.y),
                                                       Vector2(viewMin.x, viewMin.y), Vector2(viewMax.x, viewMax.y));
    return Vector3(offset.x, offset.y, 0.0f);
}

bool PelkDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (!IsAlive(ownTransform) || !IsAlive(boundsRoot))
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    // A zero offset means nothing to correct; the false result tells Drag to keep its momentum and
    // Update to stop any spring.
    if (offset.get_lengthSquared() == 0.0f)
        return false;
    if (immediate)
    {
        // The offset describes a shift of the content, so the camera moves the opposite way.
        ownTransform->set_position(ownTransform->get_position() - offset);
        return true;
    }
    PelkSpringPosition* spring =
        PelkSpringPosition::Begin(get_gameObject(), ownTransform->get_position() - offset, kSpringStrength);
    // The goal was built from the world position, so the spring has to run in world space.
    spring->worldSpace = true;
    spring->ignoreTimeScale = true;
    return true;
}

void PelkDraggableCamera::Press(bool isPressed)
{
    // Reset before the root check, so each press can again skip its first drag step.
    if (isPressed)
        dragStarted = false;
    if (!IsAlive(boundsRoot))
        return;
    pressed = isPressed;
    if (isPressed)
    {
        // Update does not measure again while pressed, so these bounds serve the whole drag and
        // the spring started on release.
        bounds = PelkMathUtil::WorldWidgetBounds(boundsRoot);
        momentum = Vector2::get_zeroVector();
        scroll = 0.0f;
        StopSpring();
    }
    else if (dragEffect == PelkDragEffect::MomentumAndSpring)
        ConstrainToBounds(false);
}

void PelkDraggableCamera::Drag(Vector2 delta)
{
    // The first step after a press is dropped entirely; its delta is not carried into the next
    // one.
    if (ignoreFirstDrag && !dragStarted)
    {
        dragStarted = true;
        return;
    }
    if (!Finite(delta) || !IsAlive(ownTransform))
        return;
    if (UICamera::currentPointer != nullptr)
        UICamera::currentPointer->clickEligibility = UICamera::ClickEligibility::ClickIfStill;
    // Without a root the delta is used unscaled.
    if (IsAlive(root))
        delta = delta * root->GetPixelSizeFactor();
    // Negated so the content follows the pointer: delta (10, 0) with a pixel factor of 2 and a
    // drag scale of 1 moves the camera by (-20, 0).
    const Vector2 step(delta.x * -dragScale.x, delta.y * -dragScale.y);
    ownTransform->set_localPosition(ownTransform->get_localPosition() + Vector3(step.x, step.y, 0.0f));
    // Adds 0.67 of the scaled step: with momentumAmount 35, a step of -20 from rest gives -20 *
    // 0.35 * 0.67 = -4.69.
    momentum = Vector2::Interpolate(momentum, momentum + step * (0.01f * momentumAmount), 0.67f);
    // With MomentumAndSpring the camera may pass the edge until release. Otherwise it is put back
    // at once, and the momentum is cleared so that it does not keep pushing outwards.
    if (dragEffect != PelkDragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        momentum = Vector2::get_zeroVector();
        scroll = 0.0f;
    }
}

void PelkDraggableCamera::Scroll(float delta)
{
    // A NaN let in here would stay in scroll and spread to momentum and the camera's position.
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy() || !std::isfinite(delta))
        return;
    // Turning the wheel the other way drops what is left of the old motion: 0.5 followed by an
    // input worth -0.1 gives -0.1, not 0.4.
    if (SignOf(scroll) != SignOf(delta))
        scroll = 0.0f;
    scroll += delta * wheelFactor;
}

void PelkDraggableCamera::Update()
{
    const float dt = PelkRealClock::get_deltaTime();
    if (pressed)
    {
        StopSpring();
        scroll = 0.0f;
        // The returned travel is ignored because Drag moves the camera; the decay still runs, so
        // holding the pointer still before release loses momentum.
        PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
        return;
    }
    // Wheel input becomes momentum on each unpressed frame: scroll 0.1 at drag scale 1 adds 2.
    momentum = momentum + dragScale * (scroll * 20.0f);
    scroll = PelkMathUtil::SpringApproach(scroll, 0.0f, kScrollDamping, dt);
    if (momentum.get_length() > kRestLength && IsAlive(ownTransform))
    {
        const Vector2 travel = PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
        ownTransform->set_localPosition(ownTransform->get_localPosition() + Vector3(travel.x, travel.y, 0.0f));
        // Measured again before the constraint, since the widgets may have changed since the
        // press.
        bounds = PelkMathUtil::WorldWidgetBounds(boundsRoot);
        // While coasting, only None snaps back; the other two effects start a spring. When nothing
        // needs correcting, a spring left from an earlier frame is stopped so it does not pull
        // against the motion.
        if (!ConstrainToBounds(dragEffect == PelkDragEffect::None))
            StopSpring();
        return;
    }
    // Too slow to coast: leftover wheel input is dropped and the remaining momentum fades without
    // moving the camera.
    scroll = 0.0f;
    PelkMathUtil::SpringDecay(momentum, kMomentumDamping, dt);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDraggableCamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDraggableCamera::kComponentMenu),
                    FIELD(boundsRoot), FIELD(dragScale), FIELD(wheelFactor), FIELD(dragEffect), FIELD(ignoreFirstDrag),
                    FIELD(momentumAmount), PRIVATE_FIELD(ownCamera, System::NonSerializedAttribute),
                    PRIVATE_FIELD(ownTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(pressed, System::NonSerializedAttribute),
                    PRIVATE_FIELD(momentum, System::NonSerializedAttribute),
                    PRIVATE_FIELD(bounds, System::NonSerializedAttribute),
                    PRIVATE_FIELD(scroll, System::NonSerializedAttribute),
                    PRIVATE_FIELD(root, System::NonSerializedAttribute),
                    PRIVATE_FIELD(dragStarted, System::NonSerializedAttribute), METHOD(get_currentMomentum),
                    METHOD(set_currentMomentum), METHOD(Press), METHOD(Drag), METHOD(Scroll),
                    METHOD(ConstrainToBounds), METHOD(CalculateConstrainOffset), METHOD(Start), METHOD(Update));
