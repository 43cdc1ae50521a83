/*
 * Builds message text from objects and hands UTF-8 text to the engine's log as script strings.
 */
#include "Scripts/Effects/EffectText.h"

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"

namespace Effects {

std::string TextOf(OrvaneEngine::Object* object)
{
    // Tested first because ToString below is called through the pointer.
    if (object == nullptr)
        return "null";
    return ScriptString::ToUtf8(object->ToString());
}

void LogPlain(const std::string& text) { OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(text.c_str())); }

void LogWarning(const std::string& text)
{
    OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()));
}

}  // namespace Effects
