#pragma once

// Raising script exceptions and logging from the race scripts.

#include <string>

#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/SourceLocation.h"

namespace Racing {

// Raises the "System" exception of that class name with the message.
[[noreturn]] inline void RaiseScriptError(const char* exceptionName, const std::string& message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", exceptionName, message.c_str());
}

// Logged as from the line that calls them.
inline void LogMessage(const std::string& text,
                       OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(text.c_str()), caller);
}

inline void LogWarning(const std::string& text,
                       OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()), caller);
}

// True for a live engine object (neither null nor destroyed).
inline bool Alive(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

inline ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

inline std::string Utf8(const ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

}  // namespace Racing
