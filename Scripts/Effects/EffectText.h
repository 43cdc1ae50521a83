#pragma once

// Message texts of the effects: fixed words around the script text forms of
// the objects involved ("<name> (<class>)", "null" for a destroyed one).

#include <string>

#include "ScriptRuntime/EngineLibrary.h"

namespace Effects {

// The script text form of the object.
std::string TextOf(OrvaneEngine::Object* object);
// Plain-level and warning-level log lines.
void LogPlain(const std::string& text);
void LogWarning(const std::string& text);

}  // namespace Effects
