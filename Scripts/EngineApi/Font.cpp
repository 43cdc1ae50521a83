/*
 * Lets scripts ask a font whether it is dynamic, forwarding to the engine entry named by a
 * signature string.
 */
#include "Scripts/EngineApi/Font.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

bool Font::get_dynamic()
{
    static ScriptCallable<int32_t(Font*)> call("OrvaneEngine.Font::get_dynamic()");
    return call(this) != 0;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Font, OrvaneEngine::Object, METHOD(get_dynamic));
