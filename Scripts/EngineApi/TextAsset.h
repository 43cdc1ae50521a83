#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// An asset that carries text.
class TextAsset : public Object {
public:
    // The asset's text; raises "System"."NullReferenceException" for a
    // destroyed asset.
    ScriptString* get_text();
    // A new array holding a copy of the asset's bytes; empty when it has none.
    Array<uint8_t>* get_bytes();
};

}  // namespace OrvaneEngine
