#pragma once

#include <string>

class ScriptObject;

// The engine side of fetching a built-in resource (a default shader, mesh,
// font or texture of the default resources file) from a script: the type is a
// script type object, the name the resource's name in the built-in table.
// An empty name raises the script argument exception "Invalid path". The
// resource is looked up under the engine class that holds objects of the type
// (the lookup logs its own error when there is none); its wrapper is
// returned when the wrapper's script class is the type or derives from it,
// otherwise null. A null type gives null. Main thread, script thread attached.
ScriptObject* GetBuiltinResourceForScript(ScriptObject* type, const std::string& name);
