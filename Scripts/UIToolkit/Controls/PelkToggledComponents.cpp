/*
 * Passes a toggle's state on to two lists of components. Awake brings old scene data into the
 * lists and registers ApplyToggle with the toggle on the same object; from then on a notification
 * sets one list to the new state and the other to its opposite.
 */
#include "Scripts/UIToolkit/Controls/PelkToggledComponents.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

void EnableAll(PelkToggledComponents::Components* components, bool state)
{
    for (int32_t i = 0; components != nullptr && i < components->get_Count(); ++i)
        if (ScriptBehaviour* component = (*components)[i]; IsAlive(component))
            component->set_enabled(state);
}

}  // namespace

PelkToggledComponents::PelkToggledComponents()
    : enableWhenOn(NewScriptObject<Components>()), enableWhenOff(NewScriptObject<Components>())
{
}

void PelkToggledComponents::Awake()
{
    // Data without the lists has them empty.
    if (enableWhenOn == nullptr)
        enableWhenOn = NewScriptObject<Components>();
    if (enableWhenOff == nullptr)
        enableWhenOff = NewScriptObject<Components>();
    // A moved target also stays in legacyTarget. If Awake runs again on data saved that way, it
    // finds a filled list and clears the field, so the component is not added twice.
    if (IsAlive(legacyTarget)) {
        if (enableWhenOn->get_Count() > 0 || enableWhenOff->get_Count() > 0)
            legacyTarget = nullptr;
        else
            (legacyInverse ? enableWhenOff : enableWhenOn)->Add(legacyTarget);
    }
    PelkToggle::Follow(this, "ApplyToggle");
}

void PelkToggledComponents::ApplyToggle()
{
    // Disabling this component does not take its callback off the toggle, so the test has to be
    // made on each call.
    if (!get_enabled() || !IsAlive(PelkToggle::current))
        return;
    const bool value = PelkToggle::current->get_value();
    EnableAll(enableWhenOn, value);
    // The second pass wins: with the toggle on, a component in both lists is enabled and then
    // disabled.
    EnableAll(enableWhenOff, !value);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkToggledComponents, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkToggledComponents::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<Pelk::PelkToggle*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode), FIELD(enableWhenOn), FIELD(enableWhenOff),
                    FIELD(legacyTarget, OrvaneEngine::HideInInspector),
                    FIELD(legacyInverse, OrvaneEngine::HideInInspector), METHOD(Awake), METHOD(ApplyToggle));
