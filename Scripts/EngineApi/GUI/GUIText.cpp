/*
 * Forwards a new text to the engine through a callable built on first use; the value is passed on
 * untested, null included.
 */
#include "Scripts/EngineApi/GUI/GUIText.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void GUIText::set_text(ScriptString* value)
{
    static ScriptCallable<void(GUIText*, ScriptString*)> call("OrvaneEngine.GUIText::set_text(System.String)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIText, OrvaneEngine::GUIElement, METHOD(set_text));
