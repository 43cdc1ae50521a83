#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"

#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace PelkKeyNavigationSupport {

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
    return IsAlive(button) && !PelkButtonColor::CallGetIsEnabled(button);
}

}  // namespace PelkKeyNavigationSupport

using namespace PelkKeyNavigationSupport;

BufferList<PelkKeyNavigation*>* PelkKeyNavigation::list = nullptr;

BufferList<PelkKeyNavigation*>* PelkKeyNavigation::GetList()
{
    if (list == nullptr)
        list = BufferList<PelkKeyNavigation*>::New();
    return list;
}

void PelkKeyNavigation::OnEnable()
{
    GetList()->Add(this);
    if (!startsSelected)
        return;
    GameObject* selected = UICamera::GetSelectedObject();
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
    if (IsAlive(link) && link->get_activeInHierarchy())
        return link;
    return forbidden ? nullptr : FindInDirection(direction, horizontal);
}

GameObject* PelkKeyNavigation::GetLeft()
{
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
    PelkWidget* widget = go->GetComponent<PelkWidget>();
    UICamera* events = UICamera::FindByLayer(go->get_layer());
    Vector3 point;
    if (IsAlive(widget))
    {
        PelkRect::Points* corners = PelkRect::CallGetWorldCorners(widget);
        point = ((*corners)[0] + (*corners)[2]) * 0.5f;
    }
    else
        point = go->get_transform()->get_position();
    if (events == nullptr)
        return point;
    Vector3 screen = events->ownCamera()->WorldToScreenPoint(point);
    screen.z = 0.0f;
    return screen;
}

GameObject* PelkKeyNavigation::FindInDirection(Vector3 direction, bool horizontal)
{
    Transform* own = get_transform();
    const Vector3 worldDir = own->TransformDirection(direction);
    const Vector3 myCenter = GetCenter(get_gameObject());
    PelkKeyNavigation* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    BufferList<PelkKeyNavigation*>* all = GetList();
    for (int32_t i = 0; i < all->size; ++i)
    {
        PelkKeyNavigation* candidate = (*all)[i];
        if (candidate == this || !IsAlive(candidate))
            continue;
        GameObject* go = candidate->get_gameObject();
        if (IsDisabledButton(go))
            continue;
        Vector3 delta = GetCenter(go) - myCenter;
        if (Vector3::DotProduct(worldDir, Vector3::UnitOf(delta)) < kMinimumCosine)
            continue;
        delta = own->InverseTransformDirection(delta);
        if (horizontal)
            delta.y *= 2.0f;
        else
            delta.x *= 2.0f;
        const float distance = delta.get_lengthSquared();
        if (distance > bestDistance)
            continue;
        best = candidate;
        bestDistance = distance;
    }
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
    if (target != nullptr)
        UICamera::SetSelectedObject(target);
}

void PelkKeyNavigation::OnClick()
{
    if (PelkTools::GetActive(this) && IsAlive(onClick) && onClick->get_activeInHierarchy())
        UICamera::SetSelectedObject(onClick);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkKeyNavigation::Constraint);
ORVANE_SCRIPT_CLASS(Pelk::PelkKeyNavigation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkKeyNavigation::kComponentMenu),
                    FIELD(constraint), FIELD(onUp), FIELD(onDown), FIELD(onLeft), FIELD(onRight), FIELD(onClick),
                    FIELD(startsSelected), STATIC_FIELD(list), METHOD(GetList), METHOD(GetLeft), METHOD(GetRight),
                    METHOD(GetUp), METHOD(GetDown), METHOD(FindInDirection), METHOD(GetCenter), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnKey), METHOD(OnClick));
