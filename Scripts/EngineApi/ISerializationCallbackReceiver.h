#pragma once

#include "ScriptRuntime/ScriptObject.h"

namespace OrvaneEngine {

// Implemented by script classes that want to hear of their serialization:
// the engine calls OnBeforeSerialize before it writes the object's fields and
// OnAfterDeserialize after it has read them.
class ISerializationCallbackReceiver : public ScriptObject {};

}  // namespace OrvaneEngine
