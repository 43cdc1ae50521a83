#pragma once

#include <cstdint>

class ScriptClass;

// Element type codes of type descriptors.
enum ScriptTypeKind : int32_t {
    kTypeEnd = 0,
    kTypeVoid = 1,
    kTypeBoolean = 2,
    kTypeChar = 3,
    kTypeSByte = 4,
    kTypeByte = 5,
    kTypeInt16 = 6,
    kTypeUInt16 = 7,
    kTypeInt32 = 8,
    kTypeUInt32 = 9,
    kTypeInt64 = 10,
    kTypeUInt64 = 11,
    kTypeSingle = 12,
    kTypeDouble = 13,
    kTypeString = 14,
    kTypePointer = 15,
    kTypeByRef = 16,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeGenericParameter = 19,
    kTypeArray = 20,
    kTypeGenericInstance = 21,
    kTypeTypedByRef = 22,
    kTypeIntPtr = 24,
    kTypeUIntPtr = 25,
    kTypeFunctionPointer = 27,
    kTypeObject = 28,
    kTypeSZArray = 29,
    kTypeGenericMethodParameter = 30,
};

// A type descriptor: the element type code and the class it describes. Every
// class owns exactly one (ScriptClass::Type).
class ScriptType {
public:
    ScriptType(ScriptTypeKind kind, ScriptClass* klass) : m_Kind(kind), m_Class(klass) {}

    ScriptTypeKind Kind() const { return m_Kind; }
    ScriptClass* Class() const { return m_Class; }

private:
    friend class ScriptClass;
    ScriptTypeKind m_Kind;
    ScriptClass* m_Class;
};
