#pragma once

// The engine's script assembly ("OrvaneEngine.dll"): the classes the runtime
// itself relies on. The script API layer adds the rest of the assembly.

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// Script twin of an engine object: its instance id, then the cached native
// pointer (null while unbound and after the engine object is gone). Read the
// pointer through the wrapper accessors of ScriptApi: they are atomic.
class Object : public ScriptObject {
public:
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

class OrvaneException : public System::Exception {};

// Marks a non-public field to be serialized.
class SerializeField : public System::Attribute {};

}  // namespace OrvaneEngine
