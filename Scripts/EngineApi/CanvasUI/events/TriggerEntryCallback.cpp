/*
 * Registers the callback type as a serializable script class whose parent is the event over
 * UIEventData records.
 */
#include "Scripts/EngineApi/CanvasUI/events/TriggerEntryCallback.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::TriggerEntryCallback,
                    OrvaneEngine::ScriptEvent<OrvaneEngine::CanvasUI::UIEventData*>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));
