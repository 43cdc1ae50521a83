#pragma once

#include <string>

#include "Runtime/core/utility/CoreString.h"

class ScriptObject;

// The engine side of loading a resource from a script: the first asset stored
// under the resources path (compared after ASCII lower-casing) whose wrapper
// is of the type or derives from it, or, for a game object stored there, its
// first component of the type. Each entry examined is resolved (loaded from
// its file when needed) with its dependencies. Null when no entry gives such
// an object (also when entries exist but none is of the type), when the type
// names no class and when no resource manager is loaded. Main thread, script
// thread attached.
ScriptObject* LoadResourceForScript(const CoreString& path, ScriptObject* type);

// The engine side of fetching a built-in resource (a default shader, mesh,
// font or texture of the default resources file) from a script: the type is a
// script type object, the name the resource's name in the built-in table.
// An empty name raises the script argument exception "Invalid path". The
// resource is looked up under the engine class that holds objects of the type
// (the lookup logs its own error when there is none); its wrapper is
// returned when the wrapper's script class is the type or derives from it,
// otherwise null. A null type gives null. Main thread, script thread attached.
ScriptObject* GetBuiltinResourceForScript(ScriptObject* type, const std::string& name);
