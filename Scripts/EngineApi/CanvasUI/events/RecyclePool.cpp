/*
 * Holds the two parts of the recycle pool that do not depend on its element type: the logging of a
 * repeated return and the generic definition's registration.
 */
#include "Scripts/EngineApi/CanvasUI/events/RecyclePool.h"

#include "ScriptRuntime/ScriptGenericClass.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"

namespace OrvaneEngine::CanvasUI::RecyclePoolSupport {

void LogRepeatedReturn()
{
    Debug::LogErrorMessage(ScriptString::NewUtf8(
        "Trying to return an object to the recycle pool that is already in it; the return is ignored."));
}

}  // namespace OrvaneEngine::CanvasUI::RecyclePoolSupport

ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::CanvasUI::RecyclePoolDefinition);
