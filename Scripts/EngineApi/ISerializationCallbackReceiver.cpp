/*
 * Registers the interface with its two callbacks as abstract methods; the C++ class itself
 * declares neither.
 */
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_INTERFACE(OrvaneEngine::ISerializationCallbackReceiver, ABSTRACT_METHOD(OnBeforeSerialize, void()),
                        ABSTRACT_METHOD(OnAfterDeserialize, void()));
