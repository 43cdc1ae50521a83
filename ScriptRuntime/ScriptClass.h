#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptField.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptType.h"

class ScriptImage;
class ScriptObject;

// Type attribute flags of a class.
enum ScriptClassFlags : uint32_t {
    kClassPublic = 0x00000001,
    kClassSequentialLayout = 0x00000008,
    kClassInterface = 0x00000020,
    kClassAbstract = 0x00000080,
    kClassSealed = 0x00000100,
    kClassSerializable = 0x00002000,
};

// Method search flags of FindMethod and CollectMethods.
enum ScriptMethodSearchFlags : int32_t {
    kSearchInstanceOnly = 1,
    kSearchStaticOnly = 2,
    kSearchNoParameters = 4,
    kSearchThisClassOnly = 8,
};

// Runs the parameterless constructor on an object (a value type: on its data).
using ScriptConstructor = void (*)(void* object);
// Called once for an unreachable object before its memory is reclaimed.
using ScriptFinalizer = void (*)(ScriptObject* object);

// A script class: names, image, base class, layout, fields, methods, custom
// attributes, and what the collector needs to trace its instances. Built by
// the runtime from the class's registration (ScriptReflection.h) and never
// changed afterwards; array classes and generic instances are made on first use.
class ScriptClass {
public:
    ~ScriptClass();
    const char* Name() const { return m_Name.c_str(); }
    const char* Namespace() const { return m_Namespace.c_str(); }
    // "Namespace.Name", arrays "Element[]", generic instances "Definition<Arg,...>".
    std::string FullName() const;
    ScriptImage* Image() const { return m_Image; }
    ScriptClass* Parent() const { return m_Parent; }
    ScriptType* Type() { return &m_Type; }
    const ScriptType* Type() const { return &m_Type; }
    ScriptTypeKind Kind() const { return m_Type.Kind(); }
    uint32_t Flags() const { return m_Flags; }
    // Instance size, the 16-byte object header included (value types as if boxed).
    int32_t InstanceSize() const { return m_InstanceSize; }

    bool IsValueType() const { return m_IsValueType; }
    bool IsEnum() const { return m_EnumUnderlying != nullptr; }
    bool IsInterface() const { return (m_Flags & kClassInterface) != 0; }
    bool IsAbstract() const { return (m_Flags & kClassAbstract) != 0; }
    bool IsGenericDefinition() const { return m_IsGenericDefinition; }
    bool IsGenericParameter() const;
    // Underlying integer type of an enumeration; null for other classes.
    ScriptType* EnumUnderlyingType() const { return m_EnumUnderlying; }
    // Reference types are stored in fields and array slots as 8-byte pointers.
    bool IsReferenceType() const { return !m_IsValueType; }

    // Array classes: the element class, the rank and the element size recorded.
    ScriptClass* ElementClass() const { return m_ElementClass; }
    int32_t Rank() const { return m_Rank; }
    int32_t ArrayElementSize() const { return m_ArrayElementSize; }
    // Generic instances: their definition and type arguments.
    ScriptClass* GenericDefinition() const { return m_GenericDefinition; }
    const std::vector<ScriptClass*>& GenericArguments() const { return m_GenericArguments; }

    // This class, a base class of it, or an interface it implements.
    bool IsSubclassOf(const ScriptClass* other) const;
    bool HasAttribute(const ScriptClass* attributeClass) const;
    // The custom attributes the class itself declares (not its bases'), in
    // declaration order.
    const std::vector<ScriptAttribute>& Attributes() const { return m_Attributes; }

    // Declared members, in declaration order.
    const std::vector<std::unique_ptr<ScriptField>>& Fields() const { return m_Fields; }
    const std::vector<std::unique_ptr<ScriptMethod>>& Methods() const { return m_Methods; }
    // First field of that name here, then in the base classes; null when none.
    ScriptField* FieldByName(const char* name) const;
    // The first method of that name passing the count (-1 any) and the search
    // flags, here and then (unless kSearchThisClassOnly) in the base classes.
    // The name is looked up in a table of this class's and its bases' methods
    // by name, made on the first search: a search hashes the name once
    // instead of comparing it with every method of the hierarchy.
    ScriptMethod* FindMethod(const char* name, int32_t paramCount, int32_t flags) const;
    // Appends every method passing the flags, this class's own first.
    void CollectMethods(std::vector<ScriptMethod*>& out, int32_t flags) const;
    // The implementation of a virtual or interface method that this class uses.
    ScriptMethod* ImplementationOf(ScriptMethod* method) const;

    // Size of one element in arrays of this class; -1 for kinds that cannot be elements.
    int32_t ElementSizeInArrays() const;

    ScriptConstructor Constructor() const { return m_Constructor; }
    ScriptFinalizer Finalizer() const { return m_Finalizer; }
    // Byte offsets of every reference held by an instance (base classes and
    // embedded value types included), for the collector.
    const std::vector<int32_t>& ReferenceOffsets() const { return m_ReferenceOffsets; }

    // The class's "System.Type" object, made on first use and kept for good.
    ScriptObject* TypeObject();

private:
    friend class ScriptRuntime;
    explicit ScriptClass(ScriptTypeKind kind) : m_Type(kind, this) {}
    static bool PassesSearchFlags(const ScriptMethod& method, int32_t flags);
    // The methods of the class and its bases by name, each name's in search
    // order (this class's first).
    struct MethodsByName;
    const MethodsByName& MethodTable() const;
    ScriptMethod* FindMethodByComparing(const char* name, int32_t paramCount, int32_t flags) const;

    std::string m_Name;
    std::string m_Namespace;
    ScriptImage* m_Image = nullptr;
    ScriptClass* m_Parent = nullptr;
    ScriptType m_Type;
    uint32_t m_Flags = kClassPublic;
    int32_t m_InstanceSize = 16;
    bool m_IsValueType = false;
    bool m_IsGenericDefinition = false;
    bool m_GcInfoReady = false;
    ScriptType* m_EnumUnderlying = nullptr;
    ScriptClass* m_ElementClass = nullptr;
    int32_t m_Rank = 0;
    int32_t m_ArrayElementSize = 0;
    ScriptClass* m_GenericDefinition = nullptr;
    std::vector<ScriptClass*> m_GenericArguments;
    std::vector<std::unique_ptr<ScriptField>> m_Fields;
    std::vector<std::unique_ptr<ScriptMethod>> m_Methods;
    std::vector<ScriptClass*> m_Interfaces;
    std::vector<ScriptAttribute> m_Attributes;
    std::vector<int32_t> m_ReferenceOffsets;
    std::vector<std::pair<int32_t, ScriptClass*>> m_ArrayClasses;
    ScriptConstructor m_Constructor = nullptr;
    ScriptFinalizer m_Finalizer = nullptr;
    std::atomic<ScriptObject*> m_TypeObject{nullptr};
    // Made on the first method search (racing threads keep the first one made).
    mutable std::atomic<const MethodsByName*> m_MethodsByName{nullptr};
};
