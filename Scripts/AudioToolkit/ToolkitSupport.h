#pragma once

// Small helpers the toolkit's scripts share: liveness, texts and logging.

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/SourceLocation.h"

namespace AudioToolkit {

// True for a live engine object (neither null nor destroyed).
inline bool Alive(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

inline ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

inline std::string Utf8(const ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

// A new script object of class T with its field initialisers run.
template <class T>
T* NewConstructed()
{
    T* object = NewScriptObject<T>();
    ScriptRuntime::Get().RunDefaultConstructor(object);
    return object;
}

// The object's name, "null" for a dead one.
inline std::string NameOf(OrvaneEngine::Object* object)
{
    return Alive(object) ? Utf8(object->get_name()) : std::string("null");
}

// Logged as from the line that calls them.
inline void LogWarning(const std::string& text,
                       OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogWarningMessage(Text(text), caller);
}

inline void LogError(const std::string& text,
                     OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogErrorMessage(Text(text), caller);
}

}  // namespace AudioToolkit
