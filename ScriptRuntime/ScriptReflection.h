#pragma once

// Declaring script classes. A script class is an ordinary C++ class derived
// (directly or not) from ScriptObject, without virtual functions, registered
// once, at global scope in its source file:
//
//   ORVANE_SCRIPT_CLASS(CarEngine, OrvaneEngine::ScriptBehaviour,
//       FIELD(maxRpm), FIELD(torque), PRIVATE_FIELD(target, OrvaneEngine::SerializeField),
//       METHOD(Awake), METHOD(FixedUpdate), METHOD_SIG(Shift, void(int)))
//
// The script-side name comes from the C++ name ("Racing::CarEngine" is
// "Racing"."CarEngine"); classes in "System..." live in "mscorlib.dll", those
// in "OrvaneEngine..." in "OrvaneEngine.dll", all others in "GameScripts.dll".
// Value types use ORVANE_SCRIPT_STRUCT (trivially copyable structs, not
// derived from ScriptObject), enumerations ORVANE_SCRIPT_ENUM, interfaces
// ORVANE_SCRIPT_INTERFACE with ABSTRACT_METHOD entries.
//
// Entries (extra arguments are custom attributes: an attribute class, made
// with its default constructor, or ATTRIBUTE(class, arguments...), made with
// the C++ constructor taking those arguments):
//   FIELD(name, attrs...)         public instance field
//   PRIVATE_FIELD(name, attrs...) private instance field
//   STATIC_FIELD(name, attrs...)  public static field (a collector root)
//   METHOD(name, attrs...)        instance or static method
//   VIRTUAL_METHOD(name, attrs...)
//   METHOD_SIG(name, sig, attrs...), STATIC_METHOD_SIG(name, sig, attrs...)  one overload, sig like void(int)
//   ABSTRACT_METHOD(name, sig, attrs...)  a method without body (interfaces)
//   CLASS_ATTRIBUTE(attr, arguments...), IMPLEMENTS(interface), CLASS_FLAGS(flags)
// For example
//   FIELD(topSpeed, ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, "speed"))
// Attributes are kept per class, field and method in the order given, and
// reflection hands out new instances of them (ScriptRuntime::NewAttributeArray).
// The attribute "System"."SerializableAttribute" sets class flag 0x2000 and
// "System"."NonSerializedAttribute" field flag 0x80 instead of being recorded.
//
// Invocation convention of the generated thunks: a parameter of a script
// object pointer type receives the object itself, every other parameter the
// address of its value (a non-const reference parameter writes through it).
// A C++ type used in fields or signatures can be given its own conversion by
// specialising ScriptTypeBinding<T> (Class, FromArg, ToResult) next to it.
//
// If a class holds private members in its registration, it names its
// definition a friend: `ORVANE_SCRIPT_ACCESS;` inside the class.

#include <array>
#include <concepts>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptClassRegistration.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

template <class T>
struct ScriptClassDefinition;

template <class T>
struct ScriptTypeBinding;

#define ORVANE_SCRIPT_ACCESS \
    template <class>         \
    friend struct ::ScriptClassDefinition

namespace ScriptReflection {

template <class T>
concept HasBinding = requires(ScriptRuntime& runtime) { ScriptTypeBinding<T>::Class(runtime); };
template <class T>
concept HasGenericClass = requires(ScriptRuntime& runtime) {
    { T::ScriptGenericClass(runtime) } -> std::same_as<ScriptClass*>;
};
template <class T>
concept IsScriptObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<ScriptObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
struct ArrayElement {
    using Type = void;
    static constexpr bool value = false;
};
template <class E>
struct ArrayElement<Array<E>> {
    using Type = E;
    static constexpr bool value = true;
};

template <class T>
ScriptClass* Resolve(ScriptRuntime& runtime);

// The class of a script object type (what a pointer to it refers to). A class
// registered for X itself comes before a generic class X inherits from the
// generic instance it derives from.
template <class X>
ScriptClass* ResolvePointee(ScriptRuntime& runtime)
{
    if constexpr (HasGenericClass<X>)
    {
        if (ScriptClass* registered = runtime.ClassForCppType(typeid(X)))
            return registered;
        return X::ScriptGenericClass(runtime);
    }
    else if constexpr (ArrayElement<X>::value)
        return runtime.ArrayClassOf(Resolve<typename ArrayElement<X>::Type>(runtime), 1);
    else
        return runtime.ClassForCppType(typeid(X));
}

// The class of a C++ type as declared for a field, parameter or result.
template <class T>
ScriptClass* Resolve(ScriptRuntime& runtime)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (HasBinding<U>)
        return ScriptTypeBinding<U>::Class(runtime);
    else if constexpr (IsScriptObjectPointer<U>)
        return ResolvePointee<std::remove_cv_t<std::remove_pointer_t<U>>>(runtime);
    else if constexpr (std::is_pointer_v<U>)
        return runtime.ClassForCppType(typeid(void*));
    else if constexpr (std::is_base_of_v<ScriptObject, U>)
        return ResolvePointee<U>(runtime);
    else
        return runtime.ClassForCppType(typeid(U));
}

template <class P>
decltype(auto) FromArg(void* arg)
{
    using U = std::remove_cvref_t<P>;
    if constexpr (HasBinding<U>)
        return ScriptTypeBinding<U>::FromArg(arg);
    else if constexpr (IsScriptObjectPointer<U>)
        return static_cast<U>(static_cast<ScriptObject*>(arg));
    else
        return *static_cast<U*>(arg);
}

template <class R>
ScriptObject* ToResult(ScriptRuntime& runtime, R&& value)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (HasBinding<U>)
        return ScriptTypeBinding<U>::ToResult(runtime, std::forward<R>(value));
    else if constexpr (IsScriptObjectPointer<U>)
        return const_cast<ScriptObject*>(static_cast<const ScriptObject*>(value));
    else if constexpr (std::is_same_v<U, bool>)
        return runtime.BoxedBoolean(value);
    else
    {
        static_assert(std::is_trivially_copyable_v<U>, "value-type results are boxed by copying");
        const U copy = value;
        // Looked up once per type: results are boxed on every call.
        static ScriptClass* const klass = Resolve<U>(runtime);
        return runtime.Box(klass, &copy);
    }
}

template <class... A>
struct TypeList {};

template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Return = R;
    using Class = void;
    using Params = TypeList<A...>;
    static constexpr bool isStatic = true;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...)> {
    using Return = R;
    using Class = C;
    using Params = TypeList<A...>;
    static constexpr bool isStatic = false;
};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)> {};

template <class F>
struct SignatureTraits;
template <class R, class... A>
struct SignatureTraits<R(A...)> {
    using Return = R;
    using Params = TypeList<A...>;
};

template <class C, class S>
using MemberFunction = S C::*;

template <class... A>
inline constexpr std::array<ScriptClassResolver, sizeof...(A) + 1> kResolvers = {&Resolve<A>..., nullptr};

template <auto Fn, class Params = typename FunctionTraits<decltype(Fn)>::Params>
struct Invoke;
template <auto Fn, class... A>
struct Invoke<Fn, TypeList<A...>> {
    using Traits = FunctionTraits<decltype(Fn)>;
    using R = typename Traits::Return;

    static ScriptObject* Call(ScriptRuntime& runtime, ScriptObject* target, void** args)
    {
        return CallWith(runtime, target, args, std::index_sequence_for<A...>{});
    }

    template <size_t... I>
    static ScriptObject* CallWith(ScriptRuntime& runtime, ScriptObject* target, [[maybe_unused]] void** args,
                                  std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            Do(target, FromArg<A>(args[I])...);
            (void)runtime;
            return nullptr;
        }
        else
            return ToResult<R>(runtime, Do(target, FromArg<A>(args[I])...));
    }

    template <class... Given>
    static decltype(auto) Do([[maybe_unused]] ScriptObject* target, Given&&... given)
    {
        using Class = typename Traits::Class;
        if constexpr (Traits::isStatic)
            return Fn(std::forward<Given>(given)...);
        else if constexpr (std::is_base_of_v<ScriptObject, Class>)
            return (static_cast<Class*>(target)->*Fn)(std::forward<Given>(given)...);
        else  // a value type's instance method runs on the boxed value's data
            return (static_cast<Class*>(ScriptRuntime::Unbox(target))->*Fn)(std::forward<Given>(given)...);
    }
};

// An attribute of class A made by the captureless lambda type L, which runs
// A's constructor with the registration's arguments (see ATTRIBUTE).
template <class A, class L>
struct AttributeWith {};

template <class A, class L>
AttributeWith<A, L> MakeAttributeWith(L)
{
    return {};
}

// What an attribute entry of a registration names: its class, and how an
// instance is made (null: the default constructor).
template <class X>
struct AttributeTraits {
    using Class = X;
    static constexpr ScriptAttributeInit init = nullptr;
};
template <class A, class L>
struct AttributeTraits<AttributeWith<A, L>> {
    using Class = A;
    static void Init(ScriptObject* attribute) { L{}(attribute); }
    static constexpr ScriptAttributeInit init = &Init;
};

template <class... Attrs>
inline constexpr std::array<ScriptAttributeInit, sizeof...(Attrs) + 1> kAttributeInits = {
    AttributeTraits<Attrs>::init..., nullptr};

// Runs A's constructor with the arguments in place on a new instance; the
// object header the runtime wrote is kept.
template <class A, class... Args>
void ConstructAttribute(ScriptObject* object, Args... args)
{
    unsigned char header[sizeof(ScriptObject)];
    std::memcpy(header, static_cast<void*>(object), sizeof(header));
    ::new (static_cast<void*>(object)) A(args...);
    std::memcpy(static_cast<void*>(object), header, sizeof(header));
}

template <class T, class F>
int32_t MemberOffset(F T::*member)
{
    alignas(T) static unsigned char probe[sizeof(T)];
    const T* object = reinterpret_cast<const T*>(probe);
    return static_cast<int32_t>(reinterpret_cast<const unsigned char*>(&(object->*member)) - probe);
}

template <class... Attrs>
ScriptMemberDescription WithAttributes(ScriptMemberDescription entry)
{
    entry.attributes = kResolvers<typename AttributeTraits<Attrs>::Class...>.data();
    entry.attributeInits = kAttributeInits<Attrs...>.data();
    entry.attributeCount = static_cast<int32_t>(sizeof...(Attrs));
    return entry;
}

template <class T, class... Attrs, class F>
ScriptMemberDescription MakeField(const char* name, F T::*member, uint16_t access)
{
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::Field;
    entry.name = name;
    entry.type = &Resolve<F>;
    entry.offset = MemberOffset(member);
    entry.flags = access;
    return WithAttributes<Attrs...>(entry);
}

template <class T, class... Attrs, class F>
ScriptMemberDescription MakeStaticField(const char* name, F* address, uint16_t access)
{
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::StaticField;
    entry.name = name;
    entry.type = &Resolve<F>;
    entry.staticAddress = const_cast<void*>(static_cast<const void*>(address));
    entry.flags = static_cast<uint32_t>(access) | kFieldStatic;
    return WithAttributes<Attrs...>(entry);
}

// Bit i set: the i-th parameter is a non-const lvalue reference (written through).
template <class... A>
constexpr uint64_t ByRefMask()
{
    static_assert(sizeof...(A) <= 64, "at most 64 parameters");
    uint64_t mask = 0;
    uint64_t bit = 1;
    ((mask |= (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) ? bit : 0,
      bit <<= 1),
     ...);
    return mask;
}

template <class R, class... A>
ScriptMemberDescription MethodEntry(const char* name, TypeList<A...>)
{
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::Method;
    entry.name = name;
    entry.type = &Resolve<R>;
    entry.params = kResolvers<A...>.data();
    entry.paramCount = static_cast<int32_t>(sizeof...(A));
    entry.byRefParams = ByRefMask<A...>();
    return entry;
}

template <auto Fn, class... Attrs>
ScriptMemberDescription MakeMethod(const char* name, bool isVirtual)
{
    using Traits = FunctionTraits<decltype(Fn)>;
    ScriptMemberDescription entry = MethodEntry<typename Traits::Return>(name, typename Traits::Params{});
    entry.invoker = &Invoke<Fn>::Call;
    entry.isStatic = Traits::isStatic;
    entry.isVirtual = isVirtual;
    return WithAttributes<Attrs...>(entry);
}

template <class Sig, class... Attrs>
ScriptMemberDescription MakeAbstractMethod(const char* name)
{
    using Traits = SignatureTraits<Sig>;
    ScriptMemberDescription entry = MethodEntry<typename Traits::Return>(name, typename Traits::Params{});
    entry.isVirtual = true;
    return WithAttributes<Attrs...>(entry);
}

// A, or the one ATTRIBUTE(A, arguments...) given after it.
template <class A, class... Made>
struct ChosenAttribute {
    using Type = A;
};
template <class A, class Made>
struct ChosenAttribute<A, Made> {
    using Type = Made;
};

template <class A, class... Made>
ScriptMemberDescription MakeClassAttribute()
{
    using Attribute = typename ChosenAttribute<A, Made...>::Type;
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::ClassAttribute;
    entry.type = &Resolve<typename AttributeTraits<Attribute>::Class>;
    entry.attributeInits = kAttributeInits<Attribute>.data();
    return entry;
}

template <class I>
ScriptMemberDescription MakeInterface()
{
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::Interface;
    entry.type = &Resolve<I>;
    return entry;
}

inline ScriptMemberDescription MakeClassFlags(uint32_t flags)
{
    ScriptMemberDescription entry;
    entry.kind = ScriptMemberKind::ClassFlags;
    entry.flags = flags;
    return entry;
}

// Runs T's default constructor in place; the object header the runtime wrote
// is kept.
template <class T>
void Construct(void* object)
{
    if constexpr (std::is_base_of_v<ScriptObject, T>)
    {
        unsigned char header[sizeof(ScriptObject)];
        std::memcpy(header, object, sizeof(header));
        ::new (object) T;
        std::memcpy(object, header, sizeof(header));
    }
    else
        ::new (object) T;
}

template <class T>
void Finalize(ScriptObject* object)
{
    static_cast<T*>(object)->Finalize();
}

template <class Base>
ScriptClass* ResolveBase(ScriptRuntime& runtime)
{
    if constexpr (std::is_void_v<Base>)
        return nullptr;
    else
        return ResolvePointee<Base>(runtime);
}

inline ScriptClass* ResolveValueTypeBase(ScriptRuntime& runtime) { return runtime.CorlibClass("System", "ValueType"); }
inline ScriptClass* ResolveEnumBase(ScriptRuntime& runtime) { return runtime.CorlibClass("System", "Enum"); }

template <class T>
ScriptClassDescription Describe(const char* fullName, ScriptClassResolver base, ScriptClassShape shape,
                                const ScriptMemberDescription* members, size_t count)
{
    ScriptClassDescription description;
    description.cppType = &typeid(T);
    description.fullName = fullName;
    description.base = base;
    description.shape = shape;
    description.members = members;
    description.memberCount = static_cast<int32_t>(count);
    if constexpr (std::is_enum_v<T>)
    {
        description.kind = kTypeValueType;
        description.instanceSize = static_cast<int32_t>(sizeof(T)) + 16;
        description.enumUnderlying = &Resolve<std::underlying_type_t<T>>;
    }
    else if constexpr (std::is_base_of_v<ScriptObject, T>)
    {
        static_assert(!std::is_polymorphic_v<T>, "script classes have no virtual functions: the header comes first");
        description.kind = std::is_same_v<T, ScriptObject> ? kTypeObject
                           : std::is_same_v<T, ScriptString> ? kTypeString
                                                             : kTypeClass;
        description.instanceSize = static_cast<int32_t>(sizeof(T));
        if constexpr (std::is_default_constructible_v<T>)
            if (shape == ScriptClassShape::Class)
                description.constructor = &Construct<T>;
        if constexpr (requires(T& t) { t.Finalize(); })
            description.finalizer = &Finalize<T>;
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "value types are copied when boxed");
        description.kind = kTypeValueType;
        description.instanceSize = static_cast<int32_t>(sizeof(T)) + 16;
        if constexpr (std::is_default_constructible_v<T>)
            description.constructor = &Construct<T>;
    }
    return description;
}

}  // namespace ScriptReflection

#define ORVANE_SCRIPT_CONCAT_INNER(a, b) a##b
#define ORVANE_SCRIPT_CONCAT(a, b) ORVANE_SCRIPT_CONCAT_INNER(a, b)

#define ORVANE_SCRIPT_DEFINE(Type, FullName, BaseResolver, Shape, ...)                                     \
    template <>                                                                                            \
    struct ScriptClassDefinition<Type> {                                                                   \
        using T = Type;                                                                                    \
        static const ScriptClassDescription& Describe()                                                    \
        {                                                                                                  \
            static const ScriptMemberDescription members[] = {ScriptMemberDescription{}, __VA_ARGS__};     \
            static const ScriptClassDescription description = ::ScriptReflection::Describe<T>(             \
                FullName, BaseResolver, Shape, members + 1, std::size(members) - 1);                       \
            return description;                                                                            \
        }                                                                                                  \
    };                                                                                                     \
    static const ScriptClassRegistration ORVANE_SCRIPT_CONCAT(s_ScriptClassRegistration, __COUNTER__)(     \
        &ScriptClassDefinition<Type>::Describe)

#define ORVANE_SCRIPT_CLASS(Type, Base, ...)                                                      \
    ORVANE_SCRIPT_DEFINE(Type, #Type, &::ScriptReflection::ResolveBase<Base>, ScriptClassShape::Class, \
                         __VA_ARGS__)
#define ORVANE_SCRIPT_STRUCT(Type, ...)                                                              \
    ORVANE_SCRIPT_DEFINE(Type, #Type, &::ScriptReflection::ResolveValueTypeBase,                        \
                         ScriptClassShape::Struct, __VA_ARGS__)
#define ORVANE_SCRIPT_ENUM(Type, ...)                                                                               \
    ORVANE_SCRIPT_DEFINE(Type, #Type, &::ScriptReflection::ResolveEnumBase, ScriptClassShape::Enum, \
                         __VA_ARGS__)
#define ORVANE_SCRIPT_INTERFACE(Type, ...) \
    ORVANE_SCRIPT_DEFINE(Type, #Type, nullptr, ScriptClassShape::Interface, __VA_ARGS__)

#define FIELD(name, ...) \
    ::ScriptReflection::MakeField<T __VA_OPT__(, ) __VA_ARGS__>(#name, &T::name, kFieldPublic)
#define PRIVATE_FIELD(name, ...) \
    ::ScriptReflection::MakeField<T __VA_OPT__(, ) __VA_ARGS__>(#name, &T::name, kFieldPrivate)
#define STATIC_FIELD(name, ...) \
    ::ScriptReflection::MakeStaticField<T __VA_OPT__(, ) __VA_ARGS__>(#name, &T::name, kFieldPublic)
#define METHOD(name, ...) ::ScriptReflection::MakeMethod<&T::name __VA_OPT__(, ) __VA_ARGS__>(#name, false)
#define VIRTUAL_METHOD(name, ...) ::ScriptReflection::MakeMethod<&T::name __VA_OPT__(, ) __VA_ARGS__>(#name, true)
#define METHOD_SIG(name, sig, ...)                                                                               \
    ::ScriptReflection::MakeMethod<static_cast<::ScriptReflection::MemberFunction<T, sig>>(&T::name) __VA_OPT__(, ) \
                                       __VA_ARGS__>(#name, false)
#define STATIC_METHOD_SIG(name, sig, ...) \
    ::ScriptReflection::MakeMethod<static_cast<sig*>(&T::name) __VA_OPT__(, ) __VA_ARGS__>(#name, false)
#define ABSTRACT_METHOD(name, sig, ...) \
    ::ScriptReflection::MakeAbstractMethod<sig __VA_OPT__(, ) __VA_ARGS__>(#name)
#define CLASS_ATTRIBUTE(attr, ...) \
    ::ScriptReflection::MakeClassAttribute<attr __VA_OPT__(, ATTRIBUTE(attr, __VA_ARGS__))>()
// An attribute made with the constructor of `attr` that takes the arguments.
#define ATTRIBUTE(attr, ...)                                                                                    \
    decltype(::ScriptReflection::MakeAttributeWith<attr>([](ScriptObject* attribute) {                         \
        ::ScriptReflection::ConstructAttribute<attr>(attribute __VA_OPT__(, ) __VA_ARGS__);                      \
    }))
#define IMPLEMENTS(iface) ::ScriptReflection::MakeInterface<iface>()
#define CLASS_FLAGS(flags) ::ScriptReflection::MakeClassFlags(flags)

// The class of a C++ type for script code (`ScriptClassOf<CarEngine*>()`,
// `ScriptClassOf<float>()`), looked up once.
template <class T>
ScriptClass* ScriptClassOf()
{
    static ScriptClass* const klass = ScriptReflection::Resolve<T>(ScriptRuntime::Get());
    return klass;
}

// A new zeroed instance of a script class, without running its constructor.
template <class T>
T* NewScriptObject()
{
    return static_cast<T*>(ScriptRuntime::Get().NewObject(ScriptClassOf<T*>()));
}

template <class T>
Array<T>* Array<T>::New(intptr_t length)
{
    return static_cast<Array<T>*>(ScriptRuntime::Get().NewArray(ScriptClassOf<T>(), length));
}

template <class T>
Array<T>* Array<T>::NewCopy(const T* elements, intptr_t length)
{
    return static_cast<Array<T>*>(ScriptRuntime::Get().NewArrayCopy(ScriptClassOf<T>(), elements, length));
}
