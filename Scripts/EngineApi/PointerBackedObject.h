#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// The base of wrappers of engine records that scripts reach by a raw native
// pointer rather than by an instance id. Such wrappers are equal when they
// wrap the same record, and one whose pointer is null equals null. The engine
// code that makes a wrapper sets the pointer; nothing here releases it.
class PointerBackedObject : public ScriptObject {
public:
    void* m_Ptr;

    // Both null: equal. One null: equal when the other's pointer is null.
    // Otherwise equal when both wrap the same record.
    static bool op_Equality(PointerBackedObject* x, PointerBackedObject* y);
    // `other` counts as null unless it is a PointerBackedObject.
    bool Equals(ScriptObject* other);
    // The hash of the pointer value: equal wrappers hash alike.
    int32_t GetHashCode();
};

}  // namespace OrvaneEngine
