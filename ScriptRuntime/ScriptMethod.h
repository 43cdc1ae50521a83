#pragma once

#include <cstdint>
#include <vector>

#include "ScriptRuntime/ScriptAttribute.h"

class ScriptClass;
class ScriptObject;
class ScriptRuntime;
class ScriptType;

// Calls the native body: the target (null for static methods) and one pointer
// per parameter (the address of the value for value types, the object itself
// for reference types). Returns the result, boxed for value types, null for void.
using ScriptInvoker = ScriptObject* (*)(ScriptRuntime& runtime, ScriptObject* target, void** args);

// One declared method of a script class.
class ScriptMethod {
public:
    const char* Name() const { return m_Name; }
    ScriptClass* Class() const { return m_Class; }
    int32_t ParamCount() const { return static_cast<int32_t>(m_Params.size()); }
    // Null past the last parameter.
    ScriptType* ParamType(int32_t index) const;
    // The parameter is passed by reference (a non-const reference in the
    // native signature: an in or out parameter); false past the last one.
    bool ParamIsByRef(int32_t index) const
    {
        return index >= 0 && index < 64 && ((m_ByRefParams >> index) & 1u) != 0;
    }
    ScriptType* ReturnType() const { return m_ReturnType; }
    bool IsStatic() const { return m_IsStatic; }
    bool IsVirtual() const { return m_IsVirtual; }
    // An open generic method definition (only instantiated forms are found by name).
    bool IsGenericDefinition() const { return m_IsGenericDefinition; }
    // The method returns an enumerator (its return class is or implements
    // "System.Collections"."IEnumerator"): a coroutine.
    bool ReturnsEnumerator() const { return m_ReturnsEnumerator; }
    bool HasAttribute(const ScriptClass* attributeClass) const;
    // The custom attributes the method itself declares, in declaration order.
    const std::vector<ScriptAttribute>& Attributes() const { return m_Attributes; }
    ScriptInvoker Invoker() const { return m_Invoker; }

private:
    friend class ScriptRuntime;
    const char* m_Name = "";
    ScriptClass* m_Class = nullptr;
    std::vector<ScriptType*> m_Params;
    uint64_t m_ByRefParams = 0;
    ScriptType* m_ReturnType = nullptr;
    bool m_IsStatic = false;
    bool m_IsVirtual = false;
    bool m_IsGenericDefinition = false;
    bool m_ReturnsEnumerator = false;
    std::vector<ScriptAttribute> m_Attributes;
    ScriptInvoker m_Invoker = nullptr;
};
