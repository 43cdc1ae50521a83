#pragma once

#include <cstdint>
#include <typeinfo>

#include "ScriptRuntime/ScriptAttribute.h"
#include "ScriptRuntime/ScriptClass.h"

class ScriptRuntime;

// Answers the script class of one C++ type once the runtime sets classes up.
using ScriptClassResolver = ScriptClass* (*)(ScriptRuntime& runtime);

enum class ScriptMemberKind : uint8_t { None, Field, StaticField, Method, ClassAttribute, Interface, ClassFlags };

// One entry of a class registration (what FIELD, METHOD, CLASS_ATTRIBUTE ...
// of ScriptReflection.h produce).
struct ScriptMemberDescription {
    ScriptMemberKind kind = ScriptMemberKind::None;
    const char* name = "";
    // Field type, method return type, attribute class or interface.
    ScriptClassResolver type = nullptr;
    // Instance fields: offset in the C++ object (value types: without the header).
    int32_t offset = 0;
    void* staticAddress = nullptr;
    // Field flags, or class flags for a ClassFlags entry.
    uint32_t flags = 0;
    const ScriptClassResolver* params = nullptr;
    int32_t paramCount = 0;
    // Bit i: parameter i is passed by reference (methods).
    uint64_t byRefParams = 0;
    // Custom attributes: their classes and, in step, how each is made (null
    // entries take no arguments). A class attribute entry has its class in
    // `type` and its one init in attributeInits[0].
    const ScriptClassResolver* attributes = nullptr;
    const ScriptAttributeInit* attributeInits = nullptr;
    int32_t attributeCount = 0;
    ScriptInvoker invoker = nullptr;
    bool isStatic = false;
    bool isVirtual = false;
};

enum class ScriptClassShape : uint8_t { Class, Struct, Enum, Interface, Primitive, GenericDefinition };

// Everything the runtime needs to set one class up.
struct ScriptClassDescription {
    const std::type_info* cppType = nullptr;
    // "Namespace.Name" or the C++ spelling "Namespace::Name".
    const char* fullName = "";
    ScriptClassResolver base = nullptr;  // null for the root class
    ScriptClassShape shape = ScriptClassShape::Class;
    ScriptTypeKind kind = kTypeClass;
    int32_t instanceSize = 16;
    ScriptClassResolver enumUnderlying = nullptr;
    const ScriptMemberDescription* members = nullptr;
    int32_t memberCount = 0;
    ScriptConstructor constructor = nullptr;
    ScriptFinalizer finalizer = nullptr;
};

// One registered script class, linked into the process-wide list from a static
// initialiser; the runtime walks the list when it starts.
class ScriptClassRegistration {
public:
    using Describer = const ScriptClassDescription& (*)();

    explicit ScriptClassRegistration(Describer describe);
    ScriptClassRegistration(const ScriptClassRegistration&) = delete;
    ScriptClassRegistration& operator=(const ScriptClassRegistration&) = delete;

    static const ScriptClassRegistration* First();
    const ScriptClassRegistration* Next() const { return m_Next; }
    const ScriptClassDescription& Describe() const { return m_Describe(); }

private:
    Describer m_Describe;
    const ScriptClassRegistration* m_Next;
};
