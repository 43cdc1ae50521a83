#pragma once

#include <cstdint>
#include <vector>

#include "ScriptRuntime/ScriptAttribute.h"

class ScriptClass;
class ScriptType;

// Field attribute flags (the access bits are the lowest three).
enum ScriptFieldFlags : uint16_t {
    kFieldPrivate = 0x0001,
    kFieldPublic = 0x0006,
    kFieldAccessMask = 0x0007,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldLiteral = 0x0040,
    kFieldNotSerialized = 0x0080,
};

// One declared field of a script class: name, type, byte offset from the start
// of the object (header included; for value types as if boxed), flags and
// custom attributes. A static field has the address of its storage instead.
class ScriptField {
public:
    const char* Name() const { return m_Name; }
    ScriptType* Type() const { return m_Type; }
    ScriptClass* Parent() const { return m_Parent; }
    int32_t Offset() const { return m_Offset; }
    uint16_t Flags() const { return m_Flags; }
    bool IsStatic() const { return (m_Flags & kFieldStatic) != 0; }
    void* StaticAddress() const { return m_StaticAddress; }
    // True when an attribute of attributeClass (or of a class derived from it) is carried.
    bool HasAttribute(const ScriptClass* attributeClass) const;
    // The custom attributes the field itself declares, in declaration order.
    const std::vector<ScriptAttribute>& Attributes() const { return m_Attributes; }

private:
    friend class ScriptRuntime;
    const char* m_Name = "";
    ScriptType* m_Type = nullptr;
    ScriptClass* m_Parent = nullptr;
    int32_t m_Offset = 0;
    uint16_t m_Flags = 0;
    void* m_StaticAddress = nullptr;
    std::vector<ScriptAttribute> m_Attributes;
};
