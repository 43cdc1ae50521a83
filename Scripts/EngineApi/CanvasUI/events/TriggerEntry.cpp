/*
 * Gives each new trigger entry a callback object of its own and registers the type, with its two
 * fields, as serializable.
 */
#include "Scripts/EngineApi/CanvasUI/events/TriggerEntry.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine::CanvasUI {

TriggerEntry::TriggerEntry()
{
    callback = NewScriptObject<TriggerEntryCallback>();
    // Allocation and construction are separate steps for a script object.
    ScriptRuntime::Get().RunDefaultConstructor(callback);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::TriggerEntry, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(triggerKind), FIELD(callback));
