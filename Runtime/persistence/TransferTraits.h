#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

// Compile-time classification of the field types the transfer visitors accept.
namespace transfer_traits {

template <class T>
struct IsPPtr : std::false_type {};
template <class T>
struct IsPPtr<PPtr<T>> : std::true_type {
    using Target = T;
};

// Vectors, and array classes of the engine's own that declare
// `static constexpr bool kTransfersAsVector = true` (with the vector members
// the visitors use: value_type, size, data, clear, resize, begin and end).
template <class T>
struct IsVector : std::bool_constant<requires { requires T::kTransfersAsVector; }> {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T>
inline constexpr bool kIsPrimitive = std::is_arithmetic_v<T>;

// A struct with its own field declaration:
//   template <class TransferT> void Transfer(TransferT& transfer);
//   static const char* GetTypeString();
template <class T, class TransferT>
concept HasTransferMember = requires(T& value, TransferT& transfer) {
    value.Transfer(transfer);
    { T::GetTypeString() } -> std::convertible_to<const char*>;
};

// The type name a type tree records for a primitive.
template <class T>
constexpr const char* PrimitiveTypeName()
{
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, char>) return "char";
    else if constexpr (std::is_same_v<T, uint8_t>) return "UInt8";
    else if constexpr (std::is_same_v<T, int8_t>) return "SInt8";
    else if constexpr (std::is_same_v<T, int16_t>) return "SInt16";
    else if constexpr (std::is_same_v<T, uint16_t>) return "UInt16";
    else if constexpr (std::is_same_v<T, int32_t>) return "int";
    else if constexpr (std::is_same_v<T, uint32_t>) return "unsigned int";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, int64_t>) return "SInt64";
    else if constexpr (std::is_same_v<T, uint64_t>) return "UInt64";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else static_assert(sizeof(T) == 0, "unsupported primitive field type");
}

// The class name in "PPtr<Name>": T::kTypeName when the class declares one
// (static constexpr const char* kTypeName = "GameObject";), else "Object".
template <class T>
const char* ReferenceTargetName()
{
    if constexpr (requires { { T::kTypeName } -> std::convertible_to<const char*>; })
        return T::kTypeName;
    else
        return "Object";
}

} // namespace transfer_traits
