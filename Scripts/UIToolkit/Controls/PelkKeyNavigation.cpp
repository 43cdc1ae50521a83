#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

GameObject* FirstPresent(GameObject* a, GameObject* b, GameObject* c, GameObject* d)
{
    for (GameObject* candidate : {a, b, c, d})
        if (IsAlive(candidate))
            return candidate;
    return nullptr;
}

GameObject* Present(GameObject* target) { return IsAlive(target) ? target : nullptr; }

}  // namespace

GameObject* PelkKeyNavigation::TargetFor(KeyCode key, bool shiftHeld)
{
    switch (key) {
    case KeyCode::UpArrow: return Present(onUp);
    case KeyCode::DownArrow: return Present(onDown);
    case KeyCode::LeftArrow: return Present(onLeft);
    case KeyCode::RightArrow: return Present(onRight);
    case KeyCode::Tab:
        return shiftHeld ? FirstPresent(onLeft, onUp, onDown, onRight) : FirstPresent(onRight, onDown, onUp, onLeft);
    default: return nullptr;
    }
}

void PelkKeyNavigation::OnKey(KeyCode key)
{
    if (!PelkTools::GetActive(this))
        return;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    GameObject* target = TargetFor(key, shift);
    if (target != nullptr)
        UICamera::SetSelectedObject(target);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkKeyNavigation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkKeyNavigation::kComponentMenu),
                    FIELD(onUp), FIELD(onDown), FIELD(onLeft), FIELD(onRight), METHOD(TargetFor), METHOD(OnKey));
