#pragma once

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// An asset that carries text.
class TextAsset : public Object {
public:
    // The asset's text; raises "System"."NullReferenceException" for a
    // destroyed asset.
    ScriptString* get_text();
};

}  // namespace OrvaneEngine
