/*
 * Switches game objects on and off with a toggle. Awake fills in absent lists, takes over the old
 * single target and has the toggle call ApplyToggle, which reads the state from
 * PelkToggle::current and hands the entries of both lists to SetObjectActive.
 */
#include "Scripts/UIToolkit/Controls/PelkToggledObjects.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

void SetAllActive(PelkToggledObjects::Objects* objects, bool state)
{
    for (int32_t i = 0; objects != nullptr && i < objects->get_Count(); ++i)
        PelkToggledObjects::SetObjectActive((*objects)[i], state);
}

}  // namespace

PelkToggledObjects::PelkToggledObjects()
    : activateWhenOn(NewScriptObject<Objects>()), activateWhenOff(NewScriptObject<Objects>())
{
}

void PelkToggledObjects::Awake()
{
    // Data without the lists has them empty.
    if (activateWhenOn == nullptr)
        activateWhenOn = NewScriptObject<Objects>();
    if (activateWhenOff == nullptr)
        activateWhenOff = NewScriptObject<Objects>();
    if (IsAlive(legacyTarget)) {
        // Filled lists win over the old target. With both empty and legacyInverse true, the target
        // goes into activateWhenOff and is active while the toggle is off.
        if (activateWhenOn->get_Count() > 0 || activateWhenOff->get_Count() > 0)
            legacyTarget = nullptr;
        else
            (legacyInverse ? activateWhenOff : activateWhenOn)->Add(legacyTarget);
    }
    PelkToggle::Follow(this, "ApplyToggle");
}

void PelkToggledObjects::ApplyToggle()
{
    if (!IsAlive(PelkToggle::current))
        return;
    // ApplyState changes isOn before it notifies, so this is the new state.
    const bool value = PelkToggle::current->get_value();
    if (!get_enabled())
        return;
    SetAllActive(activateWhenOn, value);
    SetAllActive(activateWhenOff, !value);
}

void PelkToggledObjects::SetObjectActive(GameObject* go, bool state)
{
    // Empty entries and destroyed objects in a list are passed over, and the rest of the list is
    // still handled.
    if (IsAlive(go))
        PelkTools::SetActiveTree(go, state);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkToggledObjects, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkToggledObjects::kComponentMenu),
                    FIELD(activateWhenOn), FIELD(activateWhenOff), FIELD(legacyTarget, OrvaneEngine::HideInInspector),
                    FIELD(legacyInverse, OrvaneEngine::HideInInspector), METHOD(Awake), METHOD(ApplyToggle),
                    METHOD(SetObjectActive));
