/*
 * Creates the exception through the script runtime as an instance of its registered script class,
 * and leaves raising it to the caller.
 */
#include "Scripts/EngineApi/PrefsStoreException.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

PrefsStoreException* PrefsStoreException::New(const char* message)
{
    return static_cast<PrefsStoreException*>(
        ScriptRuntime::Get().NewException(ScriptClassOf<PrefsStoreException*>(), message));
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::PrefsStoreException, System::Exception);
