/*
 * Moves the selection between controls on arrow keys, Tab and clicks. Enabled components stand in
 * one static list; for a key, an active linked object wins, and otherwise FindInDirection searches
 * that list for the nearest control inside a cone around the direction. Centers are compared on
 * the screen when an event camera is found for the object's layer, else in world space. OnEnable
 * caches an object's parts before it joins the list, because the searches of other controls read
 * them.
 */
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"

#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkKeyNavigationSupport {

// Below this length a vector has no direction (as Vector3::UnitOf takes it).
constexpr float kShortestDelta = 1e-5f;

const Vector3 kLeft(-1.0f, 0.0f, 0.0f);
const Vector3 kRight(1.0f, 0.0f, 0.0f);
const Vector3 kUp(0.0f, 1.0f, 0.0f);
const Vector3 kDown(0.0f, -1.0f, 0.0f);

bool ShiftHeld()
{
    return UICamera::keyHeldQuery(KeyCode::LeftShift) || UICamera::keyHeldQuery(KeyCode::RightShift);
}

// A button on the object that is switched off keeps the search away.
bool IsDisabledButton(GameObject* go)
{
    PelkButton* button = go->GetComponent<PelkButton>();
    // An object without a button component does not count as disabled and stays a candidate.
    return IsAlive(button) && !PelkButtonColor::CallGetIsEnabled(button);
}

// The cosine between the direction (a unit) and delta is not below the
// minimum, compared squared (no root or division in the per-candidate
// loop); a delta too short to have a direction is never within.
bool WithinCone(Vector3 direction, Vector3 delta)
{
    const float lengthSquared = delta.get_lengthSquared();
    // The negated test also turns away a NaN length.
    if (!(lengthSquared > kShortestDelta * kShortestDelta))
        return false;
    const float dot = Vector3::DotProduct(direction, delta);
    constexpr float minimum = PelkKeyNavigation::kMinimumCosine;
    // The sign has to be tested apart, since squaring loses it: for the direction (1, 0, 0) the
    // deltas (5, 0, 0) and (-5, 0, 0) both give 25.
    return dot >= 0.0f && dot * dot >= minimum * minimum * lengthSquared;
}

}  // namespace PelkKeyNavigationSupport

using namespace PelkKeyNavigationSupport;

BufferList<PelkKeyNavigation*>* PelkKeyNavigation::list = nullptr;

// The list is null until first asked for, so code here goes through this function and not the
// static field.
BufferList<PelkKeyNavigation*>* PelkKeyNavigation::GetList()
{
    if (list == nullptr)
        list = BufferList<PelkKeyNavigation*>::New();
    return list;
}

void PelkKeyNavigation::OnEnable()
{
    CacheParts();
    GetList()->Add(this);
    if (!startsSelected)
        return;
    GameObject* selected = UICamera::GetSelectedObject();
    // An active selection is left alone; this control steps in only when nothing is selected or
    // the selected object is inactive.
    if (selected == nullptr || !PelkTools::GetActive(selected))
    {
        UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
        UICamera::SetSelectedObject(get_gameObject());
        // A selection made outside input processing reads as the mouse's.
        UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
    }
}

void PelkKeyNavigation::OnDisable() { GetList()->Remove(this); }

GameObject* PelkKeyNavigation::Follow(GameObject* link, bool forbidden, Vector3 direction, bool horizontal)
{
    // A usable link is followed even where the constraint forbids the direction: the constraint
    // limits only the search. A destroyed or inactive link counts as no link.
    if (IsAlive(link) && link->get_activeInHierarchy())
        return link;
    return forbidden ? nullptr : FindInDirection(direction, horizontal);
}

GameObject* PelkKeyNavigation::GetLeft()
{
    // With Constraint::Vertical, for example, left and right follow their links only, while up and
    // down may also search.
    const bool forbidden = constraint == Constraint::Vertical || constraint == Constraint::Explicit;
    return Follow(onLeft, forbidden, kLeft, true);
}

GameObject* PelkKeyNavigation::GetRight()
{
    const bool forbidden = constraint == Constraint::Vertical || constraint == Constraint::Explicit;
    return Follow(onRight, forbidden, kRight, true);
}

GameObject* PelkKeyNavigation::GetUp()
{
    const bool forbidden = constraint == Constraint::Horizontal || constraint == Constraint::Explicit;
    return Follow(onUp, forbidden, kUp, false);
}

GameObject* PelkKeyNavigation::GetDown()
{
    const bool forbidden = constraint == Constraint::Horizontal || constraint == Constraint::Explicit;
    return Follow(onDown, forbidden, kDown, false);
}

Vector3 PelkKeyNavigation::GetCenter(GameObject* go)
{
    return CenterOf(go, go->get_transform(), go->GetComponent<PelkWidget>());
}

Vector3 PelkKeyNavigation::CenterOf(GameObject* go, Transform* t, PelkWidget* widget)
{
    Vector3 point;
    if (widget != nullptr && IsAlive(widget))
    {
        PelkRect::Points* corners = PelkRect::CallGetWorldCorners(widget);
        // Corners 0 and 2 lie opposite each other, so half their sum is the center: (0, 0) and (4,
        // 2) give (2, 1).
        point = ((*corners)[0] + (*corners)[2]) * 0.5f;
    }
    else
        point = t->get_position();
    // Without event cameras no layer is looked up.
    UICamera* events = UICamera::GetCameras()->size == 0 ? nullptr : UICamera::FindByLayer(go->get_layer());
    if (events == nullptr)
        return point;
    Vector3 screen = events->ownCamera()->WorldToScreenPoint(point);
    // Depth is dropped so that only the distance on the screen counts.
    screen.z = 0.0f;
    return screen;
}

Vector3 PelkKeyNavigation::OwnCenter()
{
    // The search calls this for each candidate, so it uses the cached parts instead of fetching
    // components again. A widget added after the caching is not noticed until the parts are cached
    // anew.
    if (cachedTransform == nullptr)
        CacheParts();
    return CenterOf(cachedObject, cachedTransform, cachedWidget);
}

void PelkKeyNavigation::CacheParts()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    cachedWidget = cachedObject->GetComponent<PelkWidget>();
}

GameObject* PelkKeyNavigation::FindInDirection(Vector3 direction, bool horizontal)
{
    Transform* own = get_transform();
    // Turned back into local space once a pass (rotation only).
    const Quaternion rotation = own->get_rotation();
    // The conjugate of a unit quaternion is its inverse, so negating x, y and z undoes the
    // rotation.
    const Quaternion toLocal(-rotation.x, -rotation.y, -rotation.z, rotation.w);
    // The direction turns with the control: rotated by 90 degrees around z, its right (1, 0, 0)
    // becomes (0, 1, 0).
    const Vector3 worldDir = rotation * direction;
    const Vector3 myCenter = GetCenter(get_gameObject());
    PelkKeyNavigation* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    BufferList<PelkKeyNavigation*>* all = GetList();
    for (int32_t i = 0; i < all->size; ++i)
    {
        PelkKeyNavigation* candidate = (*all)[i];
        // A destroyed component left the list when it was disabled.
        if (candidate == this || candidate == nullptr)
            continue;
        Vector3 delta = candidate->OwnCenter() - myCenter;
        if (!WithinCone(worldDir, delta))
            continue;
        // Distance off the axis counts double, which favors controls in line. In a horizontal
        // search a delta of (100, 30) becomes (100, 60) with 13600, so (110, 0) with 12100 wins
        // although it is farther away. The weighting needs local space, where the axes are the
        // control's own.
        delta = toLocal * delta;
        if (horizontal)
            delta.y *= 2.0f;
        else
            delta.x *= 2.0f;
        const float distance = delta.get_lengthSquared();
        // A switched-off button is passed over; asked only of a candidate
        // that would win, which chooses the same control as asking all.
        if (distance > bestDistance || IsDisabledButton(candidate->cachedObject))
            continue;
        best = candidate;
        bestDistance = distance;
    }
    // Null means that no candidate qualified; the Tab chain in OnKey relies on it to try the next
    // direction.
    return best == nullptr ? nullptr : best->get_gameObject();
}

void PelkKeyNavigation::OnKey(KeyCode key)
{
    if (!PelkTools::GetActive(this))
        return;
    GameObject* target = nullptr;
    switch (key)
    {
    case KeyCode::UpArrow: target = GetUp(); break;
    case KeyCode::DownArrow: target = GetDown(); break;
    case KeyCode::RightArrow: target = GetRight(); break;
    case KeyCode::LeftArrow: target = GetLeft(); break;
    case KeyCode::Tab:
        // Tab tries right, down, up, left, and Shift reverses that order. A direction that yields
        // nothing, such as right under Constraint::Vertical without a link, falls through to the
        // next.
        if (ShiftHeld())
        {
            target = GetLeft();
            if (target == nullptr)
                target = GetUp();
            if (target == nullptr)
                target = GetDown();
            if (target == nullptr)
                target = GetRight();
        }
        else
        {
            target = GetRight();
            if (target == nullptr)
                target = GetDown();
            if (target == nullptr)
                target = GetUp();
            if (target == nullptr)
                target = GetLeft();
        }
        break;
    default: break;
    }
    // Without a target the present selection stays.
    if (target != nullptr)
        UICamera::SetSelectedObject(target);
}

void PelkKeyNavigation::OnClick()
{
    // Unlike the arrow links, a missing or inactive onClick link has no search to fall back on, so
    // the click changes nothing here.
    if (PelkTools::GetActive(this) && IsAlive(onClick) && onClick->get_activeInHierarchy())
        UICamera::SetSelectedObject(onClick);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkKeyNavigation::Constraint);
// The cached parts are marked as not serialized, since OnEnable finds them again each time.
ORVANE_SCRIPT_CLASS(Pelk::PelkKeyNavigation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkKeyNavigation::kComponentMenu),
                    FIELD(constraint), FIELD(onUp), FIELD(onDown), FIELD(onLeft), FIELD(onRight), FIELD(onClick),
                    FIELD(startsSelected), STATIC_FIELD(list), METHOD(GetList), METHOD(GetLeft), METHOD(GetRight),
                    METHOD(GetUp), METHOD(GetDown), METHOD(FindInDirection), METHOD(GetCenter), METHOD(OnEnable),
                    PRIVATE_FIELD(cachedObject, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedWidget, System::NonSerializedAttribute),
                    METHOD(OnDisable), METHOD(OnKey), METHOD(OnClick));
