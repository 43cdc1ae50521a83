/*
 * Registers the marker component with the script runtime and gives it its entry in the component
 * menu.
 */
#include "Scripts/UIToolkit/Controls/PelkWidgetContainer.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

ORVANE_SCRIPT_CLASS(Pelk::PelkWidgetContainer, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkWidgetContainer::kComponentMenu));
