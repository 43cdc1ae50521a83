#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// A package of assets delivered apart from the build, its objects stored
// under names.
class AssetBundle : public Object {
public:
    // The object stored under the name (letter case of A-Z ignored) that is of
    // the type or derives from it; for a game object stored there, its first
    // component of the type. Null when there is none. A null type raises
    // "System"."NullReferenceException" "(null)".
    Object* Load(ScriptString* name, System::Type* type);
};

}  // namespace OrvaneEngine
